// Ostrivane: the tagger measured against a gold treebank in LDT XML.
//
//   Ostrivane -l LANGUAGE -d TREEBANK_DIRECTORY -o OUTPUT -t TEMPORARY_DIRECTORY
//             [-L LEXICON] [-a] [-w DIRECTORY] [-O DIRECTORY] [-v N]
//
// The engine takes its resources from the language's configuration file. The
// report goes to standard output; OUTPUT names the three error files. Exit
// status 0 after the evaluation (and after -h); 10 when an option, the
// treebank or the language's configuration file is missing (naming the files
// looked for), a named file does not exist or the language is not a language
// code; 1 when the evaluation could not be done (a message on standard error
// says why).
#include <iostream>

#include "Ostrivane.h"
#include "OstrivaneParams.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

int run(int argc, char** argv) {
    using namespace quillan;
    OstrivaneParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    if (!check_options(OptionRows{{OPTION_OUTPUT_FILENAME, params.output_filename}}))
        return 10;
    // The engine takes every resource from the language's configuration file,
    // so a run without one could not evaluate anything.
    const std::string bad_language = language_code_problem(params.language);
    if (!bad_language.empty()) {
        std::cerr << "Ostrivane: " << bad_language
                  << "; the engine's configuration file is named after the language (-l)" << std::endl;
        return 10;
    }
    const LanguageConfig config = find_language_config(params.language);
    if (!config.found()) {
        std::cerr << "Ostrivane: " << config.not_found_message() << std::endl;
        return 10;
    }
    if (!read_config(params, config.path, std::cerr))
        return 1;
    if (!check_program({{{OPTION_OUTPUT_FILENAME, params.output_filename},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory}},
                        {{OPTION_LDT_DIRECTORY, params.ldt_directory},
                         {"marbleton_directory", params.marbleton_directory},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory}}}))
        return 10;
    if (params.ldt_directory.empty()) {
        std::cerr << "Ostrivane: no treebank is given (-d): nothing to evaluate; nothing is written" << std::endl;
        return 10;
    }
    return Ostrivane().evaluate(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
