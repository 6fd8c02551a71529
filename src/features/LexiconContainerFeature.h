// Whether the lexicon knows the current token: lexcont=true when the token
// refers to at least one lexicon entry, else lexcont=false.
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class LexiconContainerFeature : public SinkFeature<LexiconContainerFeature> {
public:
    LexiconContainerFeature();
    ~LexiconContainerFeature() override;

private:
    friend class SinkFeature<LexiconContainerFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
