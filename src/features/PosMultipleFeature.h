// Every part of speech of the token's lexicon entries, in ascending order:
// lpos=NN, lpos=V. A token without entries gives nothing.
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class PosMultipleFeature : public CrfFeature {
public:
    PosMultipleFeature();
    ~PosMultipleFeature() override;

    // Stored only; the attributes do not depend on it.
    void init(int limit);

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink>
    void produce(Sink& sink, WordFormContainer* token);

    int m_limit;
};

}  // namespace quillan
