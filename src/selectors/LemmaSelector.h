// The lemma the lexicon gives the word form: punctuation stands for itself;
// otherwise the lemma shared by every entry stored under the word form, or ""
// when there is none or the entries disagree.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class LemmaSelector : public AbstractSelector {
public:
    LemmaSelector();
    ~LemmaSelector() override;

    std::string get_value(int i) override;
    // "l"
    std::string get_label() override;
};

}  // namespace quillan
