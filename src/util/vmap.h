// Code-point keyed hashing for the letter-sequence model's tables.
#pragma once

#include <glib.h>

namespace quillan {

// The code point itself: an identity hash for code-point keys.
int gunichar_hash_function(const gunichar& c);

// ---------------------------------------------------------------------------
// The vmap container (the 30-bucket hash map of the letter-sequence model)
// hashes with this function; it is declared in letterseq/vmap.h.
// ---------------------------------------------------------------------------

}  // namespace quillan
