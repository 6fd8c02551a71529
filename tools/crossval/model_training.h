// One training run of the CRF trainer `crfsuite` (this project's program, found
// on PATH) for a cross-validation fold or a trial of the coefficient search.
#pragma once

#include <ostream>
#include <string>

namespace quillan {

// "crfsuite learn [SETTINGS ]-m MODEL TRAINING" with the model and training
// file names shell-quoted; `settings` (already shell words, such as
// "--set=c2=1") goes before "-m" when not empty.
std::string trainer_command(const std::string& model_filename, const std::string& training_filename,
                            const std::string& settings = "");

struct TrainingOutcome {
    bool trained = false;  // the trainer ended with status 0 and the model file is there
    std::string problem;   // why not, when not
};

// Deletes `model_filename` (so that a run that writes no model never leaves an
// older model in its place), writes "command: <command>" to `trace`, runs the
// command, writes its standard output and a line end to `trace`, and tells
// whether a model was made.
TrainingOutcome train_model(const std::string& command, const std::string& model_filename, std::ostream& trace);

}  // namespace quillan
