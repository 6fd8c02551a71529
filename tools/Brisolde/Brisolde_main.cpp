// Brisolde: k-fold cross-validation of the tagger over a directory of TEI documents.
//
//   Brisolde -l LANGUAGE -i CORPUS_DIRECTORY -t TEMPORARY_DIRECTORY -o REPORT -e ERROR_PREFIX
//            [-n FOLDS] [-C JAVA_CLASSPATH -A ALIGNMENT_DIRECTORY] [-v LOGLEVEL]
//
// The engine and the creator take their resources from the language's
// configuration file; the trainer is `crfsuite`, found on PATH. Exit status 0
// when every fold was trained, tagged and scored (and after -h); 10 without
// -l or with a language that is not a language code; 1 otherwise (messages
// on standard error say what).
#include <iostream>

#include "Brisolde.h"
#include "crossval/cross_validation_front_end.h"
#include "util/logging_utils.h"
#include "util/program_main.h"

namespace {

log4cpp::Category& logger = quillan::setup_logger("logs/kandrith.log", "kandrith");

}  // namespace

namespace {

int run(int argc, char** argv) {
    return quillan::run_cross_validation_program(
        quillan::CrossValidator::brisolde, argc, argv,
        [](const quillan::BrisoldeParams& params) { return quillan::Brisolde().validate(params, std::cerr); },
        std::cerr);
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
