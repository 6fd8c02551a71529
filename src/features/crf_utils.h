// Small helpers of the CRF feature extractors and their callers: skip
// combinations of the skip-gram features, the escaping of attribute text for
// CRF training files, the f-measure, mapping strings such as the engine's
// part-of-speech mapping, and the moving of a file name into another tree.
#pragma once

#include <glibmm/ustring.h>

#include <map>
#include <string>

namespace quillan {

// Advances `skip_positions` (max_skips >= 1 entries, strictly ascending) to the
// next combination in lexicographic order, entry j rising at most to
// max_value - (max_skips - 1 - j). False, with the array unchanged, when every
// entry is at its ceiling.
bool increase_skip(int* skip_positions, int max_skips, int max_value);

// True when k is one of the first num_skips entries of skips.
bool is_skip(int k, const int* skips, int num_skips);

// sin(((current - lower) / (upper - lower)) * pi/2).
double step_function(double lower_value, double upper_value, double current_value);

// 2 * precision * recall / (precision + recall); 0 when both are 0.
double calc_f_measure(double precision, double recall);

// Attribute text as CRF training files hold it: '\' becomes "\\", ':' "\:",
// and a tab, line feed or carriage return "\t", "\n", "\r" (the escape of the
// CRF library, which its training-file reader undoes). Other characters are
// copied.
Glib::ustring escape(const Glib::ustring& str);

// Cuts `s` at its first ':' into key and value (further colons stay in the
// value; no ':' maps `s` to itself) and inserts the pair unless the key is
// already in the map.
void parse_map_single_entry(const std::string& s, std::map<std::string, std::string>& map_str);
// Every ","-separated piece of `smap` (empty pieces dropped) through
// parse_map_single_entry: "a:b,c:d:e,,f" gives a -> b, c -> d:e, f -> f.
void parse_map(const std::string& smap, std::map<std::string, std::string>& map_str);

// `filename` moved from the tree `old_directory` into `new_directory` with its
// last extension replaced by `new_suffix`: "/data/in/v/y.txt", "/data/in/",
// "/data/out", "tei" gives "/data/out/v/y.tei". One trailing '/' of each
// directory is ignored; the prefix test is textual. A name that does not
// begin with the old directory gives "". A name without a '.' after the old
// directory part counts as having no extension.
std::string modify_filename(const std::string& filename, const std::string& old_directory,
                            const std::string& new_directory, const std::string& new_suffix);

}  // namespace quillan
