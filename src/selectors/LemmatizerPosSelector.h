// The part of speech the lemmatizer chose for the token (its best part of speech).
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class LemmatizerPosSelector : public AbstractSelector {
public:
    LemmatizerPosSelector();
    ~LemmatizerPosSelector() override;

    std::string get_value(int i) override;
    // "lp"
    std::string get_label() override;
};

}  // namespace quillan
