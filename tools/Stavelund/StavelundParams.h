// The settings of Stavelund, the search of the CRF trainer's regularisation
// coefficients, its command line, and the search walk itself.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace quillan {

const std::string OPTION_STATISTICS_OUTPUT_FILENAME = "statistics_output_filename";
const std::string OPTION_TEMPORARY_DIRECTORY = "temporary_directory";
const std::string OPTION_EVAL_PROGRAM = "eval_program";
const std::string OPTION_TRAINING_FILENAME = "training_filename";

struct StavelundParams {
    std::string input_filename;              // -i: the CoNLL file tagged and evaluated in every trial
    std::string output_filename;             // -o: receives the engine's output in every trial
    std::string statistics_output_filename;  // -s: one line per gain
    std::string eval_program;                // -e: the evaluation program
    std::string lexicon_filename;            // -L: only checked to exist
    std::string language;                    // -l: the engine's configuration file ("la" when not given);
                                             // the engine's language is "la" whatever it says
    std::string temp_directory;              // -u: the trained model and the engine's temporary files
    std::string training_filename;           // -t: the CRF training file every trial trains on
};

// The usage text, which -h prints.
std::string stavelund_usage();

// The accuracy in the evaluation program's standard output: the second line,
// trimmed, read as a decimal number (text that does not begin with one gives
// 0). An output of one line without a line end gives that line's number; one
// line with its line end, and an empty output, give 0.
double parse_accuracy_output(const std::string& output);

// What one trial of the search gave.
struct TrialOutcome {
    bool scored = false;   // false: the trial failed and must not be credited
    double accuracy = 0;
    std::string problem;   // why it failed
};

// Runs one trial: trains with coefficient c<coefficient> = value, tags and
// evaluates.
using TrialRunner = std::function<TrialOutcome(int coefficient, double value)>;

// The greedy walk over c<coefficient>: from `initial` upwards in steps of 1
// while each trial raises `best_accuracy` (strictly); after the first trial
// without gain it turns and goes on at 0, -1, -2, ... while each trial gains,
// ending at the first that does not. Every gain sets `best_value` and writes
// "best hyperparameter <coefficient>: <value> accuracy: <accuracy>" as one
// line to `statistics`, flushed at once. A failed trial is reported on
// `messages` and counts as no gain. Gives the number of trials scored.
int walk_coefficient(int coefficient, double initial, const TrialRunner& trial, std::ostream& statistics,
                     double& best_value, double& best_accuracy, std::ostream& messages);

}  // namespace quillan

// Parses the command line with read_command_line, starting afresh at argv[1]. False
// after -h (the usage is printed), true when the options are exhausted.
bool read_cmd(quillan::StavelundParams& params, int argc, char** argv);
