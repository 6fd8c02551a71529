// What the programs' main functions share: the check of the options a program
// requires and of the files it names, the crash handler, and the check that
// what the program wrote to standard output was written.
#pragma once

#include "util/options.h"

namespace quillan {

// The checks a program's main makes before its work.
struct ProgramChecks {
    // Options that must have a value ("Option <name> is missing!" to standard
    // error for the first that has none).
    OptionRows required;
    // Files that must exist when named ("File with name <name> does not exist!
    // (Filename: <value>)" for the first that does not); an empty value is
    // passed over.
    OptionRows files;
    // Whether the crash handler is installed once the checks pass (a program
    // that installs it earlier, or not at all, says false).
    bool crash_handler = true;
};

// Runs the checks in the order above; false after the first one's message.
bool check_program(const ProgramChecks& checks);

// The exit status of a program whose main gave `status`: that status when
// everything written to standard output was written; otherwise, after
// "<program>: cannot write the standard output[: reason]" on standard error,
// 1 in place of 0 (a failure status stays). `program` is argv[0], of which
// the message names the last part.
int finish_program(const char* program, int status);

// Runs a program's main (`body`) and gives finish_program's status.
int run_program_main(int argc, char** argv, int (*body)(int argc, char** argv));

}  // namespace quillan
