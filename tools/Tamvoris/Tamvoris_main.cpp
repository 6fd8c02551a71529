// Tamvoris: cross-validation of the tagger over ten CoNLL folds prepared in advance.
//
//   Tamvoris -l LANGUAGE -i FOLD_DIRECTORY -t TEMPORARY_DIRECTORY -o OUTPUT -e ERROR_PREFIX [-v LOGLEVEL]
//
// The fold directory holds <name>_train<k>.<suffix> and <name>_test<k>.<suffix>
// for k = 0 to 9. -o and -e are required but not used. Exit status 0 when
// every fold was trained and tagged (and after -h); 10 without -l or with a
// language that is not a language code; 1 otherwise (messages on standard
// error say what).
#include <iostream>

#include "Tamvoris.h"
#include "crossval/cross_validation_front_end.h"
#include "util/logging_utils.h"
#include "util/program_main.h"

namespace {

log4cpp::Category& logger = quillan::setup_logger("logs/kandrith.log", "tamvoris");

}  // namespace

namespace {

int run(int argc, char** argv) {
    return quillan::run_cross_validation_program(
        quillan::CrossValidator::tamvoris, argc, argv,
        [](const quillan::TamvorisParams& params) { return quillan::Tamvoris().cross_validate(params, std::cerr); },
        std::cerr);
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
