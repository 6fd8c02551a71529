// The lemma the outside lemmatizer chose for the token (its best lemma).
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class LemmatizerLemmaSelector : public AbstractSelector {
public:
    LemmatizerLemmaSelector();
    ~LemmatizerLemmaSelector() override;

    std::string get_value(int i) override;
    // "ll"
    std::string get_label() override;
};

}  // namespace quillan
