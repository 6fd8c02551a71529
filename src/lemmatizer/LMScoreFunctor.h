// The total score of a candidate: its language-model probability mixed with
// the score the outside program gave it, and the comparison by that score.
#pragma once

#include <log4cpp/Category.hh>

#include <map>
#include <string>

namespace quillan {

class LMScoreFunctor {
public:
    // w = weight_lm. Linear mixing: w * l / sum_lmprobs + (1 - w) * t / sum_predicted_scores;
    // log-linear mixing: (t / sum_predicted_scores)^(1 - w) * (l / sum_lmprobs)^w,
    // t being the outside score (e^t with `rank`) and l the language-model
    // probability, each 0 for a candidate missing from its map. A normaliser
    // of 0 counts as 1, and a total that is not a number (a negative score
    // under log-linear mixing) is -infinity, so that every candidate has a
    // score that orders.
    LMScoreFunctor(const std::map<std::string, double>* pmap_lemmatizer, const std::map<std::string, double>* pmap_lm,
                   double sum_lmprobs, double sum_predicted_scores, double weight_lm, bool rank, bool ocr,
                   bool log_op_pool, log4cpp::Category* pmain_cat);

    // The total score; with DEBUG enabled on the log it writes the parts of it.
    double get_score(const std::string& candidate) const;

    // True when the total score of a is less than that of b.
    bool operator()(const std::string& a, const std::string& b) const;

private:
    const std::map<std::string, double>* m_pmap_lemmatizer;
    const std::map<std::string, double>* m_pmap_lm;
    double m_sum_lmprobs;
    double m_sum_predicted_scores;
    double m_weight_lm;
    bool m_rank;
    bool m_ocr;
    bool m_logOpPool;
    log4cpp::Category* m_pmain_cat;
};

}  // namespace quillan
