/*
 * Assembles a model from its parts and decides whether they fit together. The constructor moves
 * the parts into the members first and then runs check on them, throwing if it returns a message;
 * Model::parse calls the same check and reports the message as an error instead. The tests in
 * check are ordered, as later ones index by sizes that earlier ones have established.
 */
#include "crf/model.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace quillan::crf {

Model::Model(Dictionary labels, Dictionary attributes, std::vector<uint32_t> feature_begin,
             std::vector<uint32_t> feature_label, std::vector<double> feature_weight, std::vector<double> transitions)
    : m_labels(std::move(labels)),
      m_attributes(std::move(attributes)),
      m_feature_begin(std::move(feature_begin)),
      m_feature_label(std::move(feature_label)),
      m_feature_weight(std::move(feature_weight)),
      m_transitions(std::move(transitions)) {
    std::string problem = check();
    if (!problem.empty())
        throw std::invalid_argument("CRF model: " + problem);
}

std::string Model::check() const {
    const size_t L = m_labels.size();
    const size_t A = m_attributes.size();
    const size_t F = m_feature_label.size();
    if (L == 0)
        return "no label";
    if (m_transitions.size() != L * L)
        return "transition table does not have one weight per label pair";
    if (m_feature_weight.size() != F)
        return "feature labels and weights differ in number";
    // The size test comes first: it proves the vector is not empty before front() and back() are
    // read.
    if (m_feature_begin.size() != A + 1 || m_feature_begin.front() != 0 || m_feature_begin.back() != F)
        return "feature ranges do not cover the features";
    for (size_t a = 0; a < A; ++a) {
        uint32_t begin = m_feature_begin[a];
        uint32_t end = m_feature_begin[a + 1];
        if (end <= begin || end > F)
            return "an attribute has no feature or its features are out of range";
        for (uint32_t f = begin; f < end; ++f) {
            if (m_feature_label[f] >= L)
                return "a feature names a label that does not exist";
            // Strictly increasing labels also rule out duplicates: 0, 2, 2 is refused just as 2, 0
            // is.
            if (f > begin && m_feature_label[f] <= m_feature_label[f - 1])
                return "the features of an attribute are not ordered by label";
        }
    }
    for (double w : m_feature_weight)
        if (!std::isfinite(w))
            return "a feature weight is not finite";
    for (double w : m_transitions)
        if (!std::isfinite(w))
            return "a transition weight is not finite";
    return "";
}

}  // namespace quillan::crf
