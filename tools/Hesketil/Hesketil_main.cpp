// Hesketil: plain text from the XML files of an LDT treebank directory.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Hesketil.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

bool read_cmd(HesketilParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_DIRECTORY.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_DIRECTORY.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "i:o:v:h", long_options, nullptr)) != -1) {
        switch (c) {
            case 'i':
                params.input_directory = optarg;
                break;
            case 'o':
                params.output_directory = optarg;
                break;
            case 'h':
                std::cout << "./Hesketil [-v <int>] [-h] -i <string> -o <string> [-v <int>] \n"
                          << "-i (--input_directory) ldt dirctory\n"
                          << "-o (--output_directory) lexicon filename\n"
                          << "-h (--help) calling the help\n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: extracts text form ldt xml files\n";
                return false;
            default:  // -v and unknown options
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    HesketilParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_DIRECTORY, params.input_directory},
                                {quillan::OPTION_OUTPUT_DIRECTORY, params.output_directory},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    if (!quillan::check_filenames(options))
        return 10;
    quillan::install_error_handler();
    Hesketil hesketil;
    return hesketil.extract_text(params, std::cerr) ? 0 : 1;
}
