/*
 * Runs a program's body and turns lost standard output into a failing exit status, even when the
 * body reported success.
 */
#include "util/program_main.h"

#include <iostream>

#include "util/library_output.h"

namespace quillan {

int finish_program(const char* program, int status) {
    std::string reason;
    if (flush_standard_output(reason))
        return status;
    std::string name = program != nullptr ? program : "";
    // "/usr/bin/tool" is cut to "tool"; a name without a slash stays whole.
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    std::cerr << name << ": cannot write the standard output" << (reason.empty() ? "" : ": ") << reason
              << std::endl;
    // 0 becomes 1, while a status such as 3 is kept.
    return status == 0 ? 1 : status;
}

int run_program_main(int argc, char** argv, int (*body)(int argc, char** argv)) {
    const int status = body(argc, argv);
    return finish_program(argc > 0 ? argv[0] : nullptr, status);
}

}  // namespace quillan
