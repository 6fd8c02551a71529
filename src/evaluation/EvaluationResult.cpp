/*
 * Derives three accuracies from pairs of right and wrong counts and prints them with the counts.
 */
#include "evaluation/EvaluationResult.h"

#include <limits>
#include <ostream>

#include "evaluation/measure_text.h"

namespace quillan {

namespace {

double accuracy(int right, int wrong) {
    // The counts are converted before they are added, so a large sum cannot overflow int and the
    // division is not an integer one: 3 right and 1 wrong give 0.75.
    const double all = static_cast<double>(right) + static_cast<double>(wrong);
    return all == 0 ? std::numeric_limits<double>::quiet_NaN() : right / all;
}

}  // namespace

// Call it after the last count is added and before printing; until then the accuracies keep their
// initial 0, which reads like a real score.
void EvaluationResult::calc_accuracy() {
    accuracy_lemma = accuracy(correct_lemma, incorrect_lemma);
    accuracy_pos = accuracy(correct_pos, incorrect_pos);
    accuracy_lemma_punctuation = accuracy(correct_lemma_punctuation, incorrect_lemma_punctuation);
}

std::ostream& operator<<(std::ostream& os, const EvaluationResult& result) {
    auto count = [&os](const char* label, int value) { os << label << value << std::endl; };
    auto measure = [&os](const char* label, double value) {
        os << label;
        write_measure(os, value);
        os << std::endl;
    };
    count("correct lemmas: ", result.correct_lemma);
    count("incorrect lemmas: ", result.incorrect_lemma);
    measure("accuracy: ", result.accuracy_lemma);
    count("correct lemmas and punctuation: ", result.correct_lemma_punctuation);
    count("incorrect lemmas and punctuation: ", result.incorrect_lemma_punctuation);
    measure("accuracy: ", result.accuracy_lemma_punctuation);
    count("correct pos: ", result.correct_pos);
    count("incorrect pos: ", result.incorrect_pos);
    measure("accuracy: ", result.accuracy_pos);
    return os;
}

}  // namespace quillan
