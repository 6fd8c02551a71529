#include "PelmoraParams.h"

#include <getopt.h>

#include <libconfig.h++>

#include <cstdint>
#include <iostream>
#include <stdexcept>

#include "engine/engine_names.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::PelmoraParams;

namespace {

void print_usage() {
    std::cout << "./pelmora [-v] [-h] -l <string> -r <int>\n"
              << "-g (--ngram_model_filename) filename of the ngram model for the ocr/spelling correction\n"
              << "-G (--ngram_model_lexicon) filename of the lexicon for the ngram model\n"
              << "-C (--ngram_count) threshold that specifies how many results to use\n"
              << "-i (--ip) internet address for socket\n"
              << "-l (--language) language of the input texts\n"
              << "-N (--ocr_model_file_align) model file alignment\n"
              << "-s (--ocr_model_segment) model file segmentation\n"
              << "-O (--ocr_program) ocr program\n"
              << "-v verbose output\n"
              << "-r (--port) port to access the socket\n"
              << "Description: tags a document over a socket-connection" << std::endl;
}

}  // namespace

bool read_cmd(PelmoraParams& params, int argc, char** argv) {
    using namespace quillan;
    // -i and -r have only their short forms (their long names are empty).
    const option long_options[] = {
        {OPTION_HELP.c_str(), no_argument, nullptr, 'h'},
        {OPTION_OCR_PROGRAM_DIRECTORY.c_str(), required_argument, nullptr, 'p'},
        {OPTION_OCR_MODEL_FILE_ALIGN.c_str(), required_argument, nullptr, 'N'},
        {OPTION_OCR_MODEL_FILE_SEG.c_str(), required_argument, nullptr, 's'},
        {OPTION_NGRAM_MODEL_FILENAME.c_str(), required_argument, nullptr, 'g'},
        {OPTION_NGRAM_MODEL_LEXICON.c_str(), required_argument, nullptr, 'G'},
        {OPTION_NGRAM_MODEL_COUNT.c_str(), required_argument, nullptr, 'C'},
        {nullptr, 0, nullptr, 0},
    };
    optind = 0;  // a fresh scan, also when called twice in one process
    int c;
    while ((c = getopt_long(argc, argv, "C:g:G:hi:l:r:L:N:O:s:T:v:", long_options, nullptr)) != -1) {
        switch (c) {
        case 'C':
            params.num_alternatives = parse_int_saturating(optarg);
            break;
        case 'g':
            params.ngram_model_filename = optarg;
            break;
        case 'G':
            params.ngram_model_lexicon_filename = optarg;
            break;
        case 'h':
            print_usage();
            return false;
        case 'i':
            params.internet_address = optarg;
            break;
        case 'l':
            params.language = optarg;
            break;
        case 'r':
            params.port_number = parse_int_saturating(optarg);
            break;
        case 'N':
            params.ocr_model_file_align = optarg;
            break;
        case 'O':
        case 'p':  // --ocr_program_directory is -O's long form
            params.ocr_program_directory = optarg;
            break;
        case 's':
            params.ocr_model_file_segment = optarg;
            break;
        case 'v':
            params.loglevel = parse_int_saturating(optarg);
            break;
        default:  // -L, -T (accepted, no effect) and unknown options
            break;
        }
    }
    return true;
}

void read_config(PelmoraParams& params, const std::string& language) {
    const std::string name = "quillan_" + quillan::engine_detail::safe_file_name_part(language) + ".cfg";
    const std::string path = quillan::get_config_path(name);
    std::cout << "reading config from: " << path << std::endl;
    if (path.empty())
        throw std::runtime_error("configuration file " + name + " not found (looked for $HOME/." + name + " and " +
                                 quillan::get_system_config_dir() + "/" + name + ")");
    libconfig::Config config;
    config.setAutoConvert(true);
    try {
        config.readFile(path.c_str());
    } catch (const libconfig::ParseException& e) {
        throw std::runtime_error("configuration file " + path + ", line " + std::to_string(e.getLine()) + ": " +
                                 e.getError());
    } catch (const libconfig::FileIOException&) {
        throw std::runtime_error("cannot read configuration file " + path);
    }
    config.lookupValue("pelmora.port_number", params.port_number);
    if (params.internet_address.empty())
        config.lookupValue("pelmora.internet_address", params.internet_address);
    long long max_request_bytes = params.max_request_bytes;
    if (config.lookupValue("pelmora.max_request_bytes", max_request_bytes))
        params.max_request_bytes = max_request_bytes;
    config.lookupValue("pelmora.request_deadline_seconds", params.request_deadline_seconds);
}
