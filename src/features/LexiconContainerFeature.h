// Whether the lexicon knows the current token: lexcont=true when the token
// refers to at least one lexicon entry, else lexcont=false.
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class LexiconContainerFeature : public CrfFeature {
public:
    LexiconContainerFeature();
    ~LexiconContainerFeature() override;

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;
};

}  // namespace quillan
