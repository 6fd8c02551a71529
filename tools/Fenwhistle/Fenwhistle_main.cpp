// Fenwhistle: plain text from a TEI file or a directory of TEI files.
#include <cstdlib>
#include <iostream>
#include <string>

#include "Fenwhistle.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::FenwhistleParams;

namespace {

const char kUsage[] =
    "./Fenwhistle [-v <int>] [-h] -i <string> -o <string>\n"
    "-i (--input_filename) input filename\n"
    "-I (--ignore_tags) tags for which the output should be suppressed\n"
    "-o (--output_filename) output filename\n"
    "-v (--verbose) verbose output\n"
    "Description: extracts plain text from a tei file\n";

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text, which ends the
// program successfully.
bool read_cmd(FenwhistleParams& params, int argc, char* argv[]) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {flag_option('h', OPTION_HELP),
                              value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('I', "", store(params.ignore_tags))},
                             kUsage);
}

namespace {

// Gives the exit status: 0 after the usage text or a complete conversion, 10 when a required path
// is missing or the input does not exist, and 1 when any file failed, even if others in the
// directory were converted.
int run(int argc, char** argv) {
    FenwhistleParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // The first group lists options that must be given, the second paths that must exist. The
    // output is only in the first, since it may not have been created yet.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_filename}}}))
        return 10;
    // Shows the option as typed; extract_text prints the set parsed from it, sorted and without
    // duplicates.
    std::cout << "ignore tags: " << params.ignore_tags << '\n';
    quillan::Fenwhistle fenwhistle;
    return fenwhistle.extract_text(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
