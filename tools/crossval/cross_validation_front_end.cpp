#include "cross_validation_front_end.h"

#include <getopt.h>

#include <libconfig.h++>

#include <iostream>
#include <vector>

#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace quillan {

const char* cross_validator_name(CrossValidator program) {
    return program == CrossValidator::brisolde ? "Brisolde" : "Tamvoris";
}

void print_cross_validation_synopsis(CrossValidator program) {
    if (program == CrossValidator::brisolde) {
        std::cout << "./Brisolde [-v] [-h] -l <string> -r <int>\n"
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
    } else {
        std::cout << "./Tamvoris [-v] [-h] -l <string> -r <int>\n"
                     "-i (--input_directory) input directory\n"
                     "-o (--output_filename) output filename\n"
                     "-t (--temporary_directory) temporary directory\n"
                     "-l (--language) language (english or Latin)\n"
                     "-v (--loglevel) loglevel\n"
                     "Description: do a cross-validation for the Tagger\n";
    }
    std::cout.flush();
}

bool read_cross_validation_cmd(CrossValidator program, CrossValidationParams& params, int argc, char** argv) {
    const bool brisolde = program == CrossValidator::brisolde;
    // The synopsis names a long form for every option; all of them are accepted.
    std::vector<option> long_options = {
        {OPTION_ERROR_PREFIX.c_str(), required_argument, nullptr, 'e'},
        {OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {OPTION_TEMPORARY_DIRECTORY.c_str(), required_argument, nullptr, 't'},
        {OPTION_INPUT_DIRECTORY.c_str(), required_argument, nullptr, 'i'},
        {OPTION_LANGUAGE.c_str(), required_argument, nullptr, 'l'},
        {"loglevel", required_argument, nullptr, 'v'},
    };
    if (brisolde) {
        long_options.push_back({"alignment_directory", required_argument, nullptr, 'A'});
        long_options.push_back({"java_classpath", required_argument, nullptr, 'C'});
        long_options.push_back({"folds", required_argument, nullptr, 'n'});
    }
    long_options.push_back({nullptr, 0, nullptr, 0});
    const char* short_options = brisolde ? "A:C:e:hi:l:n:o:t:v:r:L:" : "e:hi:l:o:t:v:r:L:";

    optind = 0;  // a fresh scan, also for a second call in one process
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options.data(), nullptr)) != -1) {
        switch (c) {
        case 'A':
            params.alignment_directory = optarg;
            break;
        case 'C':
            params.java_classpath = optarg;
            break;
        case 'e':
            params.error_prefix = optarg;
            break;
        case 'h':
            print_cross_validation_synopsis(program);
            return false;
        case 'i':
            params.input_directory = optarg;
            break;
        case 'l':
            params.language = optarg;
            break;
        case 'n':
            params.folds = parse_int_saturating(optarg);
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 't':
            params.temporary_directory = optarg;
            break;
        case 'v':
            params.loglevel = parse_int_saturating(optarg);
            break;
        default:
            break;  // -r, -L, and what getopt_long has complained about
        }
    }
    return true;
}

bool read_cross_validation_config(CrossValidationParams& params, const std::string& language,
                                  std::ostream& messages) {
    const std::string name = "quillan_" + language + ".cfg";
    const std::string path = get_config_path(name);
    std::cout << "reading config from: " << path << std::endl;
    if (path.empty()) {
        messages << "no configuration file " << name << " in the home directory or in " << get_system_config_dir()
                 << '\n';
        return false;
    }
    libconfig::Config config;
    try {
        config.readFile(path.c_str());
    } catch (const libconfig::ParseException& e) {
        messages << "configuration file " << path << ", line " << e.getLine() << ": " << e.getError() << '\n';
        return false;
    } catch (const libconfig::FileIOException&) {
        messages << "configuration file " << path << ": cannot be read\n";
        return false;
    }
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
        config.lookupValue(key.first, *key.second);
    return true;
}

int run_cross_validation_program(CrossValidator program, int argc, char** argv,
                                 const std::function<bool(const CrossValidationParams&)>& work,
                                 std::ostream& messages) {
    CrossValidationParams params;
    if (!read_cross_validation_cmd(program, params, argc, argv))
        return 0;
    if (params.language.empty()) {
        std::cerr << "option language is missing!" << std::endl;
        return 10;
    }
    // The language names the configuration file, the engine's and the
    // creator's log files.
    if (!is_valid_language_code(params.language)) {
        messages << cross_validator_name(program) << ": the language \"" << params.language
                 << "\" is not a language code (letters, digits, '_' and '-')\n";
        return 10;
    }
    if (!read_cross_validation_config(params, params.language, messages))
        return 1;
    std::string options[][2] = {{OPTION_INPUT_DIRECTORY, params.input_directory},
                                {OPTION_LANGUAGE, params.language},
                                {OPTION_TEMPORARY_DIRECTORY, params.temporary_directory},
                                {OPTION_OUTPUT_FILENAME, params.output_filename},
                                {OPTION_ERROR_PREFIX, params.error_prefix},
                                {"", ""}};
    if (!check_options(options))
        return 1;
    return work(params) ? 0 : 1;
}

}  // namespace quillan
