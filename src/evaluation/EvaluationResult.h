// The overall counts and accuracies of one evaluation run of lemmas and parts
// of speech against gold annotation. The comparison (token_comparison.h) only
// adds to the counts; calc_accuracy derives the accuracies.
#pragma once

#include <iosfwd>

namespace quillan {

struct EvaluationResult {
    int correct_lemma = 0;                 // punctuation tokens left out
    int incorrect_lemma = 0;               // punctuation tokens left out
    int correct_pos = 0;
    int incorrect_pos = 0;
    int correct_lemma_punctuation = 0;     // punctuation tokens included
    int incorrect_lemma_punctuation = 0;   // punctuation tokens included
    double accuracy_lemma = 0;
    double accuracy_lemma_punctuation = 0;
    double accuracy_pos = 0;

    // Each accuracy is right / (right + wrong); NaN when nothing was counted.
    void calc_accuracy();
};

// Nine lines, the stream flushed after each: "correct lemmas: ",
// "incorrect lemmas: ", "accuracy: ", "correct lemmas and punctuation: ",
// "incorrect lemmas and punctuation: ", "accuracy: ", "correct pos: ",
// "incorrect pos: ", "accuracy: ", each with its value. Prints the stored
// accuracies (NaN as "n/a") and computes nothing.
std::ostream& operator<<(std::ostream& os, const EvaluationResult& result);

}  // namespace quillan
