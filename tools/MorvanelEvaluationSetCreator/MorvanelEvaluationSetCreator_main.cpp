// MorvanelEvaluationSetCreator: draws the evaluation word list of every class
// of a letter-sequence model index.
//
// Settings come from $HOME/.tessivane.cfg (libconfig), then the command line.
// Exit status: 0 on success and after -h; 10 when -x is missing or does not
// exist; 1 when the configuration file does not parse, or a source or an
// evaluation list cannot be used (a message says which).
#include <getopt.h>

#include <iostream>
#include <string>

#include "MorvanelEvaluationSetCreator.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace {

void print_usage() {
    std::cout << "./MorvanelEvaluationSetCreator [-v <int>] [-h] -d <string> -i <string> -o <string> [-v <int>] \n"
              << "-w (--wordnet_directory) wordnet_directory\n"
              << "-n (--num_examples) number of examples per class (default: " << quillan::DEFAULT_NUMBER_EXAMPLES
              << ")\n"
              << "-o (--output_directory) directory where to store the results \n"
              << "-h (--help) calling the help\n"
              << "-x (--markov_xml_filename) markov xml filename\n"
              << "-v (--verbose) verbose output\n"
              << "Description: creates a training set for the morvanel\n"
              << "Each class of the -x index gets its eval_filename list: words of its source that no other\n"
              << "class's source holds.\n";
}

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
    static const struct option long_options[] = {
        {quillan::OPTION_WORDNET_DIRECTORY.c_str(), required_argument, nullptr, 'w'},
        {quillan::OPTION_OUTPUT_DIRECTORY.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_NUMBER_EXAMPLES.c_str(), required_argument, nullptr, 'n'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_MARKOV_XML_FILENAME.c_str(), required_argument, nullptr, 'x'},
        {nullptr, 0, nullptr, 0}};
    int option;
    while ((option = getopt_long(argc, argv, "hw:n:o:v:x:", long_options, nullptr)) != -1) {
        switch (option) {
        case 'h':
            print_usage();
            return false;
        case 'w':
            params.wordnet_directory = optarg;
            break;
        case 'n':
            params.number_examples = quillan::parse_int_saturating(optarg);
            break;
        case 'o':
            params.output_directory = optarg;
            break;
        case 'v':
            params.verbose = quillan::parse_int_saturating(optarg);
            break;
        case 'x':
            params.xml_markov_filename = optarg;
            break;
        default:
            break;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    quillan::MorvanelEvaluationSetCreatorParams params;
    try {
        read_config(params);
    } catch (const quillan::ConfigFileError& e) {
        std::cerr << "MorvanelEvaluationSetCreator: " << e.what() << std::endl;
        return 1;
    }
    if (!read_cmd(argc, argv, params))
        return 0;
    std::string options[][2] = {{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}, {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    if (!quillan::check_filenames(options))
        return 10;
    return quillan::MorvanelEvaluationSetCreator().create_evaluation_set_generic(params, std::cerr) ? 0 : 1;
}
