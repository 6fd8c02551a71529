// Long option names shared by every program, and the required-option check.
//
// The constants have internal linkage on purpose: every file that includes
// this header gets its own copy, built before anything else of that file, so a
// static initialiser of the including file may use them without depending on
// the construction order of other translation units.
#pragma once

#include <string>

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

// Checks a table of {option name, value} rows ended by a row whose name is
// empty. Gives true when every value before that row is non-empty; otherwise
// prints "Option <name> is missing!" to standard error for the first empty
// value and gives false. Only an exactly empty value counts as missing.
bool check_options(std::string (*options)[2]);

// True when `language` may become part of a file name (configuration and log
// files are named after the language): one or more ASCII letters, digits,
// '_' and '-', so that it can neither leave its folder nor hide the file.
bool is_valid_language_code(const std::string& language);

}  // namespace quillan
