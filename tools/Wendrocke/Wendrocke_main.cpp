// Wendrocke: PL corpus XML copied without its sentence, word and punctuation tags.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Wendrocke.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::WendrockeParams;

bool read_cmd(WendrockeParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_INPUT_DIRECTORY.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_DIRECTORY.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "i:o:hv:", long_options, nullptr)) != -1) {
        switch (c) {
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
                std::cout << "./Wendrocke [-v <int>] [-h] -i <string> -o <string>\n"
                          << "-i (--input_filename) input filename\n"
                          << "-o (--output_filename) output filename\n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: extracts XML contents from the PL\n";
                return false;
            default:
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    WendrockeParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_DIRECTORY, params.input_filename},
                                {quillan::OPTION_OUTPUT_DIRECTORY, params.output_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_DIRECTORY, params.input_filename}, {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    quillan::install_error_handler();
    quillan::Wendrocke wendrocke;
    return wendrocke.extract_xml(params, std::cerr) ? 0 : 1;
}
