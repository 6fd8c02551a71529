/*
 * Collects the evaluation's settings from the command line and from a configuration file. read_cmd
 * has to run first, because the language it stores decides which configuration file the caller
 * passes to read_config. read_config then fills in the lexicon name if it is still empty, so the
 * command line takes precedence.
 */
#include <iostream>

#include "OstrivaneParams.h"
#include "util/config_file.h"
#include "util/common_utils.h"
#include "util/options.h"

namespace quillan {

std::string ostrivane_usage() {
    return "./Ostrivane [-v <int>] [-h] -w <string> -l <string> -o <string> [-v <int>] \n"
           "-d (--ldt_directory) ldt directory\n"
           "-L (--lexicon) lexicon\n"
           "-w (--marbleton_directory) marbleton directory\n"
           "-o (--output_filename) lexicon filename\n"
           "-O (--OANC_directory) oanc directory\n"
           "-h (--help) calling the help\n"
           "-t (--temporary_directory) director where to store temporary files\n"
           "-v (--verbose) verbose output\n"
           "Description: evaluate Marbleton classifier on ldt data\n";
}

}  // namespace quillan

// Rows that share a letter store into the same field, so --eval_directory, --ldt_directory and -d
// are interchangeable. Fields whose option is absent keep the value they had on entry.
bool read_cmd(quillan::OstrivaneParams& params, int argc, char** argv) {
    using namespace quillan;
    // The long names the usage shows are accepted beside those of the
    // option constants; -i takes a value and changes nothing.
    return read_command_line(
        argc, argv,
        {flag_option('h', OPTION_HELP),
         value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename)),
         value_option('v', OPTION_VERBOSE, store_int(params.verbose)),
         flag_option('a', OPTION_AUTOCORRECT, store_true(params.autocorrect)),
         value_option('t', OPTION_TEMPORARY_DIRECTORY, store(params.temporary_directory)),
         value_option('d', OPTION_LDT_DIRECTORY, store(params.ldt_directory)),
         value_option('d', "ldt_directory", store(params.ldt_directory)),
         value_option('O', OPTION_OANC_DIRECTORY, store(params.oanc_directory)),
         value_option('O', "OANC_directory", store(params.oanc_directory)),
         value_option('w', "marbleton_directory", store(params.marbleton_directory)),
         value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
         value_option('l', OPTION_LANGUAGE, store(params.language)),
         value_option('i', "")},
        ostrivane_usage());
}

bool read_config(quillan::OstrivaneParams& params, const std::string& config_path, std::ostream& messages) {
    using namespace quillan;
    try {
        // The file is opened and parsed even when the lexicon name is already set, so an
        // unreadable or malformed file stops the run here, before the engine is started.
        const ConfigFile config(config_path);
        if (params.lexicon_filename.empty())
            config.lookup("quillan.lexicon_filename", params.lexicon_filename);
    } catch (const ConfigFileError& e) {
        messages << e.what() << '\n';
        return false;
    }
    return true;
}
