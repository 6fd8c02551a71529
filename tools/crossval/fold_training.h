// What both cross-validators do around each fold's model: read the corpus
// folder, start the training-set creator as the engine tags, and turn a fold's
// training material into the model the engine then tags with.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "crossval/CrossValidationParams.h"
#include "crossval/fold_tagger.h"

namespace quillan {

// The entry names of the corpus folder, in byte order. False, with the
// folder and the reason written to `messages`, when it cannot be read.
bool read_corpus_directory(const std::string& directory, std::vector<std::string>& names, std::ostream& messages);

// Sets `creator_params` from the run's configuration and from the features,
// selectors and mapping the engine tags with (the models must be trained on
// what the engine will compute), and starts `creator` on the engine's lexicon.
// False, with the reason written to `messages`, when the creator cannot start.
bool start_fold_creator(const CrossValidationParams& params, const FoldTagger& tagger,
                        KandrithParams& creator_params, Kandrith& creator, std::ostream& messages);

// Writes `training_file` from what `creator_params` names, trains `model`
// from it (the trainer's trace on standard output) and makes the engine tag
// with it. "" when all of that was done; otherwise why not.
std::string train_fold_model(Kandrith& creator, KandrithParams& creator_params, FoldTagger& tagger,
                             const std::string& training_file, const std::string& model);

}  // namespace quillan
