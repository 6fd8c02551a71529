/*
 * Distinct code points give distinct hashes, as the value is only cast.
 */
#include "util/vmap.h"

namespace quillan {

int gunichar_hash_function(const gunichar& c) {
    return static_cast<int>(c);
}

}  // namespace quillan
