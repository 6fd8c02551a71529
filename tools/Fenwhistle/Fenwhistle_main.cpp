// Fenwhistle: plain text from a TEI file or a directory of TEI files.
#include <getopt.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "Fenwhistle.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::FenwhistleParams;

bool read_cmd(FenwhistleParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "I:i:o:hv:", long_options, nullptr)) != -1) {
        switch (c) {
            case 'I':
                params.ignore_tags = optarg;
                break;
            case 'i':
                params.input_filename = optarg;
                break;
            case 'o':
                params.output_filename = optarg;
                break;
            case 'v':
                params.verbose = quillan::parse_int_saturating(optarg);
                break;
            case 'h':
                std::cout << "./Fenwhistle [-v <int>] [-h] -i <string> -o <string>\n"
                          << "-i (--input_filename) input filename\n"
                          << "-I (--ignore_tags) tags for which the output should be suppressed\n"
                          << "-o (--output_filename) output filename\n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: extracts plain text from a tei file\n";
                return false;
            default:
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    FenwhistleParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename}, {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    quillan::install_error_handler();
    std::cout << "ignore tags: " << params.ignore_tags << '\n';
    quillan::Fenwhistle fenwhistle;
    return fenwhistle.extract_text(params, std::cerr) ? 0 : 1;
}
