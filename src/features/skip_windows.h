// The window enumeration shared by the two skip-gram features.
//
// A skip window is a run of n + s consecutive tokens of which the n at the
// `kept` positions form the gram and the s others are skipped. The windows of
// one feature depend only on its settings, so they are listed once (with
// skip_windows) and then placed around every token.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "features/crf_utils.h"

namespace quillan::feature_detail {

struct SkipWindow {
    int n = 0;     // kept tokens
    int span = 0;  // kept and skipped tokens
    std::vector<int> kept;  // the kept relative positions (0 ... span - 1), ascending
    // The kept positions as runs of consecutive ones: (first, count).
    std::vector<std::pair<int, int>> kept_runs;
    // Offsets from the current token of the window's first position: the
    // window starts at p + first_offset ... p + last_offset.
    int first_offset = 0;
    int last_offset = 0;
};

// The windows in attribute order: by the number of skipped tokens s (0 ...
// max_skips), then by n (ngram_start ... ngram_limit, leaving out n = 1 when
// s >= 1), then by skip combination. A window starts between p - limit - s/2
// and p + limit - n + 1. The skip positions start at 1 ... s for every n (the
// window's first token is never skipped) and run through increase_skip with
// the ceiling n - 1, so with one skip every inner position is skipped in turn.
inline std::vector<SkipWindow> skip_windows(int ngram_start, int ngram_limit, int limit, int max_skips) {
    std::vector<SkipWindow> windows;
    if (ngram_limit < 1 || limit < 0 || max_skips < 0)
        return windows;
    std::vector<int> skips(static_cast<std::size_t>(max_skips) + 1);
    for (int s = 0; s <= max_skips; ++s) {
        for (int n = std::max(ngram_start, 1); n <= ngram_limit; ++n) {
            if (n == 1 && s >= 1)
                continue;
            for (int k = 0; k < s; ++k)
                skips[static_cast<std::size_t>(k)] = k + 1;
            do {
                SkipWindow window;
                window.n = n;
                window.span = n + s;
                for (int k = 0; k < n + s; ++k)
                    if (!is_skip(k, skips.data(), s))
                        window.kept.push_back(k);
                for (int k : window.kept) {
                    if (!window.kept_runs.empty() &&
                        window.kept_runs.back().first + window.kept_runs.back().second == k)
                        ++window.kept_runs.back().second;
                    else
                        window.kept_runs.emplace_back(k, 1);
                }
                window.first_offset = -limit - s / 2;
                window.last_offset = limit - n + 1;
                if (static_cast<int>(window.kept.size()) == n)
                    windows.push_back(std::move(window));
            } while (s >= 1 && increase_skip(skips.data(), s, n - 1));
        }
    }
    return windows;
}

// Calls visit(index of the window, j) for every window placed at a start j
// around position p that lies inside a sentence of `length` tokens.
template <typename Visit>
void for_each_skip_window(const std::vector<SkipWindow>& windows, int p, int length, Visit&& visit) {
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const SkipWindow& window = windows[w];
        const int first = std::max(p + window.first_offset, 0);
        const int last = std::min(p + window.last_offset, length - window.span);
        for (int j = first; j <= last; ++j)
            visit(w, j);
    }
}

// The name part of every window at every start offset, in the order of
// `windows` and of the start offsets: the kept positions as label[position],
// joined by '|', then '='. append_position(name, offset) writes the position
// of a kept token `offset` tokens away from the current one.
template <typename AppendPosition>
std::vector<std::vector<std::string>> skip_window_names(const std::vector<SkipWindow>& windows,
                                                        const std::string& label,
                                                        AppendPosition append_position) {
    std::vector<std::vector<std::string>> names;
    names.reserve(windows.size());
    for (const SkipWindow& window : windows) {
        names.emplace_back();
        for (int start = window.first_offset; start <= window.last_offset; ++start) {
            std::string name;
            for (int k = 0; k < window.n; ++k) {
                if (k > 0)
                    name += '|';
                name += label;
                name += '[';
                append_position(name, start + window.kept[static_cast<std::size_t>(k)]);
                name += ']';
            }
            name += '=';
            names.back().push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace quillan::feature_detail
