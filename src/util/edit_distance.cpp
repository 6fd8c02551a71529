#include "util/edit_distance.h"

#include <algorithm>
#include <vector>

#include "util/unicode_utils.h"

namespace quillan {

namespace {

// The code points of `s`, malformed bytes as utf8_step reads them.
std::vector<gunichar> decode(const std::string& s) {
    std::vector<gunichar> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        gunichar cp;
        i += utf8_step(s, i, cp);
        out.push_back(cp);
    }
    return out;
}

}  // namespace

int levenshtein_distance(const Glib::ustring& s1, const Glib::ustring& s2, bool allow_exchanges) {
    const std::vector<gunichar> a = decode(s1.raw());
    const std::vector<gunichar> b = decode(s2.raw());
    const size_t n = a.size();
    const size_t m = b.size();
    // The table is filled column by column and a cell reads at most two
    // columns back, so three columns suffice: memory stays linear even for
    // long texts.
    std::vector<int> before_last(n + 1), last(n + 1), current(n + 1);
    for (size_t i = 0; i <= n; ++i)
        last[i] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
        current[0] = static_cast<int>(j);
        for (size_t i = 1; i <= n; ++i) {
            if (a[i - 1] == b[j - 1]) {
                current[i] = last[i - 1];
                continue;
            }
            int best = std::min(last[i], std::min(current[i - 1], last[i - 1])) + 1;
            if (allow_exchanges && i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, before_last[i - 2] + 1);
            current[i] = best;
        }
        std::swap(before_last, last);
        std::swap(last, current);
    }
    return last[n];
}

}  // namespace quillan
