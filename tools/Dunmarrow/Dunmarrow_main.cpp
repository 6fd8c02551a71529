// Dunmarrow: evaluates the letter-sequence classifier on the word lists
// adj.txt, adv.txt, noun.txt and verb.txt of an evaluation directory.
//
// Exit status: 0 on success and after -h; 10 when -e, -t or -x is missing or
// names something that does not exist; 1 when a list, the index or an n-gram
// file cannot be read (a message says which).
#include <iostream>
#include <string>

#include "Dunmarrow.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const char kUsage[] =
    "./Dunmarrow [-v <int>] [-h] -a <string> -d <string> -e <string> -o <string> [-v <int>] \n"
    "-t (--training_directory) oac directory\n"
    "-o (--output_filename) output filename\n"
    "-e (--evaluation_directory) evaluation directory\n"
    "-h (--help) calling the help\n"
    "-v (--verbose) verbose output\n"
    "Description: evaluates the Markov model\n"
    "-x (--xml_markov_filename) the letter-sequence model index (required); its classes 1 to 4\n"
    "   are taken as noun, verb, adjective and adverb\n";

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::DunmarrowParams& params) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('e', OPTION_EVALUATION_DIRECTORY, store(params.evaluation_directory)),
                              value_option('t', OPTION_TRAINING_DIRECTORY, store(params.training_directory)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('x', OPTION_MARKOV_XML_FILENAME, store(params.xml_markov_filename))},
                             kUsage);
}

namespace {

int run(int argc, char** argv) {
    quillan::DunmarrowParams params;
    if (!read_cmd(argc, argv, params))
        return 0;
    const quillan::OptionRows named = {{quillan::OPTION_EVALUATION_DIRECTORY, params.evaluation_directory},
                                       {quillan::OPTION_TRAINING_DIRECTORY, params.training_directory},
                                       {quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}};
    if (!quillan::check_program({named, named}))
        return 10;
    return quillan::Dunmarrow().evaluate(params, std::cout, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
