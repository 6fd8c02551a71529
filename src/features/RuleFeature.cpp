/*
 * Writes one RULE attribute for each rule name held by the token at p, in the order its iterators
 * yield them. Each text is built piece by piece between begin() and end(); a token without names
 * writes nothing.
 */
#include "features/RuleFeature.h"

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

RuleFeature::RuleFeature() = default;

RuleFeature::~RuleFeature() = default;

template <typename Sink, typename Token>
void RuleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    for (auto it = token->rule_names_begin(); it != token->rule_names_end(); ++it) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append("RULE=");
        text.append(*it);
        sink.end();
    }
}

template class SinkFeature<RuleFeature>;

}  // namespace quillan
