// pelmora: the tagging server. Loads the engine for one language and tags
// what clients send over one TCP socket, one request at a time (connections
// are read and answered side by side), until it is stopped. The protocol has no access control: bind it to the loopback
// address or to a trusted network.
#include <iostream>
#include <stdexcept>

#include "Pelmora.h"
#include "PelmoraParams.h"
#include "util/config_file.h"
#include "util/program_main.h"

namespace {

int run(int argc, char** argv) {
    quillan::PelmoraParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    if (params.language.empty()) {
        std::cerr << "option language is missing!" << std::endl;
        return 10;
    }
    // The language names the configuration and log files.
    const std::string bad_language = quillan::language_code_problem(params.language);
    if (!bad_language.empty()) {
        std::cerr << "pelmora: " << bad_language << std::endl;
        return 10;
    }
    const std::string bad_port = quillan::check_port_option(params);
    if (!bad_port.empty()) {
        std::cerr << "pelmora: " << bad_port << std::endl;
        return 10;
    }
    try {
        read_config(params, params.language);
    } catch (const std::exception& e) {
        std::cerr << "pelmora: " << e.what() << std::endl;
        return 1;
    }
    const std::string problem = quillan::check_server_settings(params);
    if (!problem.empty()) {
        std::cerr << "pelmora: " << problem << std::endl;
        return 10;
    }
    std::cerr << quillan::listening_message(params) << std::endl;
    quillan::Pelmora server;
    return server.tag_socket(params);
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
