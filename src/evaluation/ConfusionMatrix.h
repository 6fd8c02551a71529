// The two-by-two confusion matrix of one class (one part of speech, or the
// class of right lemmas) with its precision, recall, accuracy and f-measure,
// and the report over a whole map of per-class matrices.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

class ConfusionMatrix {
public:
    ConfusionMatrix() = default;
    virtual ~ConfusionMatrix() = default;

    // Actual in the class: true positives and false negatives.
    int geta1() const { return m_a1p1 + m_a1p0; }
    // Actual not in the class: false positives and true negatives.
    int geta0() const { return m_a0p1 + m_a0p0; }
    // Predicted not in the class.
    int getp0() const { return m_a0p0 + m_a1p0; }
    // Predicted in the class.
    int getp1() const { return m_a0p1 + m_a1p1; }
    int get_all() const { return m_a1p1 + m_a0p1 + m_a1p0 + m_a0p0; }

    // Recomputes the four measures from the counts. Precision, recall and
    // accuracy are NaN when their denominator is 0; the f-measure is 0 then,
    // and 0 too when precision and recall are both 0.
    void calculate_evaluation_measures();

    // Adds one count per (actual, predicted) pair to the counts already held.
    void calculate_occurrence_values(std::vector<std::pair<bool, bool>>& pairs);

    int m_a1p1 = 0;  // actual in the class, predicted in it (true positives)
    int m_a0p1 = 0;  // actual not in it, predicted in it (false positives)
    int m_a1p0 = 0;  // actual in it, predicted not in it (false negatives)
    int m_a0p0 = 0;  // actual not in it, predicted not in it (true negatives)
    double m_precision = 0;
    double m_recall = 0;
    double m_accuracy = 0;
    double m_f_measure = 0;
};

// "precision: ", "recall: " and "f_value: " lines with the stored measures
// (NaN written as "n/a"); the accuracy is not written.
std::ostream& operator<<(std::ostream& os, const ConfusionMatrix& matrix);

// For each class in key order: "pos: " and the key, the matrix (measures
// recomputed) and an empty line; then the averages of precision, recall and
// f-measure over all classes, and the f-measure of the average precision and
// recall:
//   precision: P
//   recall: R
//   f-measure (pessimistic): F
//   f-measure (optimistic): 2PR/(P+R)
// A class whose precision (recall) is NaN adds nothing to that sum but still
// counts in the divisor; an empty map gives "n/a" averages.
void output_f_measure(std::map<std::string, ConfusionMatrix*>& map_confusion_matrix, std::ostream& os);

// Deletes the matrices of a map and empties it (the maps that the comparison
// fills own their matrices).
void delete_confusion_matrices(std::map<std::string, ConfusionMatrix*>& map_confusion_matrix);

}  // namespace quillan
