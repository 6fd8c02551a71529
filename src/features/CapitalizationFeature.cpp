#include "features/CapitalizationFeature.h"

#include <algorithm>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

using feature_detail::append_int;

CapitalizationFeature::CapitalizationFeature() : m_limit(-1) { m_name = "capitalization"; }

CapitalizationFeature::~CapitalizationFeature() = default;

void CapitalizationFeature::init(int limit) { m_limit = limit; }

template <typename Sink, typename Token>
void CapitalizationFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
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
        feature_detail::TextBuilder& text = sink.begin();
        text.append("cap[");
        text.append_int(i - p);
        text.append(upper ? "]=true" : "]=false");
        sink.end();
    }
}

template class SinkFeature<CapitalizationFeature>;

}  // namespace quillan
