// The names of the pattern rules that matched the current token, in ascending
// order: RULE=<name> each. Its name is empty, so no configuration list can
// enable it; callers that want it call it directly.
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class RuleFeature : public SinkFeature<RuleFeature> {
public:
    RuleFeature();
    ~RuleFeature() override;

private:
    friend class SinkFeature<RuleFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
