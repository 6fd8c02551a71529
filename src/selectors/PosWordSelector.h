// The token's part of speech when its own lexicon entries agree on one of the
// open word classes or adverbs (is_open_class_or_adverb); otherwise its word
// form.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class PosWordSelector : public AbstractSelector {
public:
    PosWordSelector();
    ~PosWordSelector() override;

    std::string get_value(int i) override;
    // "pw"
    std::string get_label() override;
};

}  // namespace quillan
