/*
 * Reports, for the tokens near the current one, whether the first byte of the word form is an
 * ASCII capital. init builds the possible texts in advance, and produce only computes an index
 * into that table for each neighbour. Until init has run, the limit of -1 makes produce emit
 * nothing.
 */
#include "features/CapitalizationFeature.h"

#include <algorithm>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

using feature_detail::append_int;

CapitalizationFeature::CapitalizationFeature() : m_limit(-1) { m_name = "capitalization"; }

CapitalizationFeature::~CapitalizationFeature() = default;

void CapitalizationFeature::init(int limit) {
    m_limit = limit;
    // The texts depend only on the offset and the case: made once here.
    m_texts.clear();
    for (int offset = -limit; offset <= limit; ++offset)
        for (const char* value : {"]=false", "]=true"}) {
            std::string text = "cap[";
            append_int(text, offset);
            text += value;
            m_texts.push_back(std::move(text));
        }
}

template <typename Sink, typename Token>
void CapitalizationFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // Called only for its range check, and placed before the limit test so that a bad position
    // throws even when init has not run.
    sentence.at(static_cast<std::size_t>(p));
    if (m_limit < 0)
        return;
    const int length = static_cast<int>(sentence.size());
    const int last = std::min(p + m_limit, length - 1);
    for (int i = std::max(p - m_limit, 1); i <= last; ++i) {
        const std::string word_form = sentence[static_cast<std::size_t>(i)]->get_word_form();
        if (word_form.empty())
            continue;
        const bool upper = word_form[0] >= 'A' && word_form[0] <= 'Z';
        // With limit 2, p = 5, i = 4 and a capital, the index is 2 * (4 - 5 + 2) + 1 = 3, the text
        // cap[-1]=true.
        sink.add(m_texts[static_cast<std::size_t>(2 * (i - p + m_limit) + (upper ? 1 : 0))]);
    }
}

template class SinkFeature<CapitalizationFeature>;

}  // namespace quillan
