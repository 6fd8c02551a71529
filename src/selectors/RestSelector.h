// The ending of the word form: its last 7 code points when it has more than 6,
// else the whole word form.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class RestSelector : public AbstractSelector {
public:
    RestSelector();
    ~RestSelector() override;

    std::string get_value(int i) override;
    // "r"
    std::string get_label() override;
};

}  // namespace quillan
