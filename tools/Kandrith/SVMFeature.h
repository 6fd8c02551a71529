// One CRF attribute from a two-class LIBSVM model: "SVM", whose value is the
// model's probability estimate for its first class (LIBSVM's label order: the
// order in which the labels first occurred in the training data), given the
// token's other attributes.
//
// The model is trained on the data Caldroven writes; the attribute table
// written in the same run numbers the attributes (text=number lines, read
// with read_string_int_hashtable). The table holds attribute texts as they
// stand in CRF training files, that is escaped (crf/escape.h); an attribute
// of an item is escaped the same way before it is looked up, so that tagging
// and training find the same numbers. Texts the table lacks do not count.
#pragma once

#include <libsvm/svm.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "crf/crfsuite.h"

namespace quillan {

struct SvmModelDeleter {
    void operator()(svm_model* model) const;
};
using SvmModelPtr = std::unique_ptr<svm_model, SvmModelDeleter>;

// Loads a LIBSVM model file for the SVM attribute. Null, with `error` naming
// the file and the reason, when the file cannot be read as a model or the
// model is no classifier with probability information (trained without
// "-b 1"): the attribute needs the estimate, which LIBSVM would otherwise
// not compute.
SvmModelPtr load_svm_probability_model(const std::string& filename, std::string& error);

class SVMFeature {
public:
    SVMFeature();
    // Frees nothing that is lent.
    virtual ~SVMFeature();
    SVMFeature(const SVMFeature&) = delete;
    SVMFeature& operator=(const SVMFeature&) = delete;

    // Lends the model and the attribute table, which must outlive the
    // feature's use. A model that gives no class probabilities (see
    // load_svm_probability_model) is refused: the feature keeps what it had
    // and the result is false.
    bool init(svm_model* model, const std::map<std::string, int>* attribute_ids);

    // Appends the attribute "SVM" with the probability as its value.
    // Throws std::logic_error before init has succeeded.
    void create_classification_feature(CRFSuite::Item& item);
    // Writes "\tSVM:" and the probability (six significant digits) for the
    // tab-separated attribute texts of one training line.
    void create_training_feature(std::ostream& os, const std::string& attributes);

private:
    // The estimate for the first class from the attribute numbers.
    double first_class_probability(const std::set<int>& numbers);

    svm_model* m_model = nullptr;
    const std::map<std::string, int>* m_attribute_ids = nullptr;
    std::vector<svm_node> m_nodes;
    std::vector<double> m_probabilities;
};

}  // namespace quillan
