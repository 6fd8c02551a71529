/*
 * Writes the rule part of speech of the tokens up to m_limit positions either side of p, each
 * named by its distance from p.
 */
#include "features/RulePosFeature.h"

#include <algorithm>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

using feature_detail::append_int;

RulePosFeature::RulePosFeature() : m_limit(4) { m_name = "rule_pos"; }

RulePosFeature::~RulePosFeature() = default;

template <typename Sink, typename Token>
void RulePosFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // The result is not used: at() is called so that a position outside the sentence throws before
    // the loop.
    sentence.at(static_cast<std::size_t>(p));
    const int last = std::min(p + m_limit, static_cast<int>(sentence.size()) - 1);
    // With p = 2 in a sentence of six tokens, i runs from 1 to 5, giving offsets -1 to 3.
    for (int i = std::max(p - m_limit, 1); i <= last; ++i) {
        const std::string pos = sentence[static_cast<std::size_t>(i)]->get_rule_pos();
        if (pos.empty())
            continue;
        feature_detail::TextBuilder& text = sink.begin();
        text.append("rulepos[");
        text.append_int(i - p);
        text.append("]=");
        text.append(pos);
        sink.end();
    }
}

template class SinkFeature<RulePosFeature>;

}  // namespace quillan
