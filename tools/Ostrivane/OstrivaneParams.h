// The settings of Ostrivane, the evaluation of the tagger against a gold
// treebank in LDT XML, and its command line and configuration file.
#pragma once

#include <ostream>
#include <string>

namespace quillan {

const std::string OPTION_LDT_DIRECTORY = "eval_directory";
const std::string OPTION_OANC_DIRECTORY = "oanc_directory";
const std::string OPTION_AUTOCORRECT = "autocorrect";
const std::string OPTION_TEMPORARY_DIRECTORY = "temporary_directory";

struct OstrivaneParams {
    std::string ldt_directory;        // -d: the gold treebank (every *.xml file of the tree)
    std::string marbleton_directory;  // -w: only checked to exist
    std::string output_filename;      // -o: names the three error files (see error_file_base)
    std::string lexicon_filename;     // -L, else quillan.lexicon_filename: only checked
    std::string oanc_directory;       // -O: accepted, not used
    std::string language;             // -l: the configuration files (this program's and the engine's)
    int verbose = 600;                // -v: not used
    bool autocorrect = false;         // -a: handed to the treebank reader and the comparison
    std::string temporary_directory;  // -t: holds text_files/ and tagged_files/
};

// The usage text, which -h prints.
std::string ostrivane_usage();

}  // namespace quillan

// Parses the command line with read_command_line, starting afresh at argv[1]. False
// after -h (the usage is printed), true when the options are exhausted.
// Unknown options draw getopt's complaint and are otherwise ignored.
bool read_cmd(quillan::OstrivaneParams& params, int argc, char** argv);

// Fills `lexicon_filename` from quillan.lexicon_filename of the configuration
// file `config_path` (the language's, find_language_config in
// util/config_file.h) when the command line left it empty. False, with a
// message naming the file (and line), when the file cannot be read or does not
// parse.
bool read_config(quillan::OstrivaneParams& params, const std::string& config_path, std::ostream& messages);
