// Caldroven: SVM training data and an attribute table from a CRF training file.
//
//   Caldroven -i TRAINING_FILE -o SVM_DATA -E ATTRIBUTE_TABLE [-v LEVEL]
//
// Exit status 0 after the work or -h; 10 when -i is missing (nothing to read);
// 1 when another option is missing, the input does not exist, or a file cannot
// be read or written (a message says which).
#include <iostream>
#include <string>

#include "Caldroven.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::CaldrovenParams;

namespace {

const char kSynopsis[] =
    "./Caldroven -i <string> -o <string> [-v] [-h]\n"
    "-E (--hash_output_filename) hash output filename\n"
    "-i (--input_filename) input filename\n"
    "-o (--output_filename) output filename\n"
    "-h (--help)\n"
    "-v (--loglevel) loglevel\n"
    "Description: turns the ADV and AP tokens of a CRF training file into LIBSVM training data "
    "and an attribute table\n";

}  // namespace

// False when -h printed the synopsis.
bool read_cmd(CaldrovenParams& params, int argc, char** argv) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('E', OPTION_HASH_OUTPUT_FILENAME, store(params.hash_output_filename)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', "", store_int(params.loglevel))},
                             kSynopsis);
}

namespace {

int run(int argc, char** argv) {
    CaldrovenParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // A run given nothing to read.
    if (!quillan::check_options(quillan::OptionRows{{quillan::OPTION_INPUT_FILENAME, params.input_filename}}))
        return 10;
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                  {quillan::OPTION_HASH_OUTPUT_FILENAME, params.hash_output_filename}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_filename}},
                                 false}))
        return 1;
    quillan::Caldroven caldroven;
    return caldroven.create_training_set(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
