/*
 * Splits the work between init(), which lays out the windows and their attribute names once, and
 * produce(), which fills them with values for each token. The values come from the selector by
 * position and the sentence supplies only its length, so the selector must already hold the same
 * sentence.
 */
#include "features/SkipGramMultipleFeature.h"

#include <stdexcept>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "features/multiple_grams.h"
#include "features/skip_windows.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

SkipGramMultipleFeature::SkipGramMultipleFeature()
    : m_ngram_limit(-1), m_ngram_start(-1), m_limit(-1), m_max_skips(-1) {
    m_name = "skipgram_multiple";
}

SkipGramMultipleFeature::~SkipGramMultipleFeature() = default;

void SkipGramMultipleFeature::init(AbstractSelector* pselector, int ngram_start, int ngram_limit, int limit,
                                   int max_skips) {
    m_pselector = pselector;
    m_ngram_start = ngram_start;
    m_ngram_limit = ngram_limit;
    m_limit = limit;
    m_max_skips = max_skips;
    // A null selector is accepted: the label is then empty and for_each_gram() returns before
    // visiting a window, so no attribute is written.
    m_label = pselector ? pselector->get_label() : std::string();
    m_windows = feature_detail::skip_windows(ngram_start, ngram_limit, limit, max_skips);
    m_names = feature_detail::skip_window_names(
        m_windows, m_label, [](std::string& name, int offset) { name += side_name(offset); });
}

template <typename Sink, typename Token>
void SkipGramMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const int sentence_length = static_cast<int>(sentence.size());
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("skipgram_multiple feature: position " + std::to_string(p) +
                                " outside the sentence");
    for_each_gram(m_windows, p, sentence_length,
                  [&](std::size_t w, int j, const std::vector<std::string>* const* sets) {
                      // j - p is the offset of the gram's start, and subtracting first_offset
                      // makes it an index from zero: with p = 5, j = 4 and first_offset = -2 the
                      // index is 1.
                      const std::string& names =
                          m_names[w][static_cast<std::size_t>(j - p - m_windows[w].first_offset)];
                      feature_detail::emit_value_combinations(sink, names, sets, m_windows[w].n);
                  });
}

template class SinkFeature<SkipGramMultipleFeature>;

}  // namespace quillan
