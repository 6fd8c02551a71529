// Lunmark: annotated TEI training corpora as word-form / part-of-speech lines.
#include <iostream>
#include <string>

#include "Lunmark.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::LunmarkParams;

namespace {

const char kUsage[] =
    "./Lunmark [-v <int>] [-h] -i <string> -o <string>\n"
    "-i (--input_filename) input filename\n"
    "-L (--lexicon_filename) lexicon filename\n"
    "-o (--output_filename) output filename\n"
    "-v (--verbose) verbose output\n"
    "Description: converts the tagger format of the training data\n";

}  // namespace

// Fills params from the command line; false when -h asked for the usage text. An option that is
// not given leaves its field empty, which the later steps read as "not named".
bool read_cmd(LunmarkParams& params, int argc, char* argv[]) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_INPUT_FILENAME, store(params.input_directory)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              flag_option('h', OPTION_HELP),
                              // Only --verbose, accepted with no effect: "-v" is no option here.
                              long_only(value_option('v', OPTION_VERBOSE)),
                              value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename))},
                             kUsage);
}

namespace {

// Parses, checks and converts, stopping at the first step that fails. The exit status is 0 for
// success and for help, 10 when the option check fails and 1 when the conversion does.
int run(int argc, char** argv) {
    quillan::Lunmark lunmark;
    quillan::install_error_handler();
    LunmarkParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // The lexicon appears only in the second group because it may be left out; convert_format then
    // runs with an empty id table.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename}},
                                 false}))
        return 10;
    // Status 1 does not mean that no output exists: when one corpus file fails, the others are
    // still written.
    return lunmark.convert_format(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
