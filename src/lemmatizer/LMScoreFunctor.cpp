/*
 * Scores a candidate by looking it up in two maps, dividing each value by its sum and mixing the
 * two shares by weight. The comparison calls the same scoring for both sides, so an ordering
 * always agrees with the scores. The maps and the log are borrowed pointers and must outlive the
 * functor.
 */
#include "lemmatizer/LMScoreFunctor.h"

#include "util/common_utils.h"

#include <cmath>
#include <limits>

namespace quillan {

namespace {

// A null map counts as an empty one; `found` tells a stored 0 from a missing key.
double value_in(const std::map<std::string, double>* map, const std::string& key, bool& found) {
    found = false;
    if (!map)
        return 0;
    const auto it = map->find(key);
    if (it == map->end())
        return 0;
    found = true;
    return it->second;
}

double normaliser(double sum) { return sum == 0 ? 1 : sum; }

}  // namespace

LMScoreFunctor::LMScoreFunctor(const std::map<std::string, double>* pmap_lemmatizer,
                               const std::map<std::string, double>* pmap_lm, double sum_lmprobs,
                               double sum_predicted_scores, double weight_lm, bool rank, bool ocr, bool log_op_pool,
                               log4cpp::Category* pmain_cat)
    : m_pmap_lemmatizer(pmap_lemmatizer),
      m_pmap_lm(pmap_lm),
      m_sum_lmprobs(sum_lmprobs),
      m_sum_predicted_scores(sum_predicted_scores),
      m_weight_lm(weight_lm),
      m_rank(rank),
      m_ocr(ocr),
      m_logOpPool(log_op_pool),
      m_pmain_cat(pmain_cat) {}

double LMScoreFunctor::get_score(const std::string& candidate) const {
    bool found = false;
    double tool = value_in(m_pmap_lemmatizer, candidate, found);
    // Only a found score is exponentiated: e^0 would give a missing candidate 1 instead of 0.
    if (m_rank && found)
        tool = std::exp(tool);
    const double lm = value_in(m_pmap_lm, candidate, found);

    const double lm_part = lm / normaliser(m_sum_lmprobs);
    const double tool_part = tool / normaliser(m_sum_predicted_scores);
    // With weight 0.25, lm_part 0.4 and tool_part 0.8, the linear mix is 0.1 + 0.6 = 0.7. In the
    // log-linear mix a zero part makes the total 0 when the weight lies strictly between 0 and 1.
    double total = m_logOpPool ? std::pow(tool_part, 1 - m_weight_lm) * std::pow(lm_part, m_weight_lm)
                               : m_weight_lm * lm_part + (1 - m_weight_lm) * tool_part;
    // NaN compares false with everything, which would break the strict weak ordering that sorting
    // needs.
    if (std::isnan(total))
        total = -std::numeric_limits<double>::infinity();

    if (m_pmain_cat && m_pmain_cat->isDebugEnabled()) {
        m_pmain_cat->debug((m_ocr ? "word: " : "lemma: ") + candidate);
        m_pmain_cat->debug("score lm: " + convert_to_string(lm_part));
        if (m_ocr)
            m_pmain_cat->debug("score ocr corrector: " + convert_to_string(tool_part));
        else
            m_pmain_cat->debug("score lemmatizer: " + convert_to_string(tool));
        m_pmain_cat->debug("total score: " + convert_to_string(total));
    }
    return total;
}

bool LMScoreFunctor::operator()(const std::string& a, const std::string& b) const {
    return get_score(a) < get_score(b);
}

}  // namespace quillan
