// Drevanth: k-fold cross-validation of the letter-sequence classifier over the
// word lists of a model index.
//
// Exit status: 0 on success and after -h; 10 when -x is missing or -n is not
// at least 1; 1 when the index, a word list or a fold file cannot be used (a
// message says which).
#include <getopt.h>

#include <iostream>
#include <string>

#include "Drevanth.h"
#include "util/common_utils.h"
#include "util/options.h"

namespace {

void print_usage() {
    std::cout << "./Drevanth [-v <int>] [-h] -d <string> -o <string> [-v <int>] \n"
              << "-x (--xml_markov_filename) xml markov configuration filename\n"
              << "-d (--cross_eval_directory) temporary evaluation directory\n"
              << "-o (--output_filename) where to store the result \n"
              << "-h (--help) calling the help\n"
              << "-v (--verbose) verbose output\n"
              << "Description: cross-evaluate the internal markov model\n"
              << "-n <int> number of partitions and folds (required, at least 1)\n"
              << "Each fold's n-gram files go to the -d directory (a private temporary one when -d is not\n"
              << "given); the accuracy of every fold and class is printed.\n";
}

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::DrevanthParams& params) {
    static const struct option long_options[] = {
        {quillan::OPTION_MARKOV_XML_FILENAME.c_str(), required_argument, nullptr, 'x'},
        {quillan::OPTION_CROSS_VALIDATION_DIRECTORY.c_str(), required_argument, nullptr, 'd'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {nullptr, 0, nullptr, 0}};
    int option;
    while ((option = getopt_long(argc, argv, "hd:i:o:v:x:n:", long_options, nullptr)) != -1) {
        switch (option) {
        case 'h':
            print_usage();
            return false;
        case 'd':
            params.cross_eval_directory = optarg;
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 'v':
            params.verbose = quillan::parse_int_saturating(optarg);
            break;
        case 'x':
            params.xml_markov_filename = optarg;
            break;
        case 'n':
            params.num_partitions = quillan::parse_int_saturating(optarg);
            break;
        default:
            break;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    quillan::DrevanthParams params;
    if (!read_cmd(argc, argv, params))
        return 0;
    std::string options[][2] = {{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}, {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    if (params.num_partitions < 1) {
        std::cerr << "Option " << quillan::OPTION_NUM_PARTITIONS << " (-n) must be at least 1!" << std::endl;
        return 10;
    }
    quillan::install_error_handler();
    return quillan::Drevanth().cross_validate(params, std::cout, std::cerr) ? 0 : 1;
}
