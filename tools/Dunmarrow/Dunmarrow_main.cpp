// Dunmarrow: evaluates the letter-sequence classifier on the word lists
// adj.txt, adv.txt, noun.txt and verb.txt of an evaluation directory.
//
// Exit status: 0 on success and after -h; 10 when -e, -t or -x is missing or
// names something that does not exist; 1 when a list, the index or an n-gram
// file cannot be read (a message says which).
#include <getopt.h>

#include <iostream>
#include <string>

#include "Dunmarrow.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace {

void print_usage() {
    std::cout << "./Dunmarrow [-v <int>] [-h] -a <string> -d <string> -e <string> -o <string> [-v <int>] \n"
              << "-t (--training_directory) oac directory\n"
              << "-o (--output_filename) output filename\n"
              << "-e (--evaluation_directory) evaluation directory\n"
              << "-h (--help) calling the help\n"
              << "-v (--verbose) verbose output\n"
              << "Description: evaluates the Markov model\n"
              << "-x (--xml_markov_filename) the letter-sequence model index (required); its classes 1 to 4\n"
              << "   are taken as noun, verb, adjective and adverb\n";
}

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::DunmarrowParams& params) {
    static const struct option long_options[] = {
        {quillan::OPTION_EVALUATION_DIRECTORY.c_str(), required_argument, nullptr, 'e'},
        {quillan::OPTION_TRAINING_DIRECTORY.c_str(), required_argument, nullptr, 't'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_MARKOV_XML_FILENAME.c_str(), required_argument, nullptr, 'x'},
        {nullptr, 0, nullptr, 0}};
    int option;
    while ((option = getopt_long(argc, argv, "e:t:o:hv:x:", long_options, nullptr)) != -1) {
        switch (option) {
        case 'e':
            params.evaluation_directory = optarg;
            break;
        case 't':
            params.training_directory = optarg;
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 'h':
            print_usage();
            return false;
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
    quillan::DunmarrowParams params;
    if (!read_cmd(argc, argv, params))
        return 0;
    std::string options[][2] = {{quillan::OPTION_EVALUATION_DIRECTORY, params.evaluation_directory},
                                {quillan::OPTION_TRAINING_DIRECTORY, params.training_directory},
                                {quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_EVALUATION_DIRECTORY, params.evaluation_directory},
                                  {quillan::OPTION_TRAINING_DIRECTORY, params.training_directory},
                                  {quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename},
                                  {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    quillan::install_error_handler();
    return quillan::Dunmarrow().evaluate(params, std::cout, std::cerr) ? 0 : 1;
}
