// Hollivex: the JSON token list of a text, in the engine's JSON request format.
#include <iostream>
#include <string>

#include "Hollivex.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::HollivexParams;

namespace {

const char kUsage[] =
    "./Hollivex [-v <int>] [-h] -i <string> -o <string>[-v <int>]\n"
    "-a (--abbreviation_lexicon_filename) lexicon filename for abbreviations\n"
    "-i (--input_filename) input filename\n"
    "-l (--language) language\n"
    "-L (--lexicon_filenmame) lexicon filename\n"
    "-o (--output_filename) output filename\n"
    "Description: creates a json representation of the data\n";

}  // namespace

// An option that is not given leaves its field empty, as HollivexParams starts out; create_json
// then works without that lexicon or abbreviation list, and an empty language selects the generic
// lexicon format.
bool read_cmd(HollivexParams& params, int argc, char* argv[]) {
    using namespace quillan;
    // "-L" and "-l" differ only in case: the first takes the lexicon file, the second the
    // language.
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename)),
                              value_option('l', OPTION_LANGUAGE, store(params.language)),
                              flag_option('h', OPTION_HELP),
                              // "-a" has no long form.
                              value_option('a', "", store(params.abbreviation_lexicon_filename))},
                             kUsage);
}

namespace {

// Returns 0 for a written file and also when read_cmd returns false, 10 when check_program refuses
// the options, and 1 when create_json fails.
int run(int argc, char** argv) {
    HollivexParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    // The lists differ: the first pairs the text with the output, the second holds the three files
    // that are read. A further input file would also have to join the list in create_json that
    // protects inputs from being overwritten.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {"abbreviation_lexicon_filename", params.abbreviation_lexicon_filename}}}))
        return 10;
    quillan::Hollivex hollivex;
    // On failure create_json has the error stream for its message, so only the status is set here.
    return hollivex.create_json(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
