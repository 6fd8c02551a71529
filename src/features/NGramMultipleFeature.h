// N-grams over the value sets of a morphological selector (case, number,
// gender): for n = ngram_start ... ngram_limit, every run of n consecutive
// tokens inside the window p - limit ... p + limit and the sentence whose
// tokens all have values gives one attribute per combination of values, the
// first position changing fastest. With label case, n = 2 and the sets
// {DATIVE, GENITIVE}, {NOMINATIVE} at offsets 0 and 1:
//   case[0]|case[1]=DATIVE|NOMINATIVE  case[0]|case[1]=GENITIVE|NOMINATIVE
// Grams are ordered by n, then by start. Values are not escaped beyond what
// every training attribute gets.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "features/SinkFeature.h"
#include "selectors/AbstractSelector.h"

namespace quillan {

class NGramMultipleFeature : public SinkFeature<NGramMultipleFeature> {
public:
    using GramList = std::vector<std::vector<std::vector<std::string>>>;
    using NameList = std::vector<std::vector<std::string>>;

    NGramMultipleFeature();
    ~NGramMultipleFeature() override;

    // An n below 1 counts as 1; grams of more than 64 tokens are not made.
    void init(AbstractSelector* pselector, int ngram_start, int ngram_limit, int limit);

    // Appends the grams of the token at current_pos (each position's values in
    // ascending order) and beside each its list of offsets ("-1", "0", "1").
    // Only the length of *pvec is used; values come from the selector.
    template <typename T>
    void fill_features(int current_pos, std::vector<T*>* pvec, GramList& grams, NameList& names,
                       int ngram_start, int ngram_limit, int limit) {
        for_each_gram(current_pos, static_cast<int>(pvec->size()), ngram_start, ngram_limit, limit,
                      [&](int j, int n, const std::vector<std::string>* const* sets) {
                          grams.emplace_back();
                          names.emplace_back();
                          for (int k = 0; k < n; ++k) {
                              grams.back().push_back(*sets[k]);
                              names.back().push_back(std::to_string(j + k - current_pos));
                          }
                      });
    }

private:
    friend class SinkFeature<NGramMultipleFeature>;
    // visit(j, n, sets) for every gram with values at all of its positions.
    template <typename Visit>
    void for_each_gram(int p, int length, int ngram_start, int ngram_limit, int limit, Visit&& visit) {
        if (m_pselector == nullptr || limit < 0)
            return;
        const std::vector<std::string>* sets[64];
        for (int n = std::max(ngram_start, 1); n <= ngram_limit && n <= 64; ++n) {
            for (int j = std::max(p - limit, 0); j <= std::min(p + limit - n + 1, length - n); ++j) {
                bool complete = true;
                for (int k = 0; k < n && complete; ++k) {
                    sets[k] = &m_pselector->multiple_values(j + k);
                    complete = !sets[k]->empty();
                }
                if (complete)
                    visit(j, n, static_cast<const std::vector<std::string>* const*>(sets));
            }
        }
    }

    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_ngram_limit;
    int m_ngram_start;
    int m_limit;
    std::string m_label;
    // m_names[n - first n][start offset + limit]: the name part of a gram,
    // with "=".
    std::vector<std::vector<std::string>> m_names;
};

}  // namespace quillan
