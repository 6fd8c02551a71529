#include "PelmoraParams.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "util/config_file.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using quillan::PelmoraParams;

namespace {

const char kUsage[] =
    "./pelmora [-v] [-h] -l <string> -r <int>\n"
    "-g (--ngram_model_filename) filename of the ngram model for the ocr/spelling correction\n"
    "-G (--ngram_model_lexicon) filename of the lexicon for the ngram model\n"
    "-C (--ngram_count) threshold that specifies how many results to use\n"
    "-i (--ip) internet address for socket\n"
    "-l (--language) language of the input texts\n"
    "-N (--ocr_model_file_align) model file alignment\n"
    "-s (--ocr_model_segment) model file segmentation\n"
    "-O (--ocr_program) ocr program\n"
    "-v verbose output\n"
    "-r (--port) port to access the socket (pelmora.port_number of the configuration file, when set, wins)\n"
    "Description: tags a document over a socket-connection\n";

}  // namespace

bool read_cmd(PelmoraParams& params, int argc, char** argv) {
    using namespace quillan;
    // -i, -r and -l have only their short forms; --ocr_program_directory is
    // -O's long form, with no letter of its own. -L and -T take a value and
    // change nothing.
    return read_command_line(
        argc, argv,
        {flag_option('h', OPTION_HELP),
         long_only(value_option('p', OPTION_OCR_PROGRAM_DIRECTORY, store(params.ocr_program_directory))),
         value_option('N', OPTION_OCR_MODEL_FILE_ALIGN, store(params.ocr_model_file_align)),
         value_option('s', OPTION_OCR_MODEL_FILE_SEG, store(params.ocr_model_file_segment)),
         value_option('g', OPTION_NGRAM_MODEL_FILENAME, store(params.ngram_model_filename)),
         value_option('G', OPTION_NGRAM_MODEL_LEXICON, store(params.ngram_model_lexicon_filename)),
         value_option('C', OPTION_NGRAM_MODEL_COUNT, store_int(params.num_alternatives)),
         value_option('i', OPTION_INTERNET_ADDRESS, store(params.internet_address)),
         value_option('l', "", store(params.language)),
         value_option('r', OPTION_PORT,
                      [&params, port = store_int(params.port_number)](const char* value) {
                          params.port_option = value;
                          port(value);
                      }),
         value_option('L', ""),
         value_option('O', "", store(params.ocr_program_directory)),
         value_option('T', ""),
         value_option('v', "", store_int(params.loglevel))},
        kUsage);
}

void read_config(PelmoraParams& params, const std::string& language) {
    // The file the engine reads too.
    const quillan::LanguageConfig found = quillan::find_language_config(language);
    const std::string& path = found.path;
    if (!found.found())
        throw std::runtime_error(found.not_found_message());
    std::cout << "reading config from: " << path << std::endl;
    params.config_path = path;
    std::unique_ptr<quillan::ConfigFile> file;
    try {
        file = std::make_unique<quillan::ConfigFile>(path);
    } catch (const quillan::ConfigFileError& e) {
        if (e.reason() == quillan::ConfigFileError::Reason::unreadable)
            throw std::runtime_error("cannot read configuration file " + path);
        throw;
    }
    const quillan::ConfigFile& config = *file;
    params.port_from_config = config.lookup("pelmora.port_number", params.port_number);
    if (params.internet_address.empty())
        config.lookup("pelmora.internet_address", params.internet_address);
    long long max_request_bytes = params.max_request_bytes;
    if (config.lookup("pelmora.max_request_bytes", max_request_bytes))
        params.max_request_bytes = max_request_bytes;
    config.lookup("pelmora.request_deadline_seconds", params.request_deadline_seconds);
    // Read whole, so that a number too large for an int is refused by the
    // settings check rather than passed over.
    long long max_connections = params.max_connections;
    if (config.lookup("pelmora.max_connections", max_connections))
        params.max_connections = max_connections;
}

std::string quillan::check_port_option(const PelmoraParams& params) {
    if (params.port_option.empty())
        return "";
    // -r reads as the other numbers of the command line do (the leading
    // digits), so "abc" is 0; a port out of range is refused even when the
    // configuration file names another.
    const std::string& text = params.port_option;
    std::string digits;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        digits += text[i];
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        digits = "0";
    if (digits.size() <= 5 && std::stol(digits) >= 1 && std::stol(digits) <= 65535)
        return "";
    return "port " + digits + " is outside 1-65535 (option -r " + text + ")";
}

std::string quillan::listening_message(const PelmoraParams& params) {
    std::string message = "pelmora: serving on " + params.internet_address + " port " +
                          std::to_string(params.port_number) + " once the engine has loaded";
    // The file wins over -r: said, so that nobody waits on the port asked for.
    if (!params.port_option.empty() && params.port_from_config && check_port_option(params).empty() &&
        std::stol(params.port_option) != params.port_number)
        message += "\npelmora: option -r " + params.port_option + " is overridden by pelmora.port_number = " +
                   std::to_string(params.port_number) + " of " + params.config_path;
    return message;
}
