// Sempravel: co-occurrence statistics of Latin content words in a TEI corpus.
#include <iostream>
#include <string>

#include "Sempravel.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

using quillan::SempravelParams;

namespace {

// Shown for -h: read_cmd passes it as the last argument of read_command_line.
const char kUsage[] =
    "./Sempravel [-v <int>] [-h] -i <string> -o <string>\n"
    "-c (--num_files) number of files to read\n"
    "-i (--input_filename) input directory\n"
    "-L (--lexicon_filename) lexicon filename\n"
    "-m (--min_occurrence) threshold for word occurrences\n"
    "-M (--min_occurrence_pairs) threshold for word pair occurrences\n"
    "-o (--output_filename) output filename\n"
    "-v (--verbose) verbose output\n"
    "-x (--exclude_filename) exclude filename\n"
    "Description: counts co-occurring Latin content words (preposition-noun, "
    "adjective-noun, adverb-verb) and their association measures\n";

}  // namespace

// Ties each setting of the run to its option letter. A false return makes run end with status 0
// before a path is checked, which is how -h works without the other options.
bool read_cmd(SempravelParams& params, int argc, char* argv[]) {
    using namespace quillan;
    // Texts go through store and the three numbers (-m, -M, -c) through store_int. Both -o and -V
    // fill output_filename, so a change to one affects the other.
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_INPUT_FILENAME, store(params.input_directory)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE),  // accepted, no effect
                              value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename)),
                              value_option('x', OPTION_EXCLUDE_FILENAME, store(params.exclude_filename)),
                              value_option('m', OPTION_MIN_OCCURRENCE_WORDS, store_int(params.min_occurrence_words)),
                              value_option('M', OPTION_MIN_OCCURRENCE_WORD_PAIRS,
                                           store_int(params.min_occurrence_pairs)),
                              value_option('c', "", store_int(params.num_files)),
                              flag_option('l', ""),  // accepted, no effect
                              value_option('V', "", store(params.output_filename))},
                             kUsage);
}

namespace {

// The exit status tells the caller how far the run got: 0 after -h or a finished extraction, 10
// when the options or paths do not pass the check, 1 when the extraction itself reports failure.
int run(int argc, char** argv) {
    quillan::Sempravel sempravel;
    SempravelParams params;
    quillan::install_error_handler();
    if (!read_cmd(params, argc, argv))
        return 0;
    // The output path stands in the first list only. The second list holds the paths that are
    // read, and an output that is yet to be written has no place there.
    if (!quillan::check_program({{{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_OUTPUT_FILENAME, params.output_filename},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {quillan::OPTION_EXCLUDE_FILENAME, params.exclude_filename}},
                                 {{quillan::OPTION_INPUT_FILENAME, params.input_directory},
                                  {quillan::OPTION_LEXICON_FILENAME, params.lexicon_filename},
                                  {quillan::OPTION_EXCLUDE_FILENAME, params.exclude_filename}},
                                 false}))
        return 10;
    // Messages go to standard error, apart from whatever is printed on standard output.
    return sempravel.extract_cooccurrences(params, std::cerr) ? 0 : 1;
}

}  // namespace

// The status that run_program_main returns becomes the exit status of the process.
int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
