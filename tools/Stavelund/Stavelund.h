// Stavelund: the search of the CRF trainer's two regularisation coefficients,
// c2 and then c1, for the engine's main model.
//
// Each trial trains a model on the CRF training file with
// `crfsuite learn --set=c<n>=<value>` (the project's trainer, found on PATH),
// loads it into the engine, tags the CoNLL file into the output file and runs
// the evaluation program on the output; the second line of what the program
// prints begins with the accuracy. The walk (walk_coefficient) climbs from c2
// = 1 while the accuracy rises, then tries 0, -1, ...; the c1 search starts
// at 0 against the best accuracy the c2 search reached. Every gain is one
// line of the statistics file:
//
//   best hyperparameter <n>: <value> accuracy: <accuracy>
//
// A trial whose training fails, whose model does not open, whose tagging
// throws, or whose evaluation program cannot run or ends with a status other
// than 0 is reported and credited nothing.
#pragma once

#include <iostream>
#include <string>

#include "StavelundParams.h"

namespace quillan {

class Quillan;
struct QuillanParams;

class Stavelund {
public:
    Stavelund();
    virtual ~Stavelund();

    // The whole search. False, after a message, when the engine's
    // configuration does not parse, the engine reports a start-up problem
    // other than its model (the search stops there), an output cannot be
    // written or would replace an input, or no trial at all was scored.
    bool optimize_hyperparameter(const StavelundParams& params, std::ostream& messages = std::cerr);

    // The search of c<hyper_parameter> from `initial_hyperval` with the
    // engine; `first_time` says whether the engine still has to be loaded (it
    // is loaded in the first trial whose training succeeds, and set to false
    // then). `best_accuracy` is shared by both searches. Gives the number of
    // trials scored.
    int search_hyperparameter(Quillan& engine, QuillanParams tagger_params, const std::string& eval_program,
                              const std::string& training_filename, int hyper_parameter, bool& first_time,
                              double initial_hyperval, std::ostream& os, double& best_hyperval,
                              double& best_accuracy, std::ostream& messages = std::cerr);
};

}  // namespace quillan
