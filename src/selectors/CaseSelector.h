// The cases of the token's Latin lexicon entries (entries without a case add
// nothing).
// A token has several values at once, so get_value is always "" and the
// values come from get_multiple_values.
#pragma once

#include <set>
#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class CaseSelector : public AbstractSelector {
public:
    CaseSelector();
    ~CaseSelector() override;

    // Always "".
    std::string get_value(int i) override;
    // "case"
    std::string get_label() override;
    void get_multiple_values(int i, std::set<std::string>& values) override;
};

}  // namespace quillan
