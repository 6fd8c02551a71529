// The parts of speech the pattern rules gave the tokens around the current
// one: rulepos[-2]=AP for each position p - 4 ... p + 4 inside the sentence
// whose rule part of speech is set. Position 0, the sentence's first token,
// is never looked at.
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class RulePosFeature : public CrfFeature {
public:
    RulePosFeature();
    ~RulePosFeature() override;

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink, typename T>
    void produce(Sink& sink, int current_pos, std::vector<T*>* pvec);

    int m_limit;
};

}  // namespace quillan
