// Drevanth: k-fold cross-validation of the letter-sequence classifier over the
// word lists of a model index.
//
// Exit status: 0 on success and after -h; 10 when -x is missing or -n is not
// at least 1; 1 when the index, a word list or a fold file cannot be used, or
// -n asks for more partitions than there are words (a message says which).
#include <iostream>
#include <string>

#include "Drevanth.h"
#include "util/common_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const char kUsage[] =
    "./Drevanth [-v <int>] [-h] -d <string> -o <string> [-v <int>] \n"
    "-x (--xml_markov_filename) xml markov configuration filename\n"
    "-d (--cross_eval_directory) temporary evaluation directory\n"
    "-o (--output_filename) where to store the result \n"
    "-h (--help) calling the help\n"
    "-v (--verbose) verbose output\n"
    "Description: cross-evaluate the internal markov model\n"
    "-n <int> number of partitions and folds (required, at least 1)\n"
    "Each fold's n-gram files go to the -d directory (a private temporary one when -d is not\n"
    "given); the accuracy of every fold and class is printed.\n";

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::DrevanthParams& params) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('x', OPTION_MARKOV_XML_FILENAME, store(params.xml_markov_filename)),
                              value_option('d', OPTION_CROSS_VALIDATION_DIRECTORY, store(params.cross_eval_directory)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('i', ""),
                              value_option('n', "", store_int(params.num_partitions))},
                             kUsage);
}

namespace {

int run(int argc, char** argv) {
    quillan::DrevanthParams params;
    if (!read_cmd(argc, argv, params))
        return 0;
    if (!quillan::check_program({{{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}}, {}, false}))
        return 10;
    if (params.num_partitions < 1) {
        std::cerr << "Option " << quillan::OPTION_NUM_PARTITIONS << " (-n) must be at least 1!" << std::endl;
        return 10;
    }
    quillan::install_error_handler();
    return quillan::Drevanth().cross_validate(params, std::cout, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
