/*
 * Turns counts of (actual, predicted) pairs into precision, recall, accuracy and f-measure, and
 * reports them for a map of classes. Counting and computing are separate steps: the counts
 * accumulate over calls, and the measures are stale until they are recomputed. The report
 * recomputes each matrix before printing it, whereas the stream operator alone prints what is
 * stored.
 */
#include "evaluation/ConfusionMatrix.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "evaluation/measure_text.h"
#include "features/crf_utils.h"

namespace quillan {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The cast comes before the division, so 3 of 4 gives 0.75 and not the integer 0.
double ratio(int numerator, int denominator) {
    return denominator == 0 ? kNaN : static_cast<double>(numerator) / denominator;
}

}  // namespace

void ConfusionMatrix::calculate_evaluation_measures() {
    m_recall = ratio(m_a1p1, geta1());
    m_precision = ratio(m_a1p1, getp1());
    m_accuracy = ratio(m_a1p1 + m_a0p0, get_all());
    // A class without a prediction or without a case scores 0, and so does
    // one whose precision and recall are both 0.
    m_f_measure = std::isnan(m_precision) || std::isnan(m_recall) ? 0.0 : calc_f_measure(m_precision, m_recall);
}

// The pair (true, false) raises m_a1p0. Nothing is reset here, so passing the same pairs twice
// doubles their counts.
void ConfusionMatrix::calculate_occurrence_values(std::vector<std::pair<bool, bool>>& pairs) {
    for (const std::pair<bool, bool>& pair : pairs) {
        if (pair.first)
            ++(pair.second ? m_a1p1 : m_a1p0);
        else
            ++(pair.second ? m_a0p1 : m_a0p0);
    }
}

std::ostream& operator<<(std::ostream& os, const ConfusionMatrix& matrix) {
    os << "precision: ";
    write_measure(os, matrix.m_precision);
    os << "\nrecall: ";
    write_measure(os, matrix.m_recall);
    os << "\nf_value: ";
    write_measure(os, matrix.m_f_measure);
    return os << '\n';
}

void output_f_measure(std::map<std::string, ConfusionMatrix*>& map_confusion_matrix, std::ostream& os) {
    double sum_precision = 0;
    double sum_recall = 0;
    double sum_f_measure = 0;
    for (auto& [name, matrix] : map_confusion_matrix) {
        // Must come before the sums and the output below, which read the stored measures.
        matrix->calculate_evaluation_measures();
        // One NaN would turn the whole sum into NaN. With precisions 1.0 and NaN the sum is 1.0
        // and the average over two classes 0.5.
        if (!std::isnan(matrix->m_precision))
            sum_precision += matrix->m_precision;
        if (!std::isnan(matrix->m_recall))
            sum_recall += matrix->m_recall;
        if (!std::isnan(matrix->m_f_measure))
            sum_f_measure += matrix->m_f_measure;
        os << "pos: " << name << '\n' << *matrix << '\n';
    }
    const double classes = static_cast<double>(map_confusion_matrix.size());
    const double precision = classes == 0 ? kNaN : sum_precision / classes;
    const double recall = classes == 0 ? kNaN : sum_recall / classes;
    const double f_measure = classes == 0 ? kNaN : sum_f_measure / classes;
    // Differs from the mean of the f-measures: classes with precision and recall (1, 0) and (0, 1)
    // each score 0, so that mean is 0, but their averages of 0.5 and 0.5 give 0.5 here.
    const double optimistic = classes == 0 ? kNaN : calc_f_measure(precision, recall);
    os << "precision: ";
    write_measure(os, precision);
    os << "\nrecall: ";
    write_measure(os, recall);
    os << "\nf-measure (pessimistic): ";
    write_measure(os, f_measure);
    os << "\nf-measure (optimistic): ";
    write_measure(os, optimistic);
    os << '\n';
}

// Each matrix must come from new and stand in the map once. Clearing the map leaves no dangling
// pointers behind, so a second call does nothing.
void delete_confusion_matrices(std::map<std::string, ConfusionMatrix*>& map_confusion_matrix) {
    for (auto& entry : map_confusion_matrix)
        delete entry.second;
    map_confusion_matrix.clear();
}

}  // namespace quillan
