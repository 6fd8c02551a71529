// The part of speech of the word form: "$," or "$." for punctuation, else the
// part of speech shared by every lexicon entry stored under the word form, or
// "" when there is none or the entries disagree.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class PosSelector : public AbstractSelector {
public:
    PosSelector();
    ~PosSelector() override;

    std::string get_value(int i) override;
    // "p"
    std::string get_label() override;
};

}  // namespace quillan
