// The word form of the token. Two word selectors serve the engine: the plain
// one (label "w") for the n-gram feature and the skip one (label "s") for the
// skip-gram feature, so that their attributes never collide.
#pragma once

#include <string>

#include "selectors/AbstractSelector.h"

namespace quillan {

class WordSelector : public AbstractSelector {
public:
    explicit WordSelector(bool skip);
    ~WordSelector() override;

    std::string get_value(int i) override;
    // "s" for a skip selector, else "w".
    std::string get_label() override;

private:
    bool m_skip;
};

}  // namespace quillan
