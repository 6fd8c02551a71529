#include "features/NGramFeature.h"

#include <algorithm>
#include <stdexcept>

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
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("ngram feature: position " + std::to_string(p) + " outside the sentence");
    if (m_names.empty())
        return;
    const int lo = std::max(p - m_limit, 0);
    const int hi = std::min(p + m_limit, sentence_length - 1);
    // The window's values, read once each, with the number of non-empty values
    // from each position on (a run through an empty value gives nothing) and
    // the lengths of the values before each position.
    constexpr int kSmall = 64;
    const std::string* small_values[kSmall];
    int small_run[kSmall + 1];
    std::size_t small_offset[kSmall + 1];
    std::vector<const std::string*> large_values;
    std::vector<int> large_run;
    std::vector<std::size_t> large_offset;
    const std::string** window = small_values;
    int* run = small_run;
    std::size_t* offset = small_offset;
    const int span = hi - lo + 1;
    if (span > kSmall) {
        large_values.resize(static_cast<std::size_t>(span));
        large_run.resize(static_cast<std::size_t>(span) + 1);
        large_offset.resize(static_cast<std::size_t>(span) + 1);
        window = large_values.data();
        run = large_run.data();
        offset = large_offset.data();
    }
    offset[0] = 0;
    for (int k = 0; k < span; ++k) {
        window[k] = &m_pselector->value(lo + k);
        offset[k + 1] = offset[k] + window[k]->size();
    }
    run[span] = 0;
    for (int k = span - 1; k >= 0; --k)
        run[k] = window[k]->empty() ? 0 : run[k + 1] + 1;

    for (int n = 1; n <= m_ngram_limit; ++n) {
        for (int j = lo; j + n - 1 <= hi; ++j) {
            const int first = j - lo;
            if (run[first] < n)
                continue;
            const std::string& name = name_of(n, j - p);
            const std::size_t length =
                name.size() + static_cast<std::size_t>(n - 1) + offset[first + n] - offset[first];
            char* out = feature_detail::put(sink.begin_exact(length), name);
            for (int k = 0; k < n; ++k) {
                if (k > 0)
                    *out++ = '|';
                out = feature_detail::put(out, *window[first + k]);
            }
            sink.end_exact();
        }
    }
}

template class SinkFeature<NGramFeature>;

}  // namespace quillan
