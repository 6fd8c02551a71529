// Attribute texts of the multiple-position features: a gram is a run of
// positions, each with a sorted set of values, and yields one text for every
// combination of one value per position, the first position changing fastest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "features/attribute_sink.h"

namespace quillan::feature_detail {

// `names` is the name part of the gram with its trailing "=" (for example
// "case[0]|case[1]="); sets[k] the values of the k-th position (none empty).
template <typename Sink>
void emit_value_combinations(Sink& sink, std::string_view names, const std::vector<std::string>* const* sets,
                             int n) {
    if (n == 2) {
        // The features' usual grams, two positions: without the odometer.
        for (const std::string& second : *sets[1]) {
            for (const std::string& first : *sets[0]) {
                char* out = put(sink.begin_exact(names.size() + first.size() + 1 + second.size()), names);
                out = put(out, first);
                *out++ = '|';
                put(out, second);
                sink.end_exact();
            }
        }
        return;
    }
    constexpr int kSmall = 32;
    int counter_small[kSmall];
    std::vector<int> counter_large;
    int* counter = counter_small;
    if (n > kSmall) {
        counter_large.resize(static_cast<std::size_t>(n));
        counter = counter_large.data();
    }
    for (int k = 0; k < n; ++k)
        counter[k] = 0;
    for (;;) {
        std::size_t length = names.size() + static_cast<std::size_t>(n - 1);
        for (int k = 0; k < n; ++k)
            length += (*sets[k])[static_cast<std::size_t>(counter[k])].size();
        char* out = put(sink.begin_exact(length), names);
        for (int k = 0; k < n; ++k) {
            if (k > 0)
                *out++ = '|';
            out = put(out, (*sets[k])[static_cast<std::size_t>(counter[k])]);
        }
        sink.end_exact();
        // Odometer, first position fastest.
        int k = 0;
        for (; k < n; ++k) {
            if (counter[k] + 1 < static_cast<int>(sets[k]->size())) {
                ++counter[k];
                break;
            }
            counter[k] = 0;
        }
        if (k == n)
            return;
    }
}

}  // namespace quillan::feature_detail
