// crfsuite: trains linear-chain CRF models and tags with them.
//
//   crfsuite learn [-p NAME=VALUE | --set=NAME=VALUE]... -m MODEL FILE
//   crfsuite tag -m MODEL [-t] FILE
//
// FILE is CRF training text (src/crf/README.md). Exit status 0 on success, 10
// when no command or no FILE is given, 1 on any other error (a message on
// standard error says which); on error no model is written.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "crfsuite_command_line.h"
#include "crfsuite_commands.h"
#include "util/program_main.h"

namespace {

int run(int argc, char** argv) {
    using namespace quillan;
    if (argc < 2) {
        crfsuite_usage_error(std::cerr, "no command given");
        return crfsuite_status(CrfCommandLine::no_input);
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "learn") {
            CrfLearnSettings settings;
            const CrfCommandLine read = read_learn_command(args, settings, std::cout, std::cerr);
            if (read != CrfCommandLine::work)
                return crfsuite_status(read);
            return CrfLearnCommand().run(settings, std::cout, std::cerr) ? 0 : 1;
        }
        if (command == "tag") {
            CrfTagSettings settings;
            const CrfCommandLine read = read_tag_command(args, settings, std::cout, std::cerr);
            if (read != CrfCommandLine::work)
                return crfsuite_status(read);
            return CrfTagCommand().run(settings, std::cout, std::cerr) ? 0 : 1;
        }
        if (command == "-h" || command == "--help" || command == "help") {
            print_crfsuite_usage(std::cout);
            return 0;
        }
    } catch (const std::exception& e) {
        return crfsuite_failure(std::cerr, e.what());
    }
    return crfsuite_usage_error(std::cerr, "unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
