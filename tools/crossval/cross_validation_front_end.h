// The command line, configuration file and order of checks that Brisolde and
// Tamvoris share. Each program's main hands over its own work method.
//
// Configuration: the language's file, found as the engine finds it
// (find_language_config, util/config_file.h), from which the string keys quillan.xml_markov_filename, quillan.lexicon_filename,
// quillan.crf_model_filename, quillan.pos_hierarchy_filename, quillan.basedir,
// quillan.pos_mapping, quillan.abbreviations_filename and quillan.rules_filename
// are read. The engine reads the same file for its own settings.
//
// Exit statuses: 0 after -h and after a run that did all its work; 10 when -l
// is missing or is not a language code, and when -i is missing (nothing to
// validate on); 1 when the configuration file is missing (naming the files
// looked for) or does not parse, when another required option is missing, and
// when the run failed somewhere (its messages say where).
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "CrossValidationParams.h"

namespace quillan {

const std::string OPTION_ERROR_PREFIX = "error_prefix";
const std::string OPTION_TEMPORARY_DIRECTORY = "temporary_directory";

enum class CrossValidator { brisolde, tamvoris };

// The program's name as the messages give it.
const char* cross_validator_name(CrossValidator program);

// The program's synopsis, which -h prints.
std::string cross_validation_synopsis(CrossValidator program);

// Prints the program's synopsis to standard output.
void print_cross_validation_synopsis(CrossValidator program);

// Parses the command line into `params` with read_command_line (parsing
// starts afresh at argv[1]). False after -h, which printed the synopsis; true when
// the options are exhausted. Unknown options draw getopt's own complaint and
// are otherwise ignored; -r and -L take an argument and change nothing.
bool read_cross_validation_cmd(CrossValidator program, CrossValidationParams& params, int argc, char** argv);

// Prints "reading config from: <path>" and reads the language's configuration
// file into `params`. False, with a message on `messages` naming the file
// (and the line where it does not parse), or the files looked for when none
// exists, when it cannot be read or parsed, and when `language` is not a
// language code; `params` is then unchanged.
bool read_cross_validation_config(CrossValidationParams& params, const std::string& language,
                                  std::ostream& messages);

// The whole front end: defaults, command line, language, configuration,
// required options, then `work` (true when it did everything). Gives the exit status.
int run_cross_validation_program(CrossValidator program, int argc, char** argv,
                                 const std::function<bool(const CrossValidationParams&)>& work,
                                 std::ostream& messages);

}  // namespace quillan
