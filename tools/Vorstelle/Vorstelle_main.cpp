// Vorstelle: sentence text and vocabulary for an outside n-gram counter.
//
//   Vorstelle -o TEXT -V VOCABULARY (-i TEI_FILE_OR_FOLDER [-l -L LEXICON] | -c CONLL_FILE) [-x EXCLUSIONS]
//
// Exit status 0 after the work or -h; 10 when -o or -V is missing, or both -i
// and -c (nothing to read); 1 when a file cannot be read or written (a message
// says which).
#include <iostream>
#include <string>

#include "Vorstelle.h"
#include "util/common_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::VorstelleParams;

namespace {

const char kSynopsis[] =
    "./Vorstelle [-v <int>] [-h] -i <string> -o <string>\n"
    "-c (--conll_input) conll input filename\n"
    "-i (--input_filename) input filename\n"
    "-l (--lemma_model) create a lemma model\n"
    "-L (--lexicon_filename) lexicon filename\n"
    "-o (--output_filename) output filename\n"
    "-v (--verbose) verbose output\n"
    "-V (--vocabulary_output_filename) vocabulary output filename\n"
    "Description: creates an SRILM language model\n";

}  // namespace

// False when -h printed the synopsis.
bool read_cmd(VorstelleParams& params, int argc, char** argv) {
    using namespace quillan;
    return read_command_line(
        argc, argv,
        {value_option('i', OPTION_INPUT_FILENAME, store(params.input_filename)),
         value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
         flag_option('l', OPTION_LEMMA, store_true(params.lemma)),
         value_option('V', OPTION_VOCABULARITY_OUTPUT_FILENAME, store(params.vocabulary_output_filename)),
         value_option('v', OPTION_VERBOSE),  // accepted, no effect
         flag_option('h', OPTION_HELP),
         value_option('L', "", store(params.lexicon_filename)),
         value_option('c', "", store(params.conll_input_filename)),
         value_option('x', "", store(params.exclusion_list_filename))},
        kSynopsis);
}

namespace {

int run(int argc, char** argv) {
    quillan::Vorstelle vorstelle;
    VorstelleParams params;
    quillan::install_error_handler();
    if (!read_cmd(params, argc, argv))
        return 0;
    if (!quillan::check_program({{{quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                  {quillan::OPTION_VOCABULARITY_OUTPUT_FILENAME, params.vocabulary_output_filename}},
                                 {},
                                 false}))
        return 10;
    if (params.input_filename.empty() && params.conll_input_filename.empty()) {
        std::cerr << "Vorstelle: no input is given: name a TEI file or folder (-i) or a CoNLL file (-c); "
                     "nothing is written"
                  << std::endl;
        return 10;
    }
    return vorstelle.create_model_data(params, std::cerr) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
