// Morvanel: classifies a lemma by its letters with the letter-sequence model
// (mode 0), or prints every class's score threshold (mode 1).
//
// Settings come from the defaults, then $HOME/.tessivane.cfg (libconfig), then
// the command line. Exit status: 0 on success and after -h; 10 when -x is
// missing or a named directory does not exist; 1 when the configuration file
// does not parse or the model cannot be loaded (a message says which file).
#include <exception>
#include <iostream>
#include <string>

#include "letterseq/Morvanel.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

const char kUsage[] =
    "./Morvanel [-v <int>] [-h] -i <string> -l <string> -m <int> [-M] -o <string> [-v <int>] \n"
    "-a (--adjective_threshold) threshold for adjective\n"
    "-A (--adverb threshold) threshold for adverbs\n"
    "-i (--wordnet_directory) wordnet directory\n"
    "-l (--input_lemma) input lemma\n"
    "-m (--mode) mode\n"
    "-M (--multiclass) multiclass\n"
    "-n (--ngrams_directory) where are the ngrams statistic files\n"
    "-o (--output_filename) where to store the result \n"
    "-h (--help) calling the help\n"
    "-u (--use_thresholds) use thresholds\n"
    "-v (--verbose) verbose output\n"
    "-V (--verb_threshold) threshold for verbs\n"
    "-N (--noun_threshold) threshold for nouns\n"
    "-x (--markov_xml_filename) markov xml training filename\n"
    "Description: classifies lemmas using their letter sequences\n";

}  // namespace

// Overlays the keys of $HOME/.tessivane.cfg onto `params`; a missing key or
// file changes nothing. Throws quillan::ConfigFileError when the file does not parse.
void read_config(quillan::MorvanelParams& params) {
    const auto config = quillan::read_home_config_file("/.tessivane.cfg", quillan::Morvanel::m_main_cat);
    if (!config)
        return;
    config->lookup("general.wordnet_directory", params.wordnet_directory);
    config->lookup("ngrams.directory", params.ngrams_directory);
    config->lookup("ngrams.adj_threshold", params.adjective_threshold);
    config->lookup("ngrams.adv_threshold", params.adverb_threshold);
    config->lookup("ngrams.verb_threshold", params.verb_threshold);
    config->lookup("ngrams.noun_threshold", params.noun_threshold);
}

// Fills `params` from the command line; false when -h asked for the usage text.
bool read_cmd(int argc, char** argv, quillan::MorvanelParams& params) {
    using namespace quillan;
    return read_command_line(argc, argv,
                             {value_option('A', OPTION_ADVERB_THRESHOLD, store_double(params.adverb_threshold)),
                              value_option('a', OPTION_ADJECTIVE_THRESHOLD, store_double(params.adjective_threshold)),
                              value_option('i', OPTION_WORDNET_DIRECTORY, store(params.wordnet_directory)),
                              value_option('n', OPTION_NGRAMS_DIRECTORY, store(params.ngrams_directory)),
                              value_option('N', OPTION_NOUN_THRESHOLD, store_double(params.noun_threshold)),
                              flag_option('h', OPTION_HELP),
                              value_option('l', OPTION_INPUT_LEMMA, store(params.input_lemma)),
                              value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
                              value_option('m', OPTION_MODE, store_int(params.mode)),
                              flag_option('M', OPTION_MULTICLASS, store_true(params.multiclass)),
                              flag_option('u', OPTION_USE_THRESHOLDS, store_true(params.use_thresholds)),
                              value_option('v', OPTION_VERBOSE, store_int(params.loglevel)),
                              value_option('V', OPTION_VERB_THRESHOLD, store_double(params.verb_threshold)),
                              value_option('x', "", store(params.xml_training_filename))},
                             kUsage);
}

namespace {

int run(int argc, char** argv) {
    quillan::MorvanelParams params;
    try {
        read_config(params);
    } catch (const quillan::ConfigFileError& e) {
        std::cerr << "Morvanel: " << e.what() << std::endl;
        return 1;
    }
    if (!read_cmd(argc, argv, params))
        return 0;
    std::cout << "wordnet directory: " << params.wordnet_directory << std::endl;
    std::cout << "input lemma: " << params.input_lemma << std::endl;

    if (!quillan::check_program({{{quillan::OPTION_MARKOV_XML_FILENAME, params.xml_training_filename}},
                                 {{quillan::OPTION_WORDNET_DIRECTORY, params.wordnet_directory},
                                  {quillan::OPTION_NGRAMS_DIRECTORY, params.ngrams_directory}}}))
        return 10;

    try {
        quillan::Morvanel morvanel;
        morvanel.classify(params);
    } catch (const std::exception& e) {
        std::cerr << "Morvanel: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
