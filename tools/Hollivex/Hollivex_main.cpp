// Hollivex: the JSON token list of a text, in the engine's JSON request format.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Hollivex.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::HollivexParams;

// Empty, so "-a" has no long form.
const std::string OPTION_ABBREVIATION_LEXICON_FILENAME = "";

bool read_cmd(HollivexParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_LEXICON_FILENAME.c_str(), required_argument, nullptr, 'L'},
        {quillan::OPTION_LANGUAGE.c_str(), required_argument, nullptr, 'l'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "a:hi:L:l:o:", long_options, nullptr)) != -1) {
        switch (c) {
            case 'a':
                params.abbreviation_lexicon_filename = optarg;
                break;
            case 'i':
                params.input_filename = optarg;
                break;
            case 'o':
                params.output_filename = optarg;
                break;
            case 'L':
                params.lexicon_filename = optarg;
                break;
            case 'l':
                params.language = optarg;
                break;
            case 'h':
                std::cout << "./Hollivex [-v <int>] [-h] -i <string> -o <string>[-v <int>]\n"
                          << "-a (--abbreviation_lexicon_filename) lexicon filename for abbreviations\n"
                          << "-i (--input_filename) input filename\n"
                          << "-l (--language) language\n"
                          << "-L (--lexicon_filenmame) lexicon filename\n"
                          << "-o (--output_filename) output filename\n"
                          << "Description: creates a json representation of the data\n";
                return false;
            default:
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    HollivexParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {"abbreviation_lexicon_filename", params.abbreviation_lexicon_filename},
                                  {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    quillan::install_error_handler();
    quillan::Hollivex hollivex;
    return hollivex.create_json(params, std::cerr) ? 0 : 1;
}
