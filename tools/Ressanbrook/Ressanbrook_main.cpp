// Ressanbrook: per-part-of-speech word lists cut from a dictionary.
#include <iostream>
#include <string>

#include "Ressanbrook.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const char kUsage[] =
    "./Ressanbrook [-v <int>] [-h] -i <string> -o <string>\n"
    "-i (--input_filename) input directory\n"
    "-l (--language) language\n"
    "-h (--help) display this help\n"
    "-o (--output_directory) output directory\n"
    "-s (--sources) sources which must show up\n"
    "-v (--verbose) verbose output\n"
    "Description: extracts training data from a Latin dictionary\n";

}  // namespace

// Ties each value option to one field of params, which the caller passes in with its defaults. The
// result tells the caller whether to go on with the run.
bool read_cmd(RessanbrookParams& params, int argc, char* argv[]) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {flag_option('h', OPTION_HELP),
                              value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_DIRECTORY, store(params.output_directory)),
                              value_option('s', OPTION_SOURCE_LIST, store(params.sources)),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('l', "", store(params.language))},
                             kUsage);
}

namespace {

// Turns the outcome into the exit status: 0 when read_cmd ends the run or the extraction succeeds,
// 10 when the parameter check fails, 1 when the extraction returns false.
int run(int argc, char** argv) {
    RessanbrookParams params;
    // Nothing has been checked or written at this point, so stopping here leaves the output
    // directory untouched.
    if (!read_cmd(params, argc, argv))
        return 0;
    // The check comes before the extraction and has its own status, so a calling script can tell
    // rejected parameters from a failed run.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory},
                                  {quillan::OPTION_LANGUAGE, params.language}},
                                 {{OPTION_LEXICON_INPUT_FILENAMES, params.input_filename},
                                  {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory}}}))
        return 10;
    Ressanbrook ressanbrook;
    // Status 1 does not mean that nothing was written: lists other than the failed one may be
    // complete.
    return ressanbrook.extract_training_data(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
