// Ostrivane: the tagger measured against a gold treebank in LDT XML.
//
//   Ostrivane -o OUTPUT -t TEMPORARY_DIRECTORY [-d TREEBANK_DIRECTORY] [-l LANGUAGE]
//             [-L LEXICON] [-a] [-w DIRECTORY] [-O DIRECTORY] [-v N]
//
// The engine takes its resources from the language's configuration file. The
// report goes to standard output; OUTPUT names the three error files. Exit
// status 0 after the evaluation (and after -h); 10 when an option is missing,
// a named file does not exist or the language is not a language code; 1 when
// the evaluation could not be done (a message on standard error says why).
#include <iostream>

#include "Ostrivane.h"
#include "OstrivaneParams.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

int run(int argc, char** argv) {
    using namespace quillan;
    OstrivaneParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // The language names the configuration files.
    if (!params.language.empty() && !is_valid_language_code(params.language)) {
        std::cerr << "Ostrivane: the language \"" << params.language
                  << "\" is not a language code (letters, digits, '_' and '-')" << std::endl;
        return 10;
    }
    if (!read_config(params, std::cerr))
        return 1;
    if (!check_program({{{OPTION_OUTPUT_FILENAME, params.output_filename},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory}},
                        {{OPTION_LDT_DIRECTORY, params.ldt_directory},
                         {"marbleton_directory", params.marbleton_directory},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory}}}))
        return 10;
    return Ostrivane().evaluate(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
