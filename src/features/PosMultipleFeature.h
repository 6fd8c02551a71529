// Every part of speech of the token's lexicon entries, in ascending order:
// lpos=NN, lpos=V. A token without entries gives nothing.
#pragma once

#include <string>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class PosMultipleFeature : public SinkFeature<PosMultipleFeature> {
public:
    PosMultipleFeature();
    ~PosMultipleFeature() override;

    // Stored only; the attributes do not depend on it.
    void init(int limit);

private:
    friend class SinkFeature<PosMultipleFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_limit;
    // The parts of speech of the current token, ascending (reused from token to token).
    std::vector<std::string> m_parts_of_speech;
};

}  // namespace quillan
