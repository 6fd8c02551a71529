// check_program of util/program_main.h, in a file of its own: a program that
// needs only run_program_main (quillan-lemmatizer) does not link the option,
// file and crash-handler code with it.
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/program_main.h"

namespace quillan {

bool check_program(const ProgramChecks& checks) {
    if (!check_options(checks.required) || !check_filenames(checks.files))
        return false;
    if (checks.crash_handler)
        install_error_handler();
    return true;
}

}  // namespace quillan
