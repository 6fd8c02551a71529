// Stavelund: the regularisation coefficients c2 and c1 of the CRF trainer,
// searched for the engine's main model.
//
//   Stavelund -t TRAINING_FILE -i CONLL_FILE -o OUTPUT -s STATISTICS -e EVAL_PROGRAM -u TEMPORARY_DIRECTORY
//             [-l LANGUAGE] [-L LEXICON] [-v N]
//
// Every trial trains on TRAINING_FILE (CRF training lines, as Kandrith writes
// them), tags CONLL_FILE into OUTPUT and runs EVAL_PROGRAM OUTPUT, whose
// second output line begins with the accuracy. Exit status 0 after the
// search (and after -h); 10 when an option is missing, a named file does not
// exist or the language is not a language code; 1 when the search could not
// be done or scored no trial (a message on standard error says why).
#include <iostream>

#include "Stavelund.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

int run(int argc, char** argv) {
    using namespace quillan;
    Stavelund stavelund;
    StavelundParams params;
    install_error_handler();
    if (!read_cmd(params, argc, argv))
        return 0;
    if (!check_options(OptionRows{{OPTION_INPUT_FILENAME, params.input_filename},
                                  {OPTION_OUTPUT_FILENAME, params.output_filename},
                                  {OPTION_STATISTICS_OUTPUT_FILENAME, params.statistics_output_filename},
                                  {OPTION_EVAL_PROGRAM, params.eval_program},
                                  {OPTION_TEMPORARY_DIRECTORY, params.temp_directory},
                                  {OPTION_TRAINING_FILENAME, params.training_filename}}))
        return 10;
    // The language names the engine's configuration file.
    if (!params.language.empty() && !language_code_problem(params.language).empty()) {
        std::cerr << "Stavelund: " << language_code_problem(params.language) << std::endl;
        return 10;
    }
    if (!check_program({{},
                        {{OPTION_INPUT_FILENAME, params.input_filename},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_EVAL_PROGRAM, params.eval_program},
                         {OPTION_TEMPORARY_DIRECTORY, params.temp_directory},
                         {OPTION_TRAINING_FILENAME, params.training_filename}},
                        false}))
        return 10;
    return stavelund.optimize_hyperparameter(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
