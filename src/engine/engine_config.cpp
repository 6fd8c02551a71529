// Quillan::read_config: the per-language configuration file over the settings.
//
// Configuration file (libconfig), every key optional:
//
//   quillan: {
//     base_directory = "/usr/share/quillan/la";   # base of relative resource names
//     lexicon_filename = "lexicon.txt";           # *
//     crf_model_filename = "la.crf";              # *
//     xml_markov_filename = "markov/index.xml";   # *
//     pos_hierarchy_filename = "pos.xml";         # *
//     pos_mapping = "N:NN,VPP:V";
//     abbreviations_filename = "abbreviations.txt";   # relative to the working directory
//     rules_filename = "rules.xml";
//     corpus_statistics_attachment_filename = "attachment.txt";
//     stemming_model_filename = "stemmer.model";
//     use_attachment_feature = false;
//     features = "capitalization,ngram,suffix";
//     selectors = "word,pos";
//     morph_filters = "case,gender";
//     norules_hc = false;
//     split_enclitics = true;     # Latin: "minimeque" as "minime" + "que"
//   };
//   lemmatization: { lemmatizer_path, temp_directory (*), model, seg_model,
//                    srilm_model, srilm_vocab, lemmatizer_hashdir,
//                    max_cache_bytes (integer, at least 0) };
//   spelling_correction: { program_directory, model_file_align,
//                          model_file_segment, ngram_count (integer), hashtable,
//                          srilm_model, ngram_wf_model_lexicon_filename };
//
// Keys marked * are read only while their setting is still empty, so a value
// given on the command line wins; every other key replaces the setting.
// read_engine_settings (engine_config.h) reads them, for the engine and for
// the programs that take its settings from the same file.
#include <iostream>
#include <string>

#include "engine/Quillan.h"
#include "engine/engine_config.h"
#include "util/config_file.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

namespace quillan {

namespace {

// A present key of the wrong type keeps the field's value; ConfigFile warns
// about it.
template <typename Field>
void lookup(const ConfigFile& config, const char* key, Field& field) {
    config.lookup(key, field);
}

void lookup_if_empty(const ConfigFile& config, const char* key, std::string& field) {
    if (field.empty())
        lookup(config, key, field);
}

// A size in bytes: an integer of at least 0. A negative one keeps the
// field's value, with a warning.
void lookup_size(const ConfigFile& config, const char* key, unsigned long long& field) {
    long long value = 0;
    if (!config.lookup(key, value))
        return;
    if (value < 0) {
        warn_everywhere(nullptr, "configuration file " + config.path() + ": " + key + " is negative; it is ignored");
        return;
    }
    field = static_cast<unsigned long long>(value);
}

}  // namespace

void read_engine_settings(const ConfigFile& config, QuillanParams& params) {
    lookup_if_empty(config, "quillan.xml_markov_filename", params.xml_training_filename);
    lookup_if_empty(config, "quillan.lexicon_filename", params.lexicon_filename);
    lookup_if_empty(config, "quillan.crf_model_filename", params.crf_model);
    lookup_if_empty(config, "quillan.pos_hierarchy_filename", params.pos_hierarchy_filename);
    lookup(config, "quillan.base_directory", params.basedir);
    lookup(config, "quillan.pos_mapping", params.spos_mapping);
    lookup(config, "quillan.abbreviations_filename", params.abbreviations_filename);
    lookup(config, "quillan.rules_filename", params.rule_filename);
    lookup(config, "spelling_correction.program_directory", params.ocr_program_directory);
    lookup(config, "spelling_correction.model_file_align", params.ocr_model_file_align);
    lookup(config, "spelling_correction.model_file_segment", params.ocr_model_file_segment);
    lookup(config, "spelling_correction.ngram_count", params.num_alternatives);
    lookup(config, "spelling_correction.hashtable", params.ocr_hashtable_filename);
    lookup(config, "spelling_correction.srilm_model", params.ngram_wf_model_filename);
    lookup(config, "spelling_correction.ngram_wf_model_lexicon_filename", params.ngram_wf_model_lexicon_filename);
    lookup(config, "lemmatization.lemmatizer_path", params.lemmatizer_path);
    lookup(config, "quillan.corpus_statistics_attachment_filename", params.corpus_statistics_attachment_filename);
    lookup_if_empty(config, "lemmatization.temp_directory", params.temp_directory);
    lookup(config, "lemmatization.model", params.lemma_model);
    lookup(config, "lemmatization.seg_model", params.lemma_segmentation_model);
    lookup(config, "lemmatization.srilm_model", params.ngram_model_filename);
    lookup(config, "lemmatization.srilm_vocab", params.ngram_model_lexicon_filename);
    lookup(config, "lemmatization.lemmatizer_hashdir", params.lemmatizer_hashdirectory);
    lookup_size(config, "lemmatization.max_cache_bytes", params.lemmatizer_cache_max_bytes);
    lookup(config, "quillan.stemming_model_filename", params.stemming_model_filename);
    lookup(config, "quillan.use_attachment_feature", params.use_attachment_feature);
    lookup(config, "quillan.selectors", params.selectors);
    lookup(config, "quillan.features", params.features);
    lookup(config, "quillan.morph_filters", params.morph_filters);
    lookup(config, "quillan.norules_hc", params.no_rules_hc);
    lookup(config, "quillan.split_enclitics", params.split_enclitics);

    // Resource files relative to the base directory; the abbreviation file,
    // the outside programs and the temporary directory are not.
    std::string* joined[] = {&params.ngram_model_filename,
                             &params.ngram_model_lexicon_filename,
                             &params.lemma_model,
                             &params.lemma_segmentation_model,
                             &params.xml_training_filename,
                             &params.lexicon_filename,
                             &params.pos_hierarchy_filename,
                             &params.crf_model,
                             &params.rule_filename,
                             &params.corpus_statistics_attachment_filename,
                             &params.stemming_model_filename,
                             &params.lemmatizer_hashdirectory,
                             &params.ngram_wf_model_filename,
                             &params.ngram_wf_model_lexicon_filename,
                             &params.ocr_hashtable_filename,
                             &params.ocr_model_file_align,
                             &params.ocr_model_file_segment};
    for (std::string* field : joined) {
        if (!field->empty())
            *field = append_path(params.basedir, *field);
    }
}

void Quillan::read_config(const std::string& language, QuillanParams& params) {
    params.language = language;

    // Throws for a language that is no language code: it names the file.
    const std::string filename = find_language_config(language).path;
    if (filename.empty())
        return;

    // libconfig's exceptions are the caller's to report (config_parse_error_text).
    const ConfigFile config(filename, ConfigFile::LibraryErrors());
    read_engine_settings(config, params);
    library_output() << "basedir: " << params.basedir << std::endl;
}

}  // namespace quillan
