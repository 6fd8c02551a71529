// Ressanbrook: per-part-of-speech word lists cut from a dictionary.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Ressanbrook.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

bool read_cmd(RessanbrookParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_DIRECTORY.c_str(), required_argument, nullptr, 'o'},
        {OPTION_SOURCE_LIST.c_str(), required_argument, nullptr, 's'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "i:l:o:hs:v:", long_options, nullptr)) != -1) {
        switch (c) {
            case 'i':
                params.input_filename = optarg;
                break;
            case 'l':
                params.language = optarg;
                break;
            case 'o':
                params.output_directory = optarg;
                break;
            case 's':
                params.sources = optarg;
                break;
            case 'v':
                params.verbose = quillan::parse_int_saturating(optarg);
                break;
            case 'h':
                std::cout << "./Ressanbrook [-v <int>] [-h] -i <string> -o <string>\n"
                          << "-i (--input_filename) input directory\n"
                          << "-l (--language) language\n"
                          << "-h (--help) display this help\n"
                          << "-o (--output_directory) output directory\n"
                          << "-s (--sources) sources which must show up\n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: extracts training data from a Latin dictionary\n";
                return false;
            default:
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    RessanbrookParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory},
                                {quillan::OPTION_LANGUAGE, params.language},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{OPTION_LEXICON_INPUT_FILENAMES, params.input_filename},
                                  {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory},
                                  {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    quillan::install_error_handler();
    Ressanbrook ressanbrook;
    return ressanbrook.extract_training_data(params, std::cerr) ? 0 : 1;
}
