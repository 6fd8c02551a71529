/*
 * Gives one attribute per combination of values for the grams around a token. init prepares the
 * names, for_each_gram finds the runs whose tokens all have values, and produce joins the two. The
 * table and the walk must agree on the first n, the cap of 64 and the window, because produce
 * looks names up without a bounds check.
 */
#include "features/NGramMultipleFeature.h"

#include <algorithm>
#include <stdexcept>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "features/multiple_grams.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

NGramMultipleFeature::NGramMultipleFeature() : m_ngram_limit(-1), m_ngram_start(-1), m_limit(-1) {
    m_name = "ngram_multiple";
}

NGramMultipleFeature::~NGramMultipleFeature() = default;

void NGramMultipleFeature::init(AbstractSelector* pselector, int ngram_start, int ngram_limit, int limit) {
    m_pselector = pselector;
    m_ngram_start = ngram_start;
    m_ngram_limit = ngram_limit;
    m_limit = limit;
    m_label = pselector ? pselector->get_label() : std::string();
    // The name part of every gram, by n and start offset, made once here.
    m_names.clear();
    if (m_limit < 0)
        return;
    const int width = 2 * m_limit + 1;
    // Rows begin at the first n really made: with start 2 and limit 3, row 0 holds n = 2 and row 1
    // holds n = 3.
    for (int n = std::max(m_ngram_start, 1); n <= m_ngram_limit && n <= 64; ++n) {
        m_names.emplace_back(static_cast<std::size_t>(width));
        // The last start moves left as n grows, so that the gram ends inside the window; with
        // m_limit 1, n = 3 can start only at -1.
        for (int offset = -m_limit; offset <= m_limit - n + 1; ++offset) {
            std::string& name = m_names.back()[static_cast<std::size_t>(offset + m_limit)];
            for (int k = 0; k < n; ++k) {
                if (k > 0)
                    name += '|';
                name += m_label;
                name += '[';
                feature_detail::append_int(name, offset + k);
                name += ']';
            }
            name += '=';
        }
    }
}

template <typename Sink, typename Token>
void NGramMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const int sentence_length = static_cast<int>(sentence.size());
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("ngram_multiple feature: position " + std::to_string(p) +
                                " outside the sentence");
    const int n_first = std::max(m_ngram_start, 1);
    for_each_gram(p, sentence_length, m_ngram_start, m_ngram_limit, m_limit,
                  [&](int j, int n, const std::vector<std::string>* const* sets) {
                      // With first n 2, m_limit 1 and p = 5, the gram of three tokens starting at
                      // 4 takes row 1, slot 0.
                      const std::string& names = m_names[static_cast<std::size_t>(n - n_first)]
                                                        [static_cast<std::size_t>(j - p + m_limit)];
                      feature_detail::emit_value_combinations(sink, names, sets, n);
                  });
}

template class SinkFeature<NGramMultipleFeature>;

}  // namespace quillan
