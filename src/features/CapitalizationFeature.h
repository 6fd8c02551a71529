// Whether the tokens around the current one begin with a capital letter:
// cap[-1]=false, cap[0]=true ... for the positions p - limit ... p + limit
// inside the sentence. The sentence's first token (position 0) is never looked
// at, its capital telling nothing; empty word forms are passed over. A capital
// is an ASCII letter A-Z (what isupper gives in the C locale).
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class CapitalizationFeature : public CrfFeature {
public:
    CapitalizationFeature();
    ~CapitalizationFeature() override;

    void init(int limit);

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink, typename T>
    void produce(Sink& sink, int current_pos, std::vector<T*>* pvec);

    int m_limit;
};

}  // namespace quillan
