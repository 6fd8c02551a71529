// The longest suffix stored on the token when it is a lexical entry with
// suffixes (EnglishLexicalEntry and LexicalEntry); "" for other containers.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class SuffixSelector : public AbstractSelector {
public:
    SuffixSelector();
    ~SuffixSelector() override;

    std::string get_value(int i) override;
    // "x"
    std::string get_label() override;
};

}  // namespace quillan
