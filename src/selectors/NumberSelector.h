// The grammatical numbers of the token's Latin lexicon entries; an entry
// without a number adds the empty value.
// A token has several values at once, so get_value is always "" and the
// values come from get_multiple_values.
#pragma once

#include <set>
#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class NumberSelector : public AbstractSelector {
public:
    NumberSelector();
    ~NumberSelector() override;

    // Always "".
    std::string get_value(int i) override;
    // "number"
    std::string get_label() override;
    void get_multiple_values(int i, std::set<std::string>& values) override;
};

}  // namespace quillan
