#include <getopt.h>

#include <libconfig.h++>

#include <cstdlib>
#include <iostream>

#include "OstrivaneParams.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace quillan {

void print_ostrivane_usage() {
    std::cout << "./Ostrivane [-v <int>] [-h] -w <string> -l <string> -o <string> [-v <int>] \n"
                 "-d (--ldt_directory) ldt directory\n"
                 "-L (--lexicon) lexicon\n"
                 "-w (--marbleton_directory) marbleton directory\n"
                 "-o (--output_filename) lexicon filename\n"
                 "-O (--OANC_directory) oanc directory\n"
                 "-h (--help) calling the help\n"
                 "-t (--temporary_directory) director where to store temporary files\n"
                 "-v (--verbose) verbose output\n"
                 "Description: evaluate Marbleton classifier on ldt data\n";
    std::cout.flush();
}

}  // namespace quillan

bool read_cmd(quillan::OstrivaneParams& params, int argc, char** argv) {
    using namespace quillan;
    // The long names the usage shows are accepted beside those of the
    // option constants.
    static const option long_options[] = {
        {OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {OPTION_LEXICON_FILENAME.c_str(), required_argument, nullptr, 'L'},
        {OPTION_VERBOSE.c_str(), required_argument, nullptr, 'v'},
        {OPTION_AUTOCORRECT.c_str(), no_argument, nullptr, 'a'},
        {OPTION_TEMPORARY_DIRECTORY.c_str(), required_argument, nullptr, 't'},
        {OPTION_LDT_DIRECTORY.c_str(), required_argument, nullptr, 'd'},
        {"ldt_directory", required_argument, nullptr, 'd'},
        {OPTION_OANC_DIRECTORY.c_str(), required_argument, nullptr, 'O'},
        {"OANC_directory", required_argument, nullptr, 'O'},
        {"marbleton_directory", required_argument, nullptr, 'w'},
        {OPTION_OUTPUT_FILENAME.c_str(), required_argument, nullptr, 'o'},
        {OPTION_LANGUAGE.c_str(), required_argument, nullptr, 'l'},
        {nullptr, 0, nullptr, 0},
    };
    optind = 0;  // a fresh scan, also for a second call in one process
    int c;
    while ((c = getopt_long(argc, argv, "ad:i:l:L:w:o:O:v:ht:", long_options, nullptr)) != -1) {
        switch (c) {
        case 'a':
            params.autocorrect = true;
            break;
        case 'd':
            params.ldt_directory = optarg;
            break;
        case 'h':
            print_ostrivane_usage();
            return false;
        case 'l':
            params.language = optarg;
            break;
        case 'L':
            params.lexicon_filename = optarg;
            break;
        case 'o':
            params.output_filename = optarg;
            break;
        case 'O':
            params.oanc_directory = optarg;
            break;
        case 't':
            params.temporary_directory = optarg;
            break;
        case 'v':
            params.verbose = static_cast<int>(std::strtol(optarg, nullptr, 10));
            break;
        case 'w':
            params.marbleton_directory = optarg;
            break;
        default:
            break;  // -i, and what getopt_long has complained about
        }
    }
    return true;
}

bool read_config(quillan::OstrivaneParams& params, std::ostream& messages) {
    using namespace quillan;
    const std::string name = "quillan_" + params.language + ".cfg";
    std::string path;
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0' && file_exists(std::string(home) + "/." + name))
        path = std::string(home) + "/." + name;
    else if (file_exists(get_system_config_dir() + "/" + name))
        path = get_system_config_dir() + "/" + name;
    if (path.empty())
        return true;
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
    if (params.lexicon_filename.empty())
        config.lookupValue("quillan.lexicon_filename", params.lexicon_filename);
    return true;
}
