/*
 * Turns the program's arguments and the language's configuration file into one KandrithParams, and
 * words the messages for a run that lacks a corpus or a configuration. read_cmd has to come first:
 * read_config picks its file by params.language and decides most fields by whether the command
 * line left them empty. The LanguageConfig that read_config returns then goes to
 * missing_configuration_problem, which looks at the merged settings. Configuration failures leave
 * read_config as TrainingSetError of kind input, while the two problem functions report by
 * returning text, with "" meaning that nothing is missing.
 */
#include "KandrithCommandLine.h"

#include <log4cpp/Category.hh>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/engine_config.h"
#include "util/common_utils.h"
#include "util/config_file.h"
#include "util/file_utils.h"
#include "util/options.h"

namespace quillan {

namespace {

// Long names of the engine's settings that the program also takes.
const char kFeatures[] = "features";
const char kSelectors[] = "selectors";
const char kRulesFilename[] = "rules_filename";
const char kLemmatizerPath[] = "lemmatizer_path";
const char kLemmaModel[] = "lemma_model";
const char kLemmaSegModel[] = "lemma_seg_model";
const char kTempDirectory[] = "temp_directory";
const char kLemmatizerHashdir[] = "lemmatizer_hashdir";
const char kStemmingModel[] = "stemming_model";
const char kNgramModelFilename[] = "ngram_model_filename";
const char kNgramModelLexicon[] = "ngram_model_lexicon";
const char kAttachmentFilename[] = "corpus_statistics_attachment_filename";
// Unlike the names above, this one has no fallback in read_config: the CoNLL file is taken from -C
// and from no configuration key.
const char kConllFilename[] = "conll_filename";

}  // namespace

// The text is written by hand and not derived from the option table in read_cmd, so an option
// added, renamed or dropped there has to be changed here as well.
std::string kandrith_usage() {
    return "./Kandrith [-v <int>] [-h] -i <string> -l <string> -o <string> [-v <int>] -x <string>\n"
           "-a (--use_lemma_features) use lemma features\n"
           "-S (--use_skip_grams) use skip grams\n"
           "-I (--create_indices) create debug indices for skip-n-grams\n"
           "-i (--tei_filenames) te filenames\n"
           "-M (--ltd_filenames) ltd filenames\n"
           "-m (--mapping) pos mapping\n"
           "-n (--max_num_sentences) maximum number of sentences to use\n"
           "-l (--language) language\n"
           "-L (--lexicon_filename) lexicon filename\n"
           "-o (--output_filename) crf training file; the category files and the joint file are named after it\n"
           "-O (--oanc_corpus) use OANC corpus for training\n"
           "-h (--help) calling the help\n"
           "-v (--verbose) verbose output\n"
           "-x (--markov_xml_filename) markov xml filename\n"
           "-s (--susanne) susanne corpus\n"
           "-C (--conll_filename) CoNLL corpus file (its feature column gives the category files' labels)\n"
           "-j (--joint_tagging) also write the joint case-gender-number file\n"
           "-f (--features) crf features to write (comma-separated; else quillan.features)\n"
           "-e (--selectors) selectors the features may read through (else quillan.selectors)\n"
           "-r (--rules_filename) pattern rules file (else quillan.rules_filename)\n"
           "-P (--lemmatizer_path) outside lemmatizer program (else lemmatization.lemmatizer_path)\n"
           "-d (--lemma_model) lemmatizer model (else lemmatization.model)\n"
           "-g (--lemma_seg_model) lemmatizer segmentation model (else lemmatization.seg_model)\n"
           "-t (--temp_directory) temporary directory (else lemmatization.temp_directory)\n"
           "-c (--lemmatizer_hashdir) lemmatizer cache directory (else lemmatization.lemmatizer_hashdir)\n"
           "-T (--stemming_model) stemmer model (else quillan.stemming_model_filename)\n"
           "-N (--ngram_model_filename) lemma language model (else lemmatization.srilm_model)\n"
           "-V (--ngram_model_lexicon) its vocabulary (else lemmatization.srilm_vocab)\n"
           "-A (--corpus_statistics_attachment_filename) attachment statistics "
           "(else quillan.corpus_statistics_attachment_filename)\n"
           "Description: creates crf training data\n";
}

// Stops at the first non-empty setting, so one corpus of any kind is enough. Penn Treebank files
// count too, although read_cmd has no option that fills that field; a caller that sets it directly
// passes.
std::string missing_corpus_problem(const KandrithParams& params) {
    for (const std::string* corpus :
         {&params.tei_training_set_filenames, &params.ldt_training_set_filenames, &params.oanc_training_filenames,
          &params.susanne_training_filenames, &params.penn_treebank_filenames, &params.conll_filename}) {
        // Only emptiness is tested. Whether the named files exist comes out later, when
        // select_files and the readers go through them.
        if (!corpus->empty())
            return "";
    }
    return "no corpus is given: name one with -i (TEI), -M (LDT), -O (OANC), -s (SUSANNE) or -C (CoNLL); nothing "
           "is written";
}

// Expects the settings as read_config left them, together with the LanguageConfig it returned.
std::string missing_configuration_problem(const KandrithParams& params, const LanguageConfig& config) {
    // A configuration file that was found ends the check, even if it left the lexicon or the index
    // empty; the two settings are demanded only when there is no file to supply them.
    if (config.found())
        return "";
    // Both cases end in the same message but need different remedies: without -l no file was
    // looked for at all, otherwise the text tells which files were tried.
    const std::string reason = params.language.empty() ? "no language is given (-l), so no configuration file is read"
                                                       : config.not_found_message();
    // The references point into `params` and to the option-name constants, both of which outlive
    // the loop, so no string is copied.
    struct Setting {
        const std::string& value;
        const std::string& name;
        const char* option;
    };
    // The lexicon is tested before the index and the first empty one ends the loop. With neither
    // -L nor -x given the message names -L; with -L alone it names -x.
    for (const Setting& setting : {Setting{params.lexicon_filename, OPTION_LEXICON_FILENAME, "-L"},
                                   Setting{params.xml_markov_filename, OPTION_MARKOV_XML_FILENAME, "-x"}}) {
        if (setting.value.empty())
            return "option " + setting.name + " (" + setting.option + ") is missing: " + reason;
    }
    return "";
}

}  // namespace quillan

// Each entry ties an option to a callback that writes straight into `params`, so an option that is
// not given leaves the field's default: without -n, for example, max_number_sentences stays -1,
// meaning all sentences. No checks between options are made here; missing_corpus_problem and
// missing_configuration_problem do that afterwards.
bool read_cmd(quillan::KandrithParams& params, int argc, char** argv) {
    using namespace quillan;
    return read_command_line(
        argc, argv,
        {value_option('i', OPTION_TEI_TRAINING_SET_FILENAMES, store(params.tei_training_set_filenames)),
         value_option('M', OPTION_LTD_TRAINING_SET_FILENAMES, store(params.ldt_training_set_filenames)),
         value_option('O', OPTION_OANC_TRAINING_SET_FILENAMES, store(params.oanc_training_filenames)),
         value_option('s', OPTION_SUSANNE_TRAINING_SET_FILENAMES, store(params.susanne_training_filenames)),
         value_option('C', kConllFilename, store(params.conll_filename)),
         flag_option('j', OPTION_JOINT_TAGGING, store_true(params.joint_tagging)),
         value_option('o', OPTION_OUTPUT_FILENAME, store(params.output_filename)),
         value_option('L', OPTION_LEXICON_FILENAME, store(params.lexicon_filename)),
         value_option('l', OPTION_LANGUAGE, store(params.language)),
         value_option('n', OPTION_MAX_NUMBER_SENTENCES, store_int(params.max_number_sentences)),
         value_option('v', OPTION_VERBOSE, store_int(params.loglevel)),
         flag_option('a', OPTION_USE_LEMMA_FEATURES, store_true(params.use_lemma_feature)),
         flag_option('S', OPTION_USE_SKIP_GRAMS, store_true(params.use_skip_grams)),
         flag_option('h', OPTION_HELP),
         value_option('f', kFeatures, store(params.features)),
         value_option('e', kSelectors, store(params.selectors)),
         value_option('r', kRulesFilename, store(params.rule_filename)),
         value_option('P', kLemmatizerPath, store(params.lemmatizer_path)),
         value_option('d', kLemmaModel, store(params.lemma_model)),
         value_option('g', kLemmaSegModel, store(params.lemma_segmentation_model)),
         value_option('t', kTempDirectory, store(params.temp_directory)),
         value_option('c', kLemmatizerHashdir, store(params.lemmatizer_hashdirectory)),
         value_option('T', kStemmingModel, store(params.stemming_model_filename)),
         value_option('N', kNgramModelFilename, store(params.ngram_model_filename)),
         value_option('V', kNgramModelLexicon, store(params.ngram_model_lexicon_filename)),
         value_option('A', kAttachmentFilename, store(params.corpus_statistics_attachment_filename)),
         value_option('x', "", store(params.xml_markov_filename)),
         value_option('m', "", store(params.pos_mapping)),
         flag_option('I', "", store_true(params.create_indices))},
        kandrith_usage());
}

// Merges in two ways: the lexicon and the index from the file beat the command line, while the
// other engine settings only fill fields that are still empty. `params` is changed only after the
// file has been parsed, so a failure up to that point leaves it as it was.
quillan::LanguageConfig read_config(quillan::KandrithParams& params) {
    using namespace quillan;
    LanguageConfig found;
    if (!params.language.empty()) {
        // A malformed language code arrives as std::invalid_argument; it is turned into
        // TrainingSetError so that callers handle bad configuration input as one error type.
        try {
            found = find_language_config(params.language);
        } catch (const std::invalid_argument& e) {
            throw TrainingSetError(TrainingSetError::Kind::input, e.what());
        }
    }
    const std::string path = found.path;
    // KANDRITH_LOGPATH serves here as the name of a log4cpp category, not as a path to open. The
    // line is written before the test for an empty path, so a run without a configuration file is
    // logged too, with nothing after the colon.
    log4cpp::Category::getInstance(KANDRITH_LOGPATH).info("Config filename: " + path);
    // No file is not an error here: the command line may have given everything, which
    // missing_configuration_problem decides from the returned value.
    if (path.empty())
        return found;

    // Held by pointer so that the constructor can run inside the try block while the object lives
    // on to the end of the function.
    std::unique_ptr<ConfigFile> file;
    try {
        file = std::make_unique<ConfigFile>(path);
    } catch (const ConfigFileError& e) {
        // For an unreadable file the message is built here with the path; a parse error keeps its
        // own text, which says more about the place.
        throw TrainingSetError(TrainingSetError::Kind::input,
                               e.reason() == ConfigFileError::Reason::unreadable
                                   ? "cannot read the configuration file " + path
                                   : std::string(e.what()));
    }
    const ConfigFile& config = *file;

    // The engine's keys, read as the engine reads them (relative resource
    // names joined to quillan.base_directory).
    QuillanParams engine;
    // The engine's reader fills a separate object, not `params`, because afterwards each value has
    // to be merged by one of the two rules below.
    read_engine_settings(config, engine);
    // The file's lexicon and index replace what the command line gave.
    auto replace = [](const std::string& value, std::string& field) {
        // With -L a.lex and b.lex in the file the result is b.lex; if the file has no lexicon,
        // a.lex stays.
        if (!value.empty())
            field = value;
    };
    // The engine's other settings: the command line wins.
    auto fill = [](const std::string& value, std::string& field) {
        // With -f given, the file's features are ignored. Emptiness is the only sign of "not
        // given", so an empty value on the command line cannot switch off a rules file or model
        // that the configuration names.
        if (field.empty())
            field = value;
    };

    replace(engine.lexicon_filename, params.lexicon_filename);
    replace(engine.xml_training_filename, params.xml_markov_filename);
    // These three bypass both helpers and are looked up directly into `params`, so a false in the
    // file undoes -a or -S.
    config.lookup("quillan.use_lemma_feature", params.use_lemma_feature);
    config.lookup("quillan.use_skip_grams", params.use_skip_grams);
    config.lookup("quillan.basedir", params.basedir);

    fill(engine.features, params.features);
    fill(engine.selectors, params.selectors);
    fill(engine.rule_filename, params.rule_filename);
    fill(engine.lemmatizer_path, params.lemmatizer_path);
    fill(engine.lemma_model, params.lemma_model);
    fill(engine.lemma_segmentation_model, params.lemma_segmentation_model);
    fill(engine.temp_directory, params.temp_directory);
    fill(engine.lemmatizer_hashdirectory, params.lemmatizer_hashdirectory);
    fill(engine.ngram_model_filename, params.ngram_model_filename);
    fill(engine.ngram_model_lexicon_filename, params.ngram_model_lexicon_filename);
    fill(engine.stemming_model_filename, params.stemming_model_filename);
    fill(engine.corpus_statistics_attachment_filename, params.corpus_statistics_attachment_filename);
    // Returned even after success, since missing_configuration_problem asks it whether a file was
    // found.
    return found;
}
