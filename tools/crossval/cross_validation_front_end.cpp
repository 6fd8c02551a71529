/*
 * Turns a command line and a language's configuration file into one parameter record and hands it
 * to the work function of the calling program. The steps depend on each other: the options give
 * the language, the language gives the configuration file, and the work starts only when the
 * required options are present. Each step that fails ends the run with its own exit status. The
 * program value decides which options are accepted and which name and synopsis are shown.
 */
#include "cross_validation_front_end.h"

#include <iostream>
#include <vector>

#include "util/config_file.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace quillan {

const char* cross_validator_name(CrossValidator program) {
    return program == CrossValidator::brisolde ? "Brisolde" : "Tamvoris";
}

std::string cross_validation_synopsis(CrossValidator program) {
    if (program == CrossValidator::brisolde)
        return "./Brisolde [-v] [-h] -l <string> -r <int>\n"
               "-A (--alignment_directory) some temporary directory where to store the alignments\n"
               "-C (--java_classpath) java classpath\n"
               "-e (--error_prefix) where to write error information\n"
               "-i (--input_directory) input directory\n"
               "-n (--folds) folds\n"
               "-o (--output_filename) output filename\n"
               "-t (--temporary_directory) temporary directory\n"
               "-l (--language) language (english or Latin)\n"
               "-v (--loglevel) loglevel\n"
               "Description: do a cross-validation for the Tagger\n";
    return "./Tamvoris [-v] [-h] -l <string> -r <int>\n"
           "-i (--input_directory) input directory\n"
           "-o (--output_filename) output filename\n"
           "-t (--temporary_directory) temporary directory\n"
           "-l (--language) language (english or Latin)\n"
           "-v (--loglevel) loglevel\n"
           "Description: do a cross-validation for the Tagger\n";
}

void print_cross_validation_synopsis(CrossValidator program) {
    std::cout << cross_validation_synopsis(program);
    std::cout.flush();
}

// Each option is tied to the field it fills, so parsing writes straight into the record, and a
// field whose option is absent keeps the value it had.
bool read_cross_validation_cmd(CrossValidator program, CrossValidationParams& params, int argc, char** argv) {
    // The synopsis names a long form for every option; all of them are
    // accepted. -r and -L take a value and change nothing.
    std::vector<CommandOption> options = {
        value_option('e', OPTION_ERROR_PREFIX, store(params.error_prefix)),
        flag_option('h', OPTION_HELP),
        value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
        value_option('t', OPTION_TEMPORARY_DIRECTORY, store(params.temporary_directory)),
        value_option('i', OPTION_INPUT_DIRECTORY, store(params.input_directory)),
        value_option('l', OPTION_LANGUAGE, store(params.language)),
        value_option('v', "loglevel", store_int(params.loglevel)),
    };
    // For Tamvoris these three are unknown options, so its record keeps the default of 10 folds
    // and an empty class path.
    if (program == CrossValidator::brisolde) {
        options.push_back(value_option('A', "alignment_directory", store(params.alignment_directory)));
        options.push_back(value_option('C', "java_classpath", store(params.java_classpath)));
        options.push_back(value_option('n', "folds", store_int(params.folds)));
    }
    // Without these entries the letters would draw a complaint as unknown options, and their
    // arguments would be left over as plain words.
    options.push_back(value_option('r', ""));
    options.push_back(value_option('L', ""));
    // The synopsis goes along because -h is answered during the parsing.
    return read_command_line(argc, argv, options, cross_validation_synopsis(program));
}

bool read_cross_validation_config(CrossValidationParams& params, const std::string& language,
                                  std::ostream& messages) {
    // Tested before the language is used to look for a file. The test is repeated here because
    // this function can be called without the front end below.
    const std::string bad_language = language_code_problem(language);
    if (!bad_language.empty()) {
        messages << bad_language << '\n';
        return false;
    }
    const LanguageConfig found = find_language_config(language);
    // Printed before the test for success, so the line also appears when no file was found.
    std::cout << "reading config from: " << found.path << std::endl;
    if (!found.found()) {
        messages << found.not_found_message() << '\n';
        return false;
    }
    try {
        // The file is opened and parsed before the first lookup, so one that cannot be parsed
        // leaves the record as it was.
        const ConfigFile config(found.path);
        // Pairs each key with the field it fills; a further string setting needs one more row and
        // no other change here.
        const std::pair<const char*, std::string*> keys[] = {
            {"quillan.xml_markov_filename", &params.xml_markov_filename},
            {"quillan.lexicon_filename", &params.lexicon_filename},
            {"quillan.crf_model_filename", &params.crf_model_filename},
            {"quillan.pos_hierarchy_filename", &params.pos_hierarchy_filename},
            {"quillan.basedir", &params.basedir},
            {"quillan.pos_mapping", &params.pos_mapping},
            {"quillan.abbreviations_filename", &params.abbreviations_filename},
            {"quillan.rules_filename", &params.rules_filename},
        };
        for (const auto& key : keys)
            config.lookup(key.first, *key.second);
    } catch (const ConfigFileError& e) {
        messages << e.what() << '\n';
        return false;
    }
    return true;
}

int run_cross_validation_program(CrossValidator program, int argc, char** argv,
                                 const std::function<bool(const CrossValidationParams&)>& work,
                                 std::ostream& messages) {
    CrossValidationParams params;
    // False means that -h was answered, which is a success and not an error, hence status 0.
    if (!read_cross_validation_cmd(program, params, argc, argv))
        return 0;
    // The record has no default language, and without one no configuration file can be chosen.
    if (params.language.empty()) {
        std::cerr << "option language is missing!" << std::endl;
        return 10;
    }
    // The language names the configuration file, the engine's and the
    // creator's log files.
    const std::string bad_language = language_code_problem(params.language);
    // Reading the configuration would refuse the same code, but with status 1. Testing it first
    // gives 10, the status for a wrong call, and puts the program's name in front of the message.
    if (!bad_language.empty()) {
        messages << cross_validator_name(program) << ": " << bad_language << '\n';
        return 10;
    }
    // The reader has already written its message, so only the status is left to give.
    if (!read_cross_validation_config(params, params.language, messages))
        return 1;
    // A run given nothing to validate on.
    if (!check_options(OptionRows{{OPTION_INPUT_DIRECTORY, params.input_directory}}))
        return 10;
    // The input directory was checked alone above because its absence gives 10, while a missing
    // value among the others gives 1.
    std::string options[][2] = {{OPTION_INPUT_DIRECTORY, params.input_directory},
                                {OPTION_LANGUAGE, params.language},
                                {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory},
                                {OPTION_OUTPUT_FILENAME, params.output_filename},
                                {OPTION_ERROR_PREFIX, params.error_prefix},
                                {"", ""}};
    if (!check_options(options))
        return 1;
    // The work function reports its own failures; its result is only turned into an exit status
    // here.
    return work(params) ? 0 : 1;
}

}  // namespace quillan
