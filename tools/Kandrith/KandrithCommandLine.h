// The command line and the configuration file of the Kandrith program.
//
// Configuration: the engine's own per-language file, found as the engine
// finds it (find_language_config, util/config_file.h); none without -l. Keys,
// in the order they are read:
//
//   quillan.lexicon_filename         lexicon_filename (replaces -L)
//   quillan.xml_markov_filename      xml_markov_filename (replaces -x)
//   quillan.use_lemma_feature        use_lemma_feature (boolean)
//   quillan.use_skip_grams           use_skip_grams (boolean)
//   quillan.basedir                  basedir
//   quillan.features                 features
//   quillan.selectors                selectors
//   quillan.rules_filename           rule_filename
//   lemmatization.lemmatizer_path    lemmatizer_path
//   lemmatization.model              lemma_model
//   lemmatization.seg_model          lemma_segmentation_model
//   lemmatization.temp_directory     temp_directory
//   lemmatization.lemmatizer_hashdir lemmatizer_hashdirectory
//   lemmatization.srilm_model        ngram_model_filename
//   lemmatization.srilm_vocab        ngram_model_lexicon_filename
//   quillan.stemming_model_filename  stemming_model_filename
//   quillan.corpus_statistics_attachment_filename  (the same name)
//
// The first five replace what the command line gave (the lexicon and the
// index when the file sets them); the others are the engine's keys, each
// taken only when the command line left its field empty (every one of them
// has a long option of the same name as the engine's).
//
// The engine's keys (all but use_lemma_feature, use_skip_grams and basedir)
// are read by the engine's own reader, read_engine_settings
// (engine/engine_config.h), so they mean here what they mean to the engine:
// a relative file name is joined to the file's quillan.base_directory when
// that key is set (append_path); the lemmatizer program and the temporary
// directory never are.
#pragma once

#include <string>

#include "Kandrith.h"
#include "util/config_file.h"

// Fills the settings from the command line. Prints the synopsis and gives
// false for -h; true otherwise. An unknown option draws getopt's own message
// and is ignored.
bool read_cmd(quillan::KandrithParams& params, int argc, char** argv);

// Overlays the settings with the configuration file of params.language (see
// above) and gives what was looked for and found (nothing looked for without a
// language). Throws quillan::TrainingSetError naming the file (and line) when
// it exists but cannot be read or parsed, and for a language that is not a
// language code.
quillan::LanguageConfig read_config(quillan::KandrithParams& params);

namespace quillan {

// "" when the settings name a corpus (TEI, LDT, OANC, SUSANNE, Penn Treebank
// or CoNLL); otherwise the message for a run that has nothing to train from.
std::string missing_corpus_problem(const KandrithParams& params);

// "" when the configuration `config` was found or the settings give the
// lexicon and the letter-sequence model index themselves; otherwise the
// message naming the first missing one and the configuration files looked for.
std::string missing_configuration_problem(const KandrithParams& params, const LanguageConfig& config);

// The synopsis printed for -h.
std::string kandrith_usage();

}  // namespace quillan
