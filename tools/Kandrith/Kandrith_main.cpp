// Kandrith: CRF training files from annotated corpora (KandrithCommandLine.h
// for the command line and the configuration, Kandrith.h for the files).
// Exit status: 0 after the work and after -h; 10 for a missing option,
// lexicon, corpus or configuration file (naming the files looked for), a
// language that is not a language code and a configuration file that cannot
// be read; 1 when the work could not be done (a corpus, model or rules file
// that cannot be read or does not parse, an output that cannot be written) or
// the outside lemmatizer failed in some of its runs, after a message naming it.
#include <iostream>

#include "Kandrith.h"
#include "KandrithCommandLine.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"
#include "util/options.h"
#include "util/program_main.h"

namespace {

log4cpp::Category& program_log = quillan::setup_logger("logs/" + quillan::KANDRITH_LOGPATH, quillan::KANDRITH_LOGPATH);

}  // namespace

namespace {

int run(int argc, char** argv) {
    using namespace quillan;
    (void)program_log;
    KandrithParams params;
    if (!read_cmd(params, argc, argv))
        return 0;
    LanguageConfig config;
    try {
        config = read_config(params);
    } catch (const TrainingSetError& e) {
        std::cerr << "Kandrith: " << e.what() << std::endl;
        return 10;
    }

    if (!check_options(OptionRows{{OPTION_OUTPUT_FILENAME, params.output_filename}}))
        return 10;
    // Without a configuration file the lexicon and the index must come from
    // the command line; when they do not, the missing file is the news.
    const std::string unconfigured = missing_configuration_problem(params, config);
    if (!unconfigured.empty()) {
        std::cerr << "Kandrith: " << unconfigured << std::endl;
        return 10;
    }
    if (!check_program({{{OPTION_OUTPUT_FILENAME, params.output_filename},
                         {OPTION_LEXICON_FILENAME, params.lexicon_filename},
                         {OPTION_MARKOV_XML_FILENAME, params.xml_markov_filename}},
                        {{OPTION_LEXICON_FILENAME, params.lexicon_filename}}}))
        return 10;
    const std::string no_corpus = missing_corpus_problem(params);
    if (!no_corpus.empty()) {
        std::cerr << "Kandrith: " << no_corpus << std::endl;
        return 10;
    }

    try {
        Kandrith creator;
        creator.init(params, nullptr);
        creator.create_training_set(params);
        if (!creator.report_lemmatizer_failures(std::cerr))
            return 1;
    } catch (const std::exception& e) {
        // The creator's errors, feature or selector names the feature set does
        // not know, and the XML library's errors.
        std::cerr << "Kandrith: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
