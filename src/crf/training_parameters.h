// The settings of `crfsuite learn`, by the names its command line uses.
#pragma once

#include <string>
#include <vector>

namespace quillan::crf {

struct TrainingParameters {
    double c1 = 0.0;          // L1 coefficient; above 0 training uses OWL-QN
    double c2 = 1.0;          // L2 coefficient
    int max_iterations = 0;   // 0: no limit
    double epsilon = 1e-5;    // stop when |g| < epsilon · max(1, |w|)
    int period = 10;          // iterations over which the objective's improvement is measured (0: test off)
    double delta = 1e-5;      // stop when the objective improved by less than delta (relative) over `period`
    unsigned threads = 0;     // 0: one per core

    // Sets the parameter `name` from its text. Empty on success, otherwise a message
    // saying what is wrong (unknown name, not a number, negative value, ...).
    std::string set(const std::string& name, const std::string& value);

    // One line per parameter: name, default and meaning (for the program's help).
    static std::vector<std::string> describe();
};

}  // namespace quillan::crf
