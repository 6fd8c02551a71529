// Orbelline: one section of a word list drawn as a letter trie for Graphviz.
#include <iostream>
#include <string>

#include "Orbelline.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

// Long option names that this tool defines for itself; the other named ones used below come from
// the quillan namespace.
const std::string OPTION_SELECTOR = "selector";
const std::string OPTION_WEIGHT_FACTOR = "weight_factor";
const std::string OPTION_REVERSE = "reverse";

namespace {

const char kUsage[] =
    "./Orbelline  [-v <int>] [-h] -i <string> -o <string> -s <string> [-v <int>] \n"
    "-F (--fraction_edges) fraction of edges\n"
    "-f (--weight_factor) weight factor for the trie\n"
    "-i (--input_filename) input filename\n"
    "-o (--output_filename) output filename \n"
    "-r (--reverse) revert string before storing in the lexicon\n"
    "-s (--selector) selector \n"
    "-v (--verbose) verbose output\n"
    "Description: Calculate the trie \n";

}  // namespace

// Each row ties a short and a long option name to an action that writes straight into params, so
// an option that is not given leaves the field's default in place. False means that -h was given
// and the caller should stop without an error.
bool read_cmd(OrbellineParams& params, int argc, char* argv[]) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {flag_option('h', OPTION_HELP),
                              value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('s', OPTION_SELECTOR, store(params.selector)),
                              value_option('f', OPTION_WEIGHT_FACTOR, store_double(params.weight_factor)),
                              flag_option('r', OPTION_REVERSE, store_true(params.reverse)),
                              value_option('F', "", store_double(params.fraction_edges)),
                              value_option('v', "")},  // accepted, no effect
                             kUsage);
}

namespace {

// Yields the exit status: 0 after -h or a written graph, 10 when the settings do not pass the
// check, 1 when calculate_trie has reported a failure.
int run(int argc, char** argv) {
    OrbellineParams params;
    Orbelline orbelline;
    if (!read_cmd(params, argc, argv))
        return 0;
    // The first list holds the settings that must be given, the second the paths that must exist.
    // The output file is in the first list alone, since the run is what creates it.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                  {"selection", params.selector}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_filename}},
                                 false}))
        return 10;
    return orbelline.calculate_trie(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
