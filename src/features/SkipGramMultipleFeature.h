// Skip-grams over the value sets of a morphological selector: the windows of
// the skip-gram feature (n = ngram_start ... ngram_limit kept tokens, up to
// max_skips skipped ones), each gram whose kept tokens all have values giving
// one attribute per combination of values, the first position changing
// fastest. Positions are named by their side of the current token:
// case[0]|case[a]=DATIVE|NOMINATIVE.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "features/SinkFeature.h"
#include "features/skip_windows.h"
#include "selectors/AbstractSelector.h"

namespace quillan {

class SkipGramMultipleFeature : public SinkFeature<SkipGramMultipleFeature> {
public:
    using GramList = std::vector<std::vector<std::vector<std::string>>>;
    using NameList = std::vector<std::vector<std::string>>;

    SkipGramMultipleFeature();
    ~SkipGramMultipleFeature() override;

    void init(AbstractSelector* pselector, int ngram_start, int ngram_limit, int limit, int max_skips);

    // Appends the grams of the token at current_pos (each position's values in
    // ascending order) and beside each its list of names ("b", "0", "a"), with
    // the feature's own max_skips. Only the length of *pvec is used.
    template <typename T>
    void fill_features(int current_pos, std::vector<T*>* pvec, GramList& grams, NameList& names,
                       int ngram_start, int ngram_limit, int limit) {
        const std::vector<feature_detail::SkipWindow> windows =
            feature_detail::skip_windows(ngram_start, ngram_limit, limit, m_max_skips);
        for_each_gram(windows, current_pos, static_cast<int>(pvec->size()),
                      [&](std::size_t w, int j, const std::vector<std::string>* const* sets) {
                          const feature_detail::SkipWindow& window = windows[w];
                          grams.emplace_back();
                          names.emplace_back();
                          for (int k = 0; k < window.n; ++k) {
                              grams.back().push_back(*sets[k]);
                              names.back().push_back(side_name(j + window.kept[static_cast<std::size_t>(k)] -
                                                               current_pos));
                          }
                      });
    }

private:
    friend class SinkFeature<SkipGramMultipleFeature>;
    static const char* side_name(int offset) { return offset < 0 ? "b" : offset == 0 ? "0" : "a"; }

    // visit(window index, start, sets) for every window whose kept positions
    // all have values.
    template <typename Visit>
    void for_each_gram(const std::vector<feature_detail::SkipWindow>& windows, int p, int length, Visit&& visit) {
        if (m_pselector == nullptr)
            return;
        std::vector<const std::vector<std::string>*> large;
        const std::vector<std::string>* small[16];
        feature_detail::for_each_skip_window(windows, p, length, [&](std::size_t w, int j) {
            const feature_detail::SkipWindow& window = windows[w];
            const std::vector<std::string>** sets = small;
            if (window.n > 16) {
                large.resize(static_cast<std::size_t>(window.n));
                sets = large.data();
            }
            for (int k = 0; k < window.n; ++k) {
                sets[k] = &m_pselector->multiple_values(j + window.kept[static_cast<std::size_t>(k)]);
                if (sets[k]->empty())
                    return;
            }
            visit(w, j, static_cast<const std::vector<std::string>* const*>(sets));
        });
    }

    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    int m_ngram_limit;
    int m_ngram_start;
    int m_limit;
    int m_max_skips;
    std::string m_label;
    std::vector<feature_detail::SkipWindow> m_windows;
    // m_names[w][start - first offset]: the name part of window w, with "=".
    std::vector<std::vector<std::string>> m_names;
};

}  // namespace quillan
