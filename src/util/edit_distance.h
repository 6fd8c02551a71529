// Edit distance between two texts, on code points.
#pragma once

#include <glibmm/ustring.h>

namespace quillan {

// Edit distance on code points; with `allow_exchanges` a swap of two
// neighbouring characters costs 1 (optimal string alignment distance).
int levenshtein_distance(const Glib::ustring& s1, const Glib::ustring& s2, bool allow_exchanges);

}  // namespace quillan
