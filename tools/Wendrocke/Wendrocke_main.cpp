// Wendrocke: PL corpus XML copied without its sentence, word and punctuation tags.
#include <iostream>
#include <string>

#include "Wendrocke.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::WendrockeParams;

namespace {

const char kUsage[] =
    "./Wendrocke [-v <int>] [-h] -i <string> -o <string>\n"
    "-i (--input_filename) input filename\n"
    "-o (--output_filename) output filename\n"
    "-v (--verbose) verbose output\n"
    "Description: extracts XML contents from the PL\n";

}  // namespace

// Fills params from the command line. False means that -h printed the usage, which run() treats as
// a successful end.
bool read_cmd(WendrockeParams& params, int argc, char* argv[]) {
    using namespace quillan;
    // The store targets write directly into params, so it must outlive this call.
    return read_command_line(argc, argv,
                             {flag_option('h', OPTION_HELP),
                              value_option('i', OPTION_INPUT_DIRECTORY, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_DIRECTORY, store(params.output_filename)),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose))},
                             kUsage);
}

namespace {

// Gives 0 after -h or a complete run, 10 when the settings are refused and 1 when a copy failed.
int run(int argc, char** argv) {
    WendrockeParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // Both paths are in the first list and the input alone is also in the second; a refusal ends
    // the run before any copying starts.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_DIRECTORY, params.input_filename},
                                  {quillan::OPTION_OUTPUT_DIRECTORY, params.output_filename}},
                                 {{quillan::OPTION_INPUT_DIRECTORY, params.input_filename}}}))
        return 10;
    quillan::Wendrocke wendrocke;
    // One failed entry of a directory makes the status 1, even though the remaining entries are
    // still copied.
    return wendrocke.extract_xml(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
