// Skip-grams of one token property: runs of n kept tokens (n = 1 ...
// ngram_limit) with up to max_skips skipped tokens inside them, within the
// window around the current token. Positions are named by their offsets
// (create_skip_indices) or by their side of the current token: "[b]" before,
// "[0]" the token itself, "[a]" after. With label s, ngram_limit 2, limit 1,
// max_skips 1, no indices, the sentence "a b c d" and p = 1:
//   s[b]=a s[0]=b s[a]=c s[b]|s[0]=a|b s[0]|s[a]=b|c s[b]|s[a]=a|c s[0]|s[a]=b|d
// Unlike the n-grams, a token without value gives an empty piece.
#pragma once

#include <string>
#include <vector>

#include "features/SinkFeature.h"
#include "features/skip_windows.h"

namespace quillan {

class SkipNGramFeature : public SinkFeature<SkipNGramFeature> {
public:
    SkipNGramFeature();
    ~SkipNGramFeature() override;

    void init(AbstractSelector* pselector, int ngram_limit, int limit, int max_skips, bool create_skip_indices);

private:
    friend class SinkFeature<SkipNGramFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_ngram_limit;
    int m_limit;
    int m_max_skips;
    bool m_create_skip_indices;
    std::string m_label;
    std::vector<feature_detail::SkipWindow> m_windows;
    // m_names[w][start - first offset]: the name part of window w, with "=".
    std::vector<std::vector<std::string>> m_names;
};

}  // namespace quillan
