// Vorstelle: sentence text and vocabulary for an outside n-gram counter.
//
//   Vorstelle -o TEXT -V VOCABULARY (-i TEI_FILE_OR_FOLDER [-l -L LEXICON] | -c CONLL_FILE) [-x EXCLUSIONS]
//
// Exit status 0 after the work or -h; 10 when -o or -V is missing; 1 when a
// file cannot be read or written (a message says which).
#include <getopt.h>

#include <iostream>
#include <string>

#include "Vorstelle.h"
#include "util/common_utils.h"
#include "util/options.h"

using quillan::VorstelleParams;

namespace {

void print_synopsis() {
    std::cout << "./Vorstelle [-v <int>] [-h] -i <string> -o <string>\n"
                 "-c (--conll_input) conll input filename\n"
                 "-i (--input_filename) input filename\n"
                 "-l (--lemma_model) create a lemma model\n"
                 "-L (--lexicon_filename) lexicon filename\n"
                 "-o (--output_filename) output filename\n"
                 "-v (--verbose) verbose output\n"
                 "-V (--vocabulary_output_filename) vocabulary output filename\n"
                 "Description: creates an SRILM language model\n";
}

}  // namespace

// False when -h printed the synopsis.
bool read_cmd(VorstelleParams& params, int argc, char** argv) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_LEMMA.c_str(), no_argument, nullptr, 'l'},
        {quillan::OPTION_VOCABULARITY_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'V'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "hi:o:lV:v:L:c:x:", long_options, nullptr)) != -1) {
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
        case 'l':
            params.lemma = true;
            break;
        case 'V':
            params.vocabulary_output_filename = optarg;
            break;
        case 'L':
            params.lexicon_filename = optarg;
            break;
        case 'c':
            params.conll_input_filename = optarg;
            break;
        case 'x':
            params.exclusion_list_filename = optarg;
            break;
        default:
            break;  // -v is accepted and ignored; getopt_long has reported anything unknown
        }
    }
    return true;
}

int main(int argc, char** argv) {
    quillan::Vorstelle vorstelle;
    VorstelleParams params;
    quillan::install_error_handler();
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {quillan::OPTION_VOCABULARITY_OUTPUT_FILENAME, params.vocabulary_output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    return vorstelle.create_model_data(params, std::cerr) ? 0 : 1;
}
