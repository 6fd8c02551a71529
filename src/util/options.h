// Long option names shared by every program, the command-line reader that
// every program's read_cmd uses, and the required-option check.
//
// The constants have internal linkage on purpose: every file that includes
// this header gets its own copy, built before anything else of that file, so a
// static initialiser of the including file may use them without depending on
// the construction order of other translation units.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

const std::string OPTION_HELP = "help";
const std::string OPTION_VERBOSE = "verbose";
const std::string OPTION_DATABASE_NAME = "database_name";
const std::string OPTION_DATABASE_PASSWORD = "database_password";
const std::string OPTION_DATABASE_USERNAME = "database_username";
const std::string OPTION_DATABASE_HOSTNAME = "database_hostname";
const std::string OPTION_OUTPUT_FILENAME = "output_filename";
const std::string OPTION_LANGUAGE = "language";
const std::string OPTION_INPUT_FILENAME = "input_filename";
// Names a directory of rule files, although the constant says file name.
const std::string OPTION_RULE_FILENAME = "rule_directory";
const std::string OPTION_WORDNET_DIRECTORY = "wordnet_directory";
const std::string OPTION_WIKIPEDIA_STATISTICS_FILENAME = "wikipedia_statistics_filename";
const std::string OPTION_MARKOV_XML_FILENAME = "xml_markov_filename";
const std::string OPTION_INPUT_DIRECTORY = "input_directory";
const std::string OPTION_OUTPUT_DIRECTORY = "output_directory";
const std::string OPTION_CREATE_INDICES = "create_indices";
const std::string OPTION_USE_LEMMA_FEATURES = "use_lemma_features";
const std::string OPTION_USE_SKIP_GRAMS = "use_skip_grams";
const std::string OPTION_LEXICON_FILENAME = "lexicon_filename";
const std::string OPTION_LIBSVM_FILENAME = "libsvm_filename";
const std::string OPTION_JOINT_TAGGING = "joint_tagging";
const std::string OPTION_DISABLE_TRIE = "disable_trie";

// One option of a program's command line, as getopt_long reads it: its
// letter, its long name ("" for none), whether it takes a value, and what
// reading it does (nothing when `apply` is empty: the option is accepted and
// ignored). An option with `short_form` false is known by its long name only.
struct CommandOption {
    char letter = 0;
    std::string long_name;
    bool takes_value = false;
    std::function<void(const char* value)> apply;
    bool short_form = true;
};

// An option with a value, and a flag; `apply` receives the value (a flag's is null).
CommandOption value_option(char letter, const std::string& long_name,
                           std::function<void(const char* value)> apply = nullptr);
CommandOption flag_option(char letter, const std::string& long_name, std::function<void()> apply = nullptr);
// The same option without its letter on the command line (only --long_name).
CommandOption long_only(CommandOption option);

// What reading a value stores: the text; the number by parse_int_saturating;
// the number by convert_string_to_double; true for a flag.
std::function<void(const char*)> store(std::string& field);
std::function<void(const char*)> store_int(int& field);
std::function<void(const char*)> store_double(double& field);
std::function<void()> store_true(bool& field);

// Reads the command line with getopt_long over `options` (the short options
// in the order given, the long ones in the order given), from the first
// argument whatever an earlier call read. Every option read is applied in
// command-line order; an unknown option or a missing value draws getopt's own
// message on standard error and is passed over. The option 'h' prints
// `usage` to standard output and ends the reading: false then, true otherwise.
bool read_command_line(int argc, char** argv, const std::vector<CommandOption>& options, const std::string& usage);

// Checks a table of {option name, value} rows ended by a row whose name is
// empty. Gives true when every value before that row is non-empty; otherwise
// prints "Option <name> is missing!" to standard error for the first empty
// value and gives false. Only an exactly empty value counts as missing.
bool check_options(std::string (*options)[2]);

// {option name, value} rows, as a program's main lists them.
using OptionRows = std::vector<std::pair<std::string, std::string>>;
// The same check over rows, without the end row.
bool check_options(const OptionRows& options);

}  // namespace quillan
