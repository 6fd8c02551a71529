// Caldroven: SVM training data and an attribute table from a CRF training file.
//
//   Caldroven -i TRAINING_FILE -o SVM_DATA -E ATTRIBUTE_TABLE [-v LEVEL]
//
// Exit status 0 after the work or -h; 1 when an option is missing, the input
// does not exist, or a file cannot be read or written (a message says which).
#include <getopt.h>

#include <iostream>
#include <string>

#include "Caldroven.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::CaldrovenParams;

namespace {

void print_synopsis() {
    std::cout << "./Caldroven -i <string> -o <string> [-v] [-h]\n"
                 "-E (--hash_output_filename) hash output filename\n"
                 "-i (--input_filename) input filename\n"
                 "-o (--output_filename) output filename\n"
                 "-h (--help)\n"
                 "-v (--loglevel) loglevel\n"
                 "Description: turns the ADV and AP tokens of a CRF training file into LIBSVM training data "
                 "and an attribute table\n";
}

}  // namespace

// False when -h printed the synopsis.
bool read_cmd(CaldrovenParams& params, int argc, char** argv) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_HASH_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'E'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "hi:o:E:v:", long_options, nullptr)) != -1) {
        switch (c) {
        case 'h':
            print_synopsis();
            return false;
        case 'i':
            params.input_filename = optarg;
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 'E':
            params.hash_output_filename = optarg;
            break;
        case 'v':
            params.loglevel = quillan::parse_int_saturating(optarg);
            break;
        default:
            break;  // getopt_long has said what it did not understand
        }
    }
    return true;
}

int main(int argc, char** argv) {
    CaldrovenParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {quillan::OPTION_HASH_OUTPUT_FILENAME, params.hash_output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 1;
    std::string files[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename}, {"", ""}};
    if (!quillan::check_filenames(files))
        return 1;
    quillan::Caldroven caldroven;
    return caldroven.create_training_set(params, std::cerr) ? 0 : 1;
}
