/*
 * Prepares the windows and their names in init(), then for each token writes one attribute per
 * window that fits the sentence. The values are taken as ready-made pieces of the selector's
 * joined text, so produce() first checks that the selector covers the positions it will read, then
 * sizes each attribute exactly and copies it into the sink.
 */
#include "features/SkipNGramFeature.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "features/skip_windows.h"
#include "lexicon/LexicalEntry.h"
#include "selectors/AbstractSelector.h"

namespace quillan {

SkipNGramFeature::SkipNGramFeature()
    : m_ngram_limit(-1), m_limit(-1), m_max_skips(-1), m_create_skip_indices(false) {
    m_name = "skip_ngram";
}

SkipNGramFeature::~SkipNGramFeature() = default;

// Has to run before produce(): until then m_windows is empty and produce() writes nothing.
void SkipNGramFeature::init(AbstractSelector* pselector, int ngram_limit, int limit, int max_skips,
                            bool create_skip_indices) {
    m_pselector = pselector;
    m_ngram_limit = ngram_limit;
    m_limit = limit;
    m_max_skips = max_skips;
    m_create_skip_indices = create_skip_indices;
    m_label = pselector ? pselector->get_label() : std::string();
    m_windows = feature_detail::skip_windows(1, ngram_limit, limit, max_skips);
    // The name part of every window at every start offset, made once here.
    m_names = feature_detail::skip_window_names(m_windows, m_label, [this](std::string& name, int offset) {
        // Side names do not tell distances apart: offsets -2 and -1 both give b, while indices
        // keep them distinct.
        if (m_create_skip_indices)
            feature_detail::append_int(name, offset);
        else
            name += offset < 0 ? 'b' : offset == 0 ? '0' : 'a';
    });
}

template <typename Sink, typename Token>
void SkipNGramFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const int sentence_length = static_cast<int>(sentence.size());
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("skip_ngram feature: position " + std::to_string(p) + " outside the sentence");
    if (m_pselector == nullptr || m_windows.empty())
        return;
    // A run of kept tokens is one piece of the sentence's joined values.
    const JoinedValues& values = m_pselector->joined_values();
    // hi becomes the rightmost position that a window can reach, cut off at the end of the
    // sentence. With p = 1, four tokens, last_offset 0 and span 3 it is min(1 + 0 + 3 - 1, 3) = 3.
    int hi = -1;
    for (const feature_detail::SkipWindow& window : m_windows)
        hi = std::max(hi, std::min(p + window.last_offset + window.span - 1, sentence_length - 1));
    if (hi >= values.size())
        m_pselector->value(hi);  // throws: the selector holds a shorter sentence
    feature_detail::for_each_skip_window(m_windows, p, sentence_length, [&](std::size_t w, int j) {
        const feature_detail::SkipWindow& window = m_windows[w];
        const std::string& name = m_names[w][static_cast<std::size_t>(j - p - window.first_offset)];
        // Has to equal the bytes written below, which go through a raw pointer: the name, one
        // separator between runs, and the runs themselves. For s[b]|s[a]=a|c that is 10 + 1 + 2 =
        // 13. Separators within a run are already part of its piece.
        std::size_t length = name.size() + window.kept_runs.size() - 1;
        for (const auto& run : window.kept_runs)
            length += values.run(j + run.first, run.second).size();
        char* out = feature_detail::put(sink.begin_exact(length), name);
        bool first = true;
        for (const auto& run : window.kept_runs) {
            if (!first)
                *out++ = '|';
            first = false;
            out = feature_detail::put(out, values.run(j + run.first, run.second));
        }
        sink.end_exact();
    });
}

template class SinkFeature<SkipNGramFeature>;

}  // namespace quillan
