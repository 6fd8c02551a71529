// MorvanelEvaluationSetCreator: draws the evaluation word list of every class
// of a letter-sequence model index.
//
// Settings come from $HOME/.tessivane.cfg (libconfig), then the command line.
// Exit status: 0 on success and after -h; 10 when -x is missing or does not
// exist; 1 when the configuration file does not parse, or a source or an
// evaluation list cannot be used (a message says which).
#include <iostream>
#include <string>

#include "MorvanelEvaluationSetCreator.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const std::string kUsage =
    "./MorvanelEvaluationSetCreator [-v <int>] [-h] -d <string> -i <string> -o <string> [-v <int>] \n"
    "-w (--wordnet_directory) wordnet_directory\n"
    "-n (--num_examples) number of examples per class (default: " +
    std::to_string(quillan::DEFAULT_NUMBER_EXAMPLES) +
    ")\n"
    "-o (--output_directory) directory where to store the results \n"
    "-h (--help) calling the help\n"
    "-x (--markov_xml_filename) markov xml filename\n"
    "-v (--verbose) verbose output\n"
    "Description: creates a training set for the morvanel\n"
    "Each class of the -x index gets its eval_filename list: words of its source that no other\n"
    "class's source holds.\n";

}  // namespace

// Overlays "general.wordnet_directory" of $HOME/.tessivane.cfg onto `params`.
// Throws quillan::ConfigFileError when the file does not parse.
void read_config(quillan::MorvanelEvaluationSetCreatorParams& params) {
    const auto config =
        quillan::read_home_config_file("/.tessivane.cfg", quillan::MorvanelEvaluationSetCreator::m_main_cat);
    if (config)
        config->lookup("general.wordnet_directory", params.wordnet_directory);
}

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::MorvanelEvaluationSetCreatorParams& params) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('w', OPTION_WORDNET_DIRECTORY, store(params.wordnet_directory)),
                              value_option('o', OPTION_OUTPUT_DIRECTORY, store(params.output_directory)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('n', OPTION_NUMBER_EXAMPLES, store_int(params.number_examples)),
                              // A second long name of -o.
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_directory)),
                              value_option('x', OPTION_MARKOV_XML_FILENAME, store(params.xml_markov_filename))},
                             kUsage);
}

namespace {

int run(int argc, char** argv) {
    quillan::MorvanelEvaluationSetCreatorParams params;
    try {
        read_config(params);
    } catch (const quillan::ConfigFileError& e) {
        std::cerr << "MorvanelEvaluationSetCreator: " << e.what() << std::endl;
        return 1;
    }
    if (!read_cmd(argc, argv, params))
        return 0;
    const quillan::OptionRows index = {{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}};
    if (!quillan::check_program({index, index, false}))
        return 10;
    return quillan::MorvanelEvaluationSetCreator().create_evaluation_set_generic(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
