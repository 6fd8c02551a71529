// The suffix the stemmer cut off the token.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class LemmatizerSuffixSelector : public AbstractSelector {
public:
    LemmatizerSuffixSelector();
    ~LemmatizerSuffixSelector() override;

    std::string get_value(int i) override;
    // "ls"
    std::string get_label() override;
};

}  // namespace quillan
