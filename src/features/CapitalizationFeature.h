// Whether the tokens around the current one begin with a capital letter:
// cap[-1]=false, cap[0]=true ... for the positions p - limit ... p + limit
// inside the sentence. The sentence's first token (position 0) is never looked
// at, its capital telling nothing; empty word forms are passed over. A capital
// is an ASCII letter A-Z (what isupper gives in the C locale).
#pragma once

#include <string>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class CapitalizationFeature : public SinkFeature<CapitalizationFeature> {
public:
    CapitalizationFeature();
    ~CapitalizationFeature() override;

    void init(int limit);

private:
    friend class SinkFeature<CapitalizationFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_limit;
    // The attribute texts by offset and case: m_texts[2 * (offset + limit) + upper].
    std::vector<std::string> m_texts;
};

}  // namespace quillan
