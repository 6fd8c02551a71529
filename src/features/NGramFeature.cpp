/*
 * Builds the n-gram attributes around a token by putting a prepared name in front of a slice of
 * the selector's joined values. init fills the table of names, and produce finds them in it by
 * length and start offset. An empty table marks a feature that is not set up, and produce then
 * stops before it touches the selector.
 */
#include "features/NGramFeature.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "selectors/AbstractSelector.h"

namespace quillan {

using feature_detail::append_int;

NGramFeature::NGramFeature() : m_ngram_limit(-1), m_limit(-1) { m_name = "ngram"; }

NGramFeature::~NGramFeature() = default;

void NGramFeature::init(AbstractSelector* pselector, int ngram_limit, int limit) {
    m_pselector = pselector;
    m_ngram_limit = ngram_limit;
    m_limit = limit;
    m_names.clear();
    if (m_pselector == nullptr || m_ngram_limit < 1 || m_limit < 0)
        return;
    // The names depend only on n and the start offset: made once here, not
    // for every token.
    const std::string label = m_pselector->get_label();
    const int width = 2 * m_limit + 1;
    // Every n gets a full row of width slots to keep the index simple, though longer grams have
    // fewer starts. With limit 1, n = 2 fills slots 3 and 4, and slot 5 stays empty.
    m_names.resize(static_cast<std::size_t>(m_ngram_limit) * static_cast<std::size_t>(width));
    for (int n = 1; n <= m_ngram_limit; ++n) {
        for (int offset = -m_limit; offset <= m_limit - n + 1; ++offset) {
            std::string& name = m_names[static_cast<std::size_t>((n - 1) * width + offset + m_limit)];
            for (int k = 0; k < n; ++k) {
                if (k > 0)
                    name += '|';
                name += label;
                name += '[';
                append_int(name, offset + k);
                name += ']';
            }
            name += '=';
        }
    }
}

template <typename Sink, typename Token>
void NGramFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const int sentence_length = static_cast<int>(sentence.size());
    // Comes before the test for an empty table, so a bad position throws even when the feature
    // would produce nothing.
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("ngram feature: position " + std::to_string(p) + " outside the sentence");
    if (m_names.empty())
        return;
    // The window is cut to the sentence: with three tokens, limit 1 and p = 2 it runs from 1 to 2.
    const int lo = std::max(p - m_limit, 0);
    const int hi = std::min(p + m_limit, sentence_length - 1);
    // The values of a run, joined, are one piece of the sentence's joined
    // values: each attribute is its name and that piece.
    const JoinedValues& values = m_pselector->joined_values();
    if (hi >= values.size())
        m_pselector->value(hi);  // throws: the selector holds a shorter sentence
    for (int n = 1; n <= m_ngram_limit; ++n) {
        for (int j = lo; j + n - 1 <= hi; ++j) {
            if (values.filled(j) < n)
                continue;
            const std::string& name = name_of(n, j - p);
            const std::string_view run = values.run(j, n);
            // The sink is told the length in advance, so exactly that many bytes must be written
            // before end_exact.
            char* out = feature_detail::put(sink.begin_exact(name.size() + run.size()), name);
            feature_detail::put(out, run);
            sink.end_exact();
        }
    }
}

template class SinkFeature<NGramFeature>;

}  // namespace quillan
