// The names of the pattern rules that matched the current token, in ascending
// order: RULE=<name> each. Its name is empty, so no configuration list can
// enable it; callers that want it call it directly.
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class RuleFeature : public CrfFeature {
public:
    RuleFeature();
    ~RuleFeature() override;

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink>
    void produce(Sink& sink, const WordFormContainer* token);
};

}  // namespace quillan
