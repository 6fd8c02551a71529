// Lunmark: annotated TEI training corpora as word-form / part-of-speech lines.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Lunmark.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::LunmarkParams;

bool read_cmd(LunmarkParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_LEXICON_FILENAME.c_str(), required_argument, nullptr, 'L'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "hi:o:L:", long_options, nullptr)) != -1) {
        switch (c) {
            case 'i':
                params.input_directory = optarg;
                break;
            case 'o':
                params.output_filename = optarg;
                break;
            case 'L':
                params.lexicon_filename = optarg;
                break;
            case 'h':
                std::cout << "./Lunmark [-v <int>] [-h] -i <string> -o <string>\n"
                          << "-i (--input_filename) input filename\n"
                          << "-L (--lexicon_filename) lexicon filename\n"
                          << "-o (--output_filename) output filename\n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: converts the tagger format of the training data\n";
                return false;
            default:  // --verbose and unknown options
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    quillan::Lunmark lunmark;
    quillan::install_error_handler();
    LunmarkParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    return lunmark.convert_format(params, std::cerr) ? 0 : 1;
}
