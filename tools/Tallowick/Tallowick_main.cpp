// Tallowick: writes the letter n-gram file of every class of a letter-sequence
// model index (and, with -o, the model index that names them).
//
// Exit status: 0 on success and after -h; 10 when -x is missing; 1 when the
// index, a word list or an output file cannot be used (a message says which).
#include <iostream>
#include <string>

#include "Tallowick.h"
#include "util/common_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

// Adjacent literals join into one string without a separator, so each line must carry its own \n,
// and quotes inside the XML sample must stay escaped. read_cmd hands the whole text to
// read_command_line.
const char kUsage[] =
    "./Tallowick [-v <int>] [-h] -d <string> -o <string> [-v <int>] \n"
    "-a (--anthroponyms) list of anthroponyms\n"
    "-e (--eval_mode) exclude all entries from eval and export to eval_training filename\n"
    "-t (--toponyms) list of toponyms\n"
    "-i (--lexicon_input_directory) input directory for the lexicon\n"
    "-I (--ignore_list) list of entries to ignore\n"
    "-o (--output_filename) where to store the result \n"
    "-h (--help) calling the help\n"
    "-x (--xml_training_filename) xml file specifying input and output pathes\n"
    "-v (--verbose) verbose output\n"
    "Description: creates an ngram statistics from WordNet or a toponym/anthroponym file\n"
    "\n"
    "Usage: Tallowick -x <index> [-I <ignore list>] [-e] [-o <model index>]\n"
    "The index (XML) has one element per class below its root, in the order the classifier\n"
    "numbers the classes:\n"
    "  <markov><class name=\"NN\" source_filename=\"nn.txt\" dest_filename=\"nn.ngrams.xml\"\n"
    "                 filename=\"nn.ngrams.xml\"/> ... </markov>\n"
    "  source_filename   the class's words, one a line; with source_data_type=\"wordnet\" a\n"
    "                    WordNet data file. Blank lines and lines holding ^ or $ are skipped.\n"
    "  dest_filename     the letter n-gram file written for the class\n"
    "  filename          the n-gram file the classifier loads; with filename equal to\n"
    "                    dest_filename the index itself is the model index\n"
    "-o <model index>    also writes a copy of the index whose filename attributes name the\n"
    "                    n-gram files just written: the model index for the classifier\n"
    "-e                  evaluation mode: writes training_ignore_filename instead of\n"
    "                    dest_filename, and WordNet classes leave out the words of the\n"
    "                    eval_filename lists of their own class and the classes before it\n"
    "-I <ignore list>    words (one a line) that word-list classes leave out\n"
    "A relative file name of the index is taken from the working directory when the file is\n"
    "there, else from the index's folder (also for a file still to be written, when that folder\n"
    "holds the folder the name gives).\n";

}  // namespace

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::TallowickParams& params) {
    using namespace quillan;
    // Each value_option ties an option letter to one field of params. An option that is not given
    // leaves its field at the default of TallowickParams: 600 for verbose, false for eval_mode and
    // an empty string for the names. A new option needs an entry here, a field there and a line in
    // kUsage.
    return read_command_line(argc, argv,
                             {value_option('i', OPTION_LEXICON_INPUT_DIRECTORY, store(params.lexicon_input_directory)),
                              value_option('o', OPTION_NGRAM_OUTPUT_FILENAME, store(params.output_filename)),
                              flag_option('h', OPTION_HELP),
                              value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
                              value_option('x', OPTION_MARKOV_XML_FILENAME, store(params.xml_markov_filename)),
                              flag_option('e', "", store_true(params.eval_mode)),
                              value_option('I', "", store(params.ignore_list_filename))},
                             kUsage);
}

namespace {

// Turns each way the program can end into its exit status, in a fixed order: help first, then the
// required option, then the counting itself.
int run(int argc, char** argv) {
    quillan::TallowickParams params;
    // Tested before -x is demanded, so a call with -h alone ends with 0 and not with 10.
    if (!read_cmd(argc, argv, params))
        return 0;
    // Without -x the file name is still the empty string of TallowickParams. Returning here,
    // before a Tallowick exists, means that no index is read and no output is touched.
    if (!quillan::check_program({{{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}}, {}}))
        return 10;
    // The bool has to be turned round, since true means success but an exit status of 0 does.
    // Messages go to standard error, which keeps them apart from the counts that the export prints
    // to standard output.
    return quillan::Tallowick().count_ngrams_generic(params, std::cerr) ? 0 : 1;
}

}  // namespace

// run is passed as a function and not called here, so run_program_main decides how it is called,
// and what that returns becomes the exit status of the process.
int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
