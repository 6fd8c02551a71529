/*
 * Checks the figures computed from counts of right and wrong decisions, and the exact text in
 * which they are reported. A ConfusionMatrix turns four counts into precision, recall, accuracy
 * and f-measure, output_f_measure prints a map of such matrices with averages, and
 * EvaluationResult does the same for plain accuracies. The stream operators print what was
 * calculated last, so the calculating call has to come before them. A value whose denominator is 0
 * is held as NaN and printed as "n/a".
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "evaluation/ConfusionMatrix.h"
#include "evaluation/EvaluationResult.h"

namespace quillan {
namespace {

// The order is a1p1, a0p1, a1p0, a0p0, with a0p1 ahead of a1p0; swapping the middle two would
// exchange precision and recall. The measures are not calculated here.
ConfusionMatrix matrix(int a1p1, int a0p1, int a1p0, int a0p0) {
    ConfusionMatrix m;
    m.m_a1p1 = a1p1;
    m.m_a0p1 = a0p1;
    m.m_a1p0 = a1p0;
    m.m_a0p0 = a0p0;
    return m;
}

// NaN stands for "no value" in the expectations.
void expect_measure(double actual, double expected, const char* what) {
    // NaN is not equal even to itself, so an equality check could not be used for it.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
    else
        EXPECT_DOUBLE_EQ(actual, expected) << what;
}

TEST(ConfusionMatrix, MeasuresIncludingEmptyDenominators) {
    const double nan = std::nan("");
    struct Case {
        int a1p1, a0p1, a1p0, a0p0;
        double precision, recall, accuracy, f_measure;
    };
    // For {3, 1, 1, 5}, precision is 3 / (3 + 1), recall 3 / (3 + 1) and accuracy (3 + 5) / 10.
    // For {1, 0, 3, 0}, precision is 1 / 1 and recall 1 / 4, so the f-measure is 2 * 1 * 0.25 /
    // 1.25 = 0.4.
    const Case cases[] = {
        {3, 1, 1, 5, 0.75, 0.75, 0.8, 0.75},
        {1, 0, 3, 0, 1.0, 0.25, 0.25, 0.4},
        {2, 0, 0, 0, 1.0, 1.0, 1.0, 1.0},
        // Never predicted and never actual: no precision, no recall, f-measure 0.
        {0, 0, 0, 7, nan, nan, 1.0, 0.0},
        // Precision and recall both 0: the f-measure is 0, not 0/0.
        {0, 2, 2, 0, 0.0, 0.0, 0.0, 0.0},
        {0, 0, 0, 0, nan, nan, nan, 0.0},
        // Predicted but never actual, and the reverse.
        {0, 3, 0, 1, 0.0, nan, 0.25, 0.0},
        {0, 0, 3, 1, nan, 0.0, 0.25, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1p1 << " " << c.a0p1 << " " << c.a1p0 << " " << c.a0p0);
        ConfusionMatrix m = matrix(c.a1p1, c.a0p1, c.a1p0, c.a0p0);
        m.calculate_evaluation_measures();
        expect_measure(m.m_precision, c.precision, "precision");
        expect_measure(m.m_recall, c.recall, "recall");
        expect_measure(m.m_accuracy, c.accuracy, "accuracy");
        expect_measure(m.m_f_measure, c.f_measure, "f-measure");
        EXPECT_EQ(m.geta1(), c.a1p1 + c.a1p0);
        EXPECT_EQ(m.getp1(), c.a1p1 + c.a0p1);
        // The actual and the predicted totals are two ways of splitting the same tokens, so either
        // pair must add up to the whole.
        EXPECT_EQ(m.geta0() + m.geta1(), m.get_all());
        EXPECT_EQ(m.getp0() + m.getp1(), m.get_all());
    }
}

TEST(ConfusionMatrix, CountsPairsOnTopOfExistingCounts) {
    // The count that is already there has to survive: 1 plus the two {true, true} pairs gives 3.
    ConfusionMatrix m = matrix(1, 0, 0, 0);
    std::vector<std::pair<bool, bool>> pairs = {
        {true, true}, {true, false}, {false, true}, {false, false}, {true, true}};
    m.calculate_occurrence_values(pairs);
    EXPECT_EQ(m.m_a1p1, 3);
    EXPECT_EQ(m.m_a1p0, 1);
    EXPECT_EQ(m.m_a0p1, 1);
    EXPECT_EQ(m.m_a0p0, 1);
}

TEST(FMeasureReport, GoldenTextForSmallMap) {
    ConfusionMatrix adj = matrix(3, 1, 1, 5);
    ConfusionMatrix nn = matrix(0, 0, 0, 7);
    ConfusionMatrix v = matrix(0, 2, 2, 0);
    ConfusionMatrix x = matrix(1, 0, 3, 0);
    // Inserted out of order: the report goes by name.
    std::map<std::string, ConfusionMatrix*> map = {{"X", &x}, {"V", &v}, {"NN", &nn}, {"ADJ", &adj}};
    std::ostringstream os;
    // None of the matrices has had its measures calculated, so the report has to do that itself.
    output_f_measure(map, os);
    // NN has no precision or recall and prints "n/a", yet in the averages it adds 0 and still
    // counts as one of the four. The pessimistic figure is the mean of the f-values; the
    // optimistic one is computed from the two averages: 2 * 0.4375 * 0.25 / 0.6875 = 0.318182.
    EXPECT_EQ(os.str(),
              "pos: ADJ\nprecision: 0.75\nrecall: 0.75\nf_value: 0.75\n\n"
              "pos: NN\nprecision: n/a\nrecall: n/a\nf_value: 0\n\n"
              "pos: V\nprecision: 0\nrecall: 0\nf_value: 0\n\n"
              "pos: X\nprecision: 1\nrecall: 0.25\nf_value: 0.4\n\n"
              // (0.75 + 0 + 1) / 4, (0.75 + 0.25) / 4, (0.75 + 0.4) / 4, 2PR / (P + R)
              "precision: 0.4375\nrecall: 0.25\nf-measure (pessimistic): 0.2875\n"
              "f-measure (optimistic): 0.318182\n");
}

TEST(FMeasureReport, EmptyMapGivesOnlyTheAveragesAsNotAvailable) {
    std::map<std::string, ConfusionMatrix*> map;
    std::ostringstream os;
    output_f_measure(map, os);
    // With no matrices the averages would divide by 0, so they are "n/a" and not 0.
    EXPECT_EQ(os.str(),
              "precision: n/a\nrecall: n/a\nf-measure (pessimistic): n/a\nf-measure (optimistic): n/a\n");
}

TEST(FMeasureReport, KeepsTheStreamsNumberFormat) {
    ConfusionMatrix m = matrix(1, 2, 0, 0);
    // Printing a single matrix does not calculate, unlike the report over a map.
    m.calculate_evaluation_measures();
    std::ostringstream os;
    // 1 / 3 must come out as 0.333, which it would not if the operator set a precision of its own.
    os.precision(3);
    os << m;
    EXPECT_EQ(os.str(), "precision: 0.333\nrecall: 1\nf_value: 0.5\n");
}

TEST(EvaluationResult, PrinterAndAccuracies) {
    EvaluationResult result;
    std::ostringstream zero;
    // Before calc_accuracy the accuracies are plain zeros, and the printer shows them as they are.
    zero << result;
    EXPECT_EQ(zero.str(),
              "correct lemmas: 0\nincorrect lemmas: 0\naccuracy: 0\n"
              "correct lemmas and punctuation: 0\nincorrect lemmas and punctuation: 0\naccuracy: 0\n"
              "correct pos: 0\nincorrect pos: 0\naccuracy: 0\n");

    // Nothing counted: the accuracies have no value and say so, never "-nan".
    result.calc_accuracy();
    EXPECT_TRUE(std::isnan(result.accuracy_lemma));
    std::ostringstream none;
    none << result;
    EXPECT_EQ(none.str(),
              "correct lemmas: 0\nincorrect lemmas: 0\naccuracy: n/a\n"
              "correct lemmas and punctuation: 0\nincorrect lemmas and punctuation: 0\naccuracy: n/a\n"
              "correct pos: 0\nincorrect pos: 0\naccuracy: n/a\n");

    result.correct_lemma = 5;
    result.incorrect_lemma = 1;
    result.correct_lemma_punctuation = 7;
    result.incorrect_lemma_punctuation = 1;
    result.correct_pos = 3;
    // The accuracies do not follow the counts by themselves; without this call the NaN from above
    // would still be printed. The new values are 5 / 6, 7 / 8 and 3 / 3.
    result.calc_accuracy();
    std::ostringstream some;
    some << result;
    EXPECT_EQ(some.str(),
              "correct lemmas: 5\nincorrect lemmas: 1\naccuracy: 0.833333\n"
              "correct lemmas and punctuation: 7\nincorrect lemmas and punctuation: 1\naccuracy: 0.875\n"
              "correct pos: 3\nincorrect pos: 0\naccuracy: 1\n");
}

}  // namespace
}  // namespace quillan
