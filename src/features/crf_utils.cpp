/*
 * Stateless helpers around the CRF features: they step through skip combinations, compute scores,
 * escape attribute text, fill string maps and rewrite file paths. Results go back by value or into
 * the caller's array or map, to which the map helpers only add.
 */
#include "features/crf_utils.h"

#include <cmath>
#include <vector>

#include "crf/escape.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

// Works like an odometer: it looks from the right for an entry below its ceiling, raises it and
// packs the later ones directly behind it. With max_skips 2 and max_value 3, {1,2} gives {1,3},
// then {2,3}, then false.
bool increase_skip(int* skip_positions, int max_skips, int max_value) {
    int j = max_skips - 1;
    while (skip_positions[j] >= max_value - (max_skips - 1 - j)) {
        if (j == 0)
            return false;
        --j;
    }
    ++skip_positions[j];
    for (int m = j + 1; m < max_skips; ++m)
        skip_positions[m] = skip_positions[j] + (m - j);
    return true;
}

bool is_skip(int k, const int* skips, int num_skips) {
    for (int i = 0; i < num_skips; ++i)
        if (skips[i] == k)
            return true;
    return false;
}

double step_function(double lower_value, double upper_value, double current_value) {
    return std::sin(((current_value - lower_value) / (upper_value - lower_value)) * 1.5707963267948966);
}

double calc_f_measure(double precision, double recall) {
    const double sum = precision + recall;
    // Without this test two zeros would divide 0 by 0 and give NaN.
    if (sum == 0.0)
        return 0.0;
    return (precision * recall / sum) * 2;
}

Glib::ustring escape(const Glib::ustring& str) { return Glib::ustring(crf::escape_field(str.raw())); }

void parse_map_single_entry(const std::string& s, std::map<std::string, std::string>& map_str) {
    // insert leaves an existing key alone, so the first of two entries with the same key wins.
    const std::size_t colon = s.find(':');
    if (colon == std::string::npos)
        map_str.insert(std::make_pair(s, s));
    else
        map_str.insert(std::make_pair(s.substr(0, colon), s.substr(colon + 1)));
}

void parse_map(const std::string& smap, std::map<std::string, std::string>& map_str) {
    std::vector<std::string> pieces;
    tokenize_arg(smap, ",", pieces);
    for (const std::string& piece : pieces)
        parse_map_single_entry(piece, map_str);
}

namespace {

std::string without_trailing_slash(const std::string& directory) {
    if (!directory.empty() && directory.back() == '/')
        return directory.substr(0, directory.size() - 1);
    return directory;
}

}  // namespace

std::string modify_filename(const std::string& filename, const std::string& old_directory,
                            const std::string& new_directory, const std::string& new_suffix) {
    const std::string old_dir = without_trailing_slash(old_directory);
    const std::string new_dir = without_trailing_slash(new_directory);
    if (!vstarts_with(filename, old_dir))
        return std::string();
    std::string stem = split_filename(filename).first;
    // A dot inside the old directory's name is no extension of the file.
    if (stem.size() < old_dir.size())
        stem = filename;
    // The stem is at least as long as old_dir here, thanks to the prefix test and the reset above,
    // so substr cannot throw.
    return new_dir + stem.substr(old_dir.size()) + "." + new_suffix;
}

}  // namespace quillan
