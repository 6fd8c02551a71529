// Sempravel: co-occurrence statistics of Latin content words in a TEI corpus.
#include <getopt.h>

#include <iostream>
#include <string>

#include "Sempravel.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

using quillan::SempravelParams;

bool read_cmd(SempravelParams& params, int argc, char* argv[]) {
    static const struct option long_options[] = {
        {quillan::OPTION_INPUT_FILENAME.c_str(), required_argument, nullptr, 'i'},
        {quillan::OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {quillan::OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {quillan::OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {quillan::OPTION_LEXICON_FILENAME.c_str(), required_argument, nullptr, 'L'},
        {quillan::OPTION_EXCLUDE_FILENAME.c_str(), required_argument, nullptr, 'x'},
        {quillan::OPTION_MIN_OCCURRENCE_WORDS.c_str(), required_argument, nullptr, 'm'},
        {quillan::OPTION_MIN_OCCURRENCE_WORD_PAIRS.c_str(), required_argument, nullptr, 'M'},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "c:i:o:lhv:L:V:x:m:M:", long_options, nullptr)) != -1) {
        switch (c) {
            case 'c':
                params.num_files = quillan::parse_int_saturating(optarg);
                break;
            case 'i':
                params.input_directory = optarg;
                break;
            case 'o':
            case 'V':
                params.output_filename = optarg;
                break;
            case 'L':
                params.lexicon_filename = optarg;
                break;
            case 'x':
                params.exclude_filename = optarg;
                break;
            case 'm':
                params.min_occurrence_words = quillan::parse_int_saturating(optarg);
                break;
            case 'M':
                params.min_occurrence_pairs = quillan::parse_int_saturating(optarg);
                break;
            case 'h':
                std::cout << "./Sempravel [-v <int>] [-h] -i <string> -o <string>\n"
                          << "-c (--num_files) number of files to read\n"
                          << "-i (--input_filename) input directory\n"
                          << "-L (--lexicon_filename) lexicon filename\n"
                          << "-m (--min_occurrence) threshold for word occurrences\n"
                          << "-M (--min_occurrence_pairs) threshold for word pair occurrences\n"
                          << "-o (--output_filename) output filename\n"
                          << "-v (--verbose) verbose output\n"
                          << "-x (--exclude_filename) exclude filename\n"
                          << "Description: counts co-occurring Latin content words (preposition-noun, "
                             "adjective-noun, adverb-verb) and their association measures\n";
                return false;
            default:  // -v, -l and unknown options
                break;
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    quillan::Sempravel sempravel;
    SempravelParams params;
    quillan::install_error_handler();
    if (!read_cmd(params, argc, argv))
        return 0;
    std::string options[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                {quillan::OPTION_EXCLUDE_FILENAME, params.exclude_filename},
                                {"", ""}};
    if (!quillan::check_options(options))
        return 10;
    std::string filenames[][2] = {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {quillan::OPTION_EXCLUDE_FILENAME, params.exclude_filename},
                                  {"", ""}};
    if (!quillan::check_filenames(filenames))
        return 10;
    return sempravel.extract_cooccurrences(params, std::cerr) ? 0 : 1;
}
