// N-grams of one token property around the current token: every run of n
// consecutive tokens (n = 1 ... ngram_limit) that lies inside both the window
// p - limit ... p + limit and the sentence, ordered by n and then by start.
// With label w, ngram_limit 2, limit 1, the sentence "in urbe erat" and p = 1:
//   w[-1]=in  w[0]=urbe  w[1]=erat  w[-1]|w[0]=in|urbe  w[0]|w[1]=urbe|erat
// A run holding a token without value (selector value "") gives nothing.
#pragma once

#include <string>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class NGramFeature : public SinkFeature<NGramFeature> {
public:
    NGramFeature();
    ~NGramFeature() override;

    // The selector is lent; negative limits make the feature produce nothing.
    void init(AbstractSelector* pselector, int ngram_limit, int limit);

private:
    friend class SinkFeature<NGramFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
    // The name part of the n-gram of length n starting at offset o, with the
    // trailing "=": m_names[(n - 1) * (2 * m_limit + 1) + (o + m_limit)].
    const std::string& name_of(int n, int offset) const {
        return m_names[static_cast<std::size_t>((n - 1) * (2 * m_limit + 1) + offset + m_limit)];
    }

    int m_ngram_limit;
    int m_limit;
    std::vector<std::string> m_names;
};

}  // namespace quillan
