// Orbelline: one section of a word list drawn as a letter trie for Graphviz.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Orbelline.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

const std::string OPTION_SELECTOR = "selector";
const std::string OPTION_WEIGHT_FACTOR = "weight_factor";
const std::string OPTION_REVERSE = "reverse";

bool read_cmd(OrbellineParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {OPTION_SELECTOR.c_str(), required_argument, nullptr, 's'},
        {OPTION_WEIGHT_FACTOR.c_str(), required_argument, nullptr, 'f'},
        {OPTION_REVERSE.c_str(), no_argument, nullptr, 'r'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "F:f:i:o:s:v:hr", long_options, nullptr)) != -1) {
        switch (c) {
            case 'F':
                params.fraction_edges = quillan::convert_string_to_double(optarg);
                break;
            case 'f':
                params.weight_factor = quillan::convert_string_to_double(optarg);
                break;
            case 'i':
                params.input_filename = optarg;
                break;
            case 'o':
                params.output_filename = optarg;
                break;
            case 's':
                params.selector = optarg;
                break;
            case 'r':
                params.reverse = true;
                break;
            case 'h':
                std::cout << "./Orbelline  [-v <int>] [-h] -i <string> -o <string> -s <string> [-v <int>] \n"
                          << "-F (--fraction_edges) fraction of edges\n"
                          << "-f (--weight_factor) weight factor for the trie\n"
                          << "-i (--input_filename) input filename\n"
                          << "-o (--output_filename) output filename \n"
                          << "-r (--reverse) revert string before storing in the lexicon\n"
                          << "-s (--selector) selector \n"
                          << "-v (--verbose) verbose output\n"
                          << "Description: Calculate the trie \n";
                return false;
            default:  // -v and unknown options
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    OrbellineParams params;
    Orbelline orbelline;
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {"selection", params.selector},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_filename}, {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    return orbelline.calculate_trie(params, std::cerr) ? 0 : 1;
}
