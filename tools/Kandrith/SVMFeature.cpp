/*
 * Computes one probability from the set of attributes a token has, each known attribute being a
 * feature of value 1. Both entry points gather attribute numbers and pass them to
 * first_class_probability; they differ in where the texts come from and where the result goes. A
 * model has to be lent through init first. m_nodes and m_probabilities are working storage
 * overwritten by each prediction, so calls on one object must not overlap.
 */
#include "SVMFeature.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

#include "crf/escape.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// svm_predict_probability fills the estimates only for a classifier trained
// with them; for any other model it leaves them as they were.
bool estimates_class_probabilities(const svm_model* model) {
    // Both tests are needed: a regression model can hold probability information too, but it has
    // no classes to estimate.
    const int type = svm_get_svm_type(model);
    return (type == C_SVC || type == NU_SVC) && svm_check_probability_model(model) != 0;
}

}  // namespace

void SvmModelDeleter::operator()(svm_model* model) const {
    if (model != nullptr)
        svm_free_and_destroy_model(&model);
}

SvmModelPtr load_svm_probability_model(const std::string& filename, std::string& error) {
    struct stat st;
    // LIBSVM gives null for a missing file and a malformed one alike; stat separates the two and
    // supplies the system's reason.
    if (stat(filename.c_str(), &st) != 0) {
        error = "cannot read the SVM model " + filename + ": " + std::strerror(errno);
        return nullptr;
    }
    SvmModelPtr model(svm_load_model(filename.c_str()));
    if (!model) {
        error = "cannot read the SVM model " + filename + ": not a LIBSVM model file";
        return nullptr;
    }
    if (!estimates_class_probabilities(model.get())) {
        error = "the SVM model " + filename +
                " has no probability information; train a classifier with probability estimates (svm-train -b 1)";
        return nullptr;
    }
    return model;
}

SVMFeature::SVMFeature() = default;

SVMFeature::~SVMFeature() = default;

bool SVMFeature::init(svm_model* model, const std::map<std::string, int>* attribute_ids) {
    if (model == nullptr || attribute_ids == nullptr || !estimates_class_probabilities(model))
        return false;
    m_model = model;
    m_attribute_ids = attribute_ids;
    return true;
}

double SVMFeature::first_class_probability(const std::set<int>& numbers) {
    if (m_model == nullptr)
        throw std::logic_error("SVMFeature used without a model with probability information");
    // LIBSVM expects ascending indices closed by -1, and a std::set iterates in ascending order
    // without duplicates: {3, 7} becomes (3, 1), (7, 1), (-1, 0).
    m_nodes.clear();
    for (int number : numbers)
        m_nodes.push_back(svm_node{number, 1.0});
    m_nodes.push_back(svm_node{-1, 0.0});
    // At least one element, so that front() is valid whatever class count is reported.
    m_probabilities.assign(static_cast<std::size_t>(std::max(svm_get_nr_class(m_model), 1)), 0.0);
    svm_predict_probability(m_model, m_nodes.data(), m_probabilities.data());
    return m_probabilities.front();
}

void SVMFeature::create_classification_feature(CRFSuite::Item& item) {
    std::set<int> numbers;
    if (m_attribute_ids != nullptr) {
        for (const CRFSuite::Attribute& attribute : item) {
            auto found = m_attribute_ids->find(crf::escape_field(attribute.attr));
            if (found != m_attribute_ids->end())
                numbers.insert(found->second);
        }
    }
    item.emplace_back("SVM", first_class_probability(numbers));
}

void SVMFeature::create_training_feature(std::ostream& os, const std::string& attributes) {
    std::vector<std::string> pieces;
    tokenize_arg(attributes, "\t", pieces);
    std::set<int> numbers;
    if (m_attribute_ids != nullptr) {
        for (const std::string& piece : pieces) {
            // Looked up unescaped, since the texts of a training line stand in the table's escaped
            // form already.
            auto found = m_attribute_ids->find(piece);
            if (found != m_attribute_ids->end())
                numbers.insert(found->second);
        }
    }
    os << "\tSVM:" << convert_to_string(first_class_probability(numbers));
}

}  // namespace quillan
