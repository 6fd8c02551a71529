#include "features/RulePosFeature.h"

#include <algorithm>

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

using feature_detail::append_int;

RulePosFeature::RulePosFeature() : m_limit(4) { m_name = "rule_pos"; }

RulePosFeature::~RulePosFeature() = default;

template <typename Sink, typename T>
void RulePosFeature::produce(Sink& sink, int p, std::vector<T*>* pvec) {
    pvec->at(static_cast<std::size_t>(p));
    const int last = std::min(p + m_limit, static_cast<int>(pvec->size()) - 1);
    for (int i = std::max(p - m_limit, 1); i <= last; ++i) {
        const std::string pos = (*pvec)[static_cast<std::size_t>(i)]->get_rule_pos();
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

void RulePosFeature::create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    produce(sink, current_pos, pvec);
}

void RulePosFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                   std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    produce(sink, current_pos, pvec);
}

}  // namespace quillan
