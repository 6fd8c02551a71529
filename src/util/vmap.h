// Code-point keyed hashing for the letter-sequence model's tables.
#pragma once

#include <glib.h>

namespace quillan {

// The code point itself: an identity hash for code-point keys.
int gunichar_hash_function(const gunichar& c);

}  // namespace quillan
