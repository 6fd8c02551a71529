// Brisolde: k-fold cross-validation of the tagger over a directory of
// annotated TEI documents.
//
// Per fold the training-set creator (Kandrith) writes a CRF training file from
// the documents outside the fold, with the features, selectors and tag mapping
// the engine tags with; the project's `crfsuite learn` trains a model from it;
// the engine reopens its main model on it; and every document of the fold is
// turned into plain text (Fenwhistle), tagged into TEI and compared, file by
// file, with the gold document (the evaluation library). A fold whose creator,
// training or model fails is reported and scores nothing.
//
// Files of a run (T the temporary directory, i a fold number, base the
// document's base name, see RunFileNames):
//
//   T/folds.txt          "Fold i" and the paths of its test documents
//   T/i_model.txt        the fold's CRF training file
//   T/i.model            the fold's model
//   T/base.txt           a test document as plain text
//   T/base_eval.tei      the tagger's TEI for it
//   <error prefix>_pos.err, _lemma.err, _alignment.txt   the mismatches
//   <output file>        the report:
//
//     evaluation: correct lemmas: N       (the nine lines of EvaluationResult)
//     ...
//     <empty line>
//     confusion matrix: precision: P      (the lemma matrix)
//     recall: R
//     f_value: F
//     <empty line>
//     pos participle:
//     <output_f_measure of the participle-aware part-of-speech matrices>
//     pos:
//     <output_f_measure of the part-of-speech matrices>
//
// The outside Java evaluator (org.pellarund.Pellarund) runs after the folds
// only when a class path is given.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "crossval/CrossValidationParams.h"
#include "crossval/fold_tagger.h"

namespace quillan {

class Brisolde {
public:
    Brisolde();
    virtual ~Brisolde();

    // The whole run with the tagging engine of the settings' language (its
    // configuration file names every resource). False, after messages, when
    // anything was not done: the corpus directory cannot be read, the engine
    // or the creator cannot be set up, an output cannot be written, a fold
    // failed or a document could not be evaluated.
    bool validate(const BrisoldeParams& params, std::ostream& messages = std::cerr);

    // The folds and the report with a given tagger.
    bool run_folds(const BrisoldeParams& params, FoldTagger& tagger, std::ostream& messages = std::cerr);

    void subsequence(const std::vector<std::string>& source, std::vector<std::string>& target, int from, int to);
    void convert_list_to_string2(std::string& s, const std::vector<std::string>& list);
};

}  // namespace quillan
