// Tamvoris: cross-validation of the tagger over a CoNLL corpus already cut
// into ten folds. The input directory holds, for each fold k from 0 to 9, a
// training file and a test file told apart by their names
// ("<anything>_train<k>.<suffix>" and "<anything>_test<k>.<suffix>", see
// classify_fold_entry).
//
// Per fold the training-set creator (Kandrith) writes a CRF training file from
// the fold's training file, with the features, selectors and tag mapping the
// engine tags with; the project's `crfsuite learn` trains a model; the engine
// reopens its main model on it and tags the fold's test file on its CoNLL road.
// Nothing is scored. Files (T the temporary directory):
//
//   T/k_model.txt         the fold's CRF training file
//   T/k.model             the fold's model
//   T/<test>_eval.tei     the engine's CoNLL output for the fold's test file,
//                         <test> being the test file's name up to its last '.',
//                         so that every fold keeps its own output
//
// A fold without a training or test file, and a fold whose creator, training
// or model fails, is reported and skipped.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "crossval/CrossValidationParams.h"
#include "crossval/fold_tagger.h"

namespace quillan {

class Tamvoris {
public:
    Tamvoris();
    virtual ~Tamvoris();

    // The whole run with the tagging engine of the settings' language. False,
    // after messages, when anything was not done (the input directory cannot
    // be read, the engine or the creator cannot be set up, a fold was skipped
    // or failed).
    bool cross_validate(const TamvorisParams& params, std::ostream& messages = std::cerr);

    // The ten folds with a given tagger.
    bool run_folds(const TamvorisParams& params, FoldTagger& tagger, std::ostream& messages = std::cerr);

    void subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from, int to);
    void convert_list_to_string2(std::string& s, const std::vector<std::string>& list);
};

}  // namespace quillan
