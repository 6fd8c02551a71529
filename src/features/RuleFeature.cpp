#include "features/RuleFeature.h"

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

RuleFeature::RuleFeature() = default;

RuleFeature::~RuleFeature() = default;

template <typename Sink>
void RuleFeature::produce(Sink& sink, const WordFormContainer* token) {
    for (auto it = token->rule_names_begin(); it != token->rule_names_end(); ++it) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append("RULE=");
        text.append(*it);
        sink.end();
    }
}

void RuleFeature::create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    produce(sink, pvec->at(static_cast<std::size_t>(current_pos)));
}

void RuleFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    produce(sink, pvec->at(static_cast<std::size_t>(current_pos)));
}

}  // namespace quillan
