// Hesketil: plain text from the XML files of an LDT treebank directory.
#include <iostream>
#include <string>

#include "Hesketil.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const char kUsage[] =
    "./Hesketil [-v <int>] [-h] -i <string> -o <string> [-v <int>] \n"
    "-i (--input_directory) ldt dirctory\n"
    "-o (--output_directory) lexicon filename\n"
    "-h (--help) calling the help\n"
    "-v (--verbose) verbose output\n"
    "Description: extracts text form ldt xml files\n";

}  // namespace

// The options write straight into params; a false result makes run stop before any check or
// conversion.
bool read_cmd(HesketilParams& params, int argc, char* argv[]) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_INPUT_DIRECTORY, store(params.input_directory)),
                              value_option('o', OPTION_OUTPUT_DIRECTORY, store(params.output_directory)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE)},  // accepted, no effect
                             kUsage);
}

namespace {

// Status 0 also stands for a read_cmd that returned false and 10 for a failed check; extract_text
// is not reached in either case.
int run(int argc, char** argv) {
    HesketilParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // check_program takes two lists of rows, and both directories belong in both, so one table is
    // passed twice.
    const quillan::OptionRows named = {{quillan::OPTION_INPUT_DIRECTORY, params.input_directory},
                                       {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory}};
    if (!quillan::check_program({named, named}))
        return 10;
    Hesketil hesketil;
    // Status 1 can go with a partial result: if one of ten inputs is malformed, the run still goes
    // on to the others.
    return hesketil.extract_text(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
