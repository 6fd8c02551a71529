// Maximum-likelihood training of a linear-chain CRF with L-BFGS (L2 term) or OWL-QN
// (L1 term, c1 > 0), through liblbfgs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "crf/data_set.h"
#include "crf/model.h"
#include "crf/training_parameters.h"

namespace quillan::crf {

struct IterationReport {
    int iteration = 0;
    double objective = 0.0;     // with the L1 term when c1 > 0
    double weight_norm = 0.0;
    double gradient_norm = 0.0;
    int evaluations = 0;        // objective evaluations of this iteration's line search
    size_t nonzero_weights = 0; // weights (transitions included) that are not zero
    double seconds = 0.0;       // time of this iteration
};

struct TrainingResult {
    Model model;
    int iterations = 0;
    double objective = 0.0;
    double seconds = 0.0;
    int status = 0;             // liblbfgs's status code
    std::string status_text;    // what it means
    size_t threads = 1;
};

class LbfgsTrainer {
public:
    using ProgressHandler = std::function<void(const IterationReport&)>;

    // Trains on `data` and returns the model (state features whose weight ended at
    // exactly zero left out). A stop of the line search near the optimum still gives
    // the model of the last iteration, with the reason in status_text. Throws
    // std::invalid_argument for an empty data set and std::runtime_error when the
    // optimiser fails outright (out of memory, ...) or the objective or its
    // gradient is not finite at any point it is evaluated.
    static TrainingResult train(const DataSet& data, const TrainingParameters& params,
                                const ProgressHandler& progress = {});
};

// liblbfgs's status code in words.
std::string lbfgs_status_text(int status);

}  // namespace quillan::crf
