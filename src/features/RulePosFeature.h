// The parts of speech the pattern rules gave the tokens around the current
// one: rulepos[-2]=AP for each position p - 4 ... p + 4 inside the sentence
// whose rule part of speech is set. Position 0, the sentence's first token,
// is never looked at.
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class RulePosFeature : public SinkFeature<RulePosFeature> {
public:
    RulePosFeature();
    ~RulePosFeature() override;

private:
    friend class SinkFeature<RulePosFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_limit;
};

}  // namespace quillan
