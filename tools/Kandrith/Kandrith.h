// The CRF training-set creator: turns annotated corpora (TEI, LDT treebank XML,
// SUSANNE, OANC, Penn Treebank tagged text, CoNLL) into the training files of
// the tagging engine's main CRF model, of its per-category models and of its
// joint case-gender-number model.
//
// Every corpus sentence is prepared as the engine prepares a sentence before
// it consults its CRF model (tag mapping, lexicon lookup, pattern rules, the
// outside lemmatizer and stemmer, lemma choice), and its tokens then go
// through the engine's own feature set (features/CrfFeatureSet.h), so that a
// model trained on these files sees at tagging time exactly the attributes it
// was trained on.
//
// Training files (one line per token, an empty line after each sentence):
//
//   main file        LABEL TAB ATTR TAB ATTR TAB ... LF
//   category file    VALUE TAB pos=LABEL TAB ATTR TAB ... LF
//   joint file       CASE_GENDER_NUMBER TAB pos=LABEL TAB ATTR TAB ... LF
//
// LABEL is the token's gold part of speech, VALUE its value of the file's
// category ("NONE" when it has none), CASE_GENDER_NUMBER the three joined by
// "_" (each "NONE" when empty). The attributes are those of the enabled
// features in the feature set's order, then "__BOS__" on the first token of a
// sentence and "__EOS__" on the last, less the excluded families (filter).
// Every label and attribute is escaped with the CRF library's training-file
// escape (crf/escape.h), which its reader undoes. Every attribute is followed
// by a tab; a token without attributes gives LABEL TAB LF.
//
// File names: the main file is `output_filename`; split at its last '.' into
// base and extension, the category files are base_mood.ext, base_number.ext,
// base_person.ext, base_gender.ext, base_tense.ext, base_voice.ext,
// base_comparison_degree.ext and base_case.ext, the joint file
// base_jointtagging.ext (a name without '.' gives base_case. and so on).
#pragma once

#include <log4cpp/Category.hh>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lemmatizer/Stemmer.h"
#include "lemmatizer/lemmatizer_cache.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"
#include "lexicon/corpus_reader.h"
#include "lexicon/lexicon_utils.h"
#include "rules/TaggerRules.h"

#include "SVMFeature.h"

namespace quillan {

namespace lm {
class LM;
class Vocab;
}  // namespace lm

class CrfFeatureSet;
class Morvanel;

// Long option names of the creator's settings (besides those of util/options.h).
const std::string OPTION_TEI_TRAINING_SET_FILENAMES = "tei_training_set_filenames";
// Spelled "ltd": the name the program has always accepted.
const std::string OPTION_LTD_TRAINING_SET_FILENAMES = "ltd_training_set_filenames";
const std::string OPTION_SUSANNE_TRAINING_SET_FILENAMES = "susanne_training_filenames";
const std::string OPTION_OANC_TRAINING_SET_FILENAMES = "oanc_training_filenames";
const std::string OPTION_MAX_NUMBER_SENTENCES = "max_number_sentences";
const std::string KANDRITH_LOGPATH = "kandrith.log";
const std::string OPTION_PENN_TREEBANK_FILENAMES = "penn_treebank_filenames";
const std::string OPTION_WITHOUT_LEMMATIZER = "without_lemmatizer";
const std::string OPTION_ALL_POS = "all_pos";
const std::string OPTION_SVM_MODEL_FILENAME = "svm_model_filename";
const std::string OPTION_SVM_MODEL_HASHTABLE_FILENAME = "svm_model_hashtable_filename";
const std::string OPTION_REDUCED_MORPH_LEXICON = "reduced_morph_lexicon";

// A setting that becomes part of a file name (language code, log suffix):
// every byte that could leave the folder or hide the file written "%XX", as
// the lemmatizer cache names its files (cache_file_name); "" stays "".
std::string safe_file_name_part(const std::string& part);

// Settings of one creator. Lists are comma-separated (empty pieces dropped).
struct KandrithParams {
    std::string tei_training_set_filenames;    // TEI files or directories
    std::string ldt_training_set_filenames;    // LDT treebank XML files or directories
    std::string output_filename;               // the main training file
    std::string lexicon_filename;              // read by init when no lexicon is lent
    std::string xml_markov_filename;           // letter-sequence model index; empty: none
    bool create_indices = false;               // skip n-grams named by offsets
    int loglevel = 600;                        // priority of the creator's logger
    std::string language;                      // "la" and "de" choose the lexicon reader
    std::string oanc_training_filenames;       // OANC files or directories
    std::string susanne_training_filenames;    // SUSANNE files or directories
    std::string penn_treebank_filenames;       // Penn Treebank tagged-text files or directories
    std::string conll_filename;                // one CoNLL file
    std::string pos_mapping;                   // "TAG:NEW,..." applied to every corpus tag
    int max_number_sentences = -1;             // -1: all; else sentences written (and per Penn file)
    bool use_lemma_feature = false;            // not read by the creator
    bool use_skip_grams = false;               // not read by the creator
    std::string basedir;                       // not read by the creator
    std::string rule_filename;                 // pattern rules XML; empty: none
    std::string lemmatizer_path;               // the outside lemmatizer
    std::string temp_directory;                // where the outside programs' files go
    std::string lemma_model;                   // lemmatizer model; empty: nothing to lemmatize
    std::string lemma_segmentation_model;
    std::string ngram_model_filename;          // lemma language model (ARPA)
    std::string ngram_model_lexicon_filename;  // its vocabulary; the model needs both
    std::string corpus_statistics_attachment_filename;
    std::string stemming_model_filename;       // stemmer model; empty: no stemming
    std::string lemmatizer_hashdirectory;      // lemmatizer cache directory
    std::string log_suffix;                    // optional part of the log file name
    bool use_lemmatizer = true;
    bool all_pos = false;                      // one lemmatizer run over all parts of speech
    std::string svm_model_filename;            // LIBSVM model loaded by init
    std::string svm_model_hashtable_filename;  // its attribute table ("attribute=id" lines)
    std::string features;                      // CRF feature names to write
    std::string selectors;                     // selector names those features may read through
    std::string excluded_attributes;           // attribute families removed from every line
    bool joint_tagging = false;                // also write the joint file
    bool use_trie = true;                      // fill the suffix trie from the lexicon
    bool reduced_morph_lexicon = false;        // read a Latin lexicon with the reduced reader
};

// Why a training-set run failed. `input`: a corpus, lexicon, model, rules or
// configuration file that cannot be read or does not parse; `output`: a
// training file or the lemmatizer cache that cannot be written. The message
// names the file (and line, where there is one).
class TrainingSetError : public std::runtime_error {
public:
    enum class Kind { input, output };
    TrainingSetError(Kind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// One corpus kind of a run (a row of Kandrith::corpus_sources): the setting
// that names its files, which files of a named directory are read (those with
// one of the extensions, the text after the last '.', or a name of exactly
// `name_length` bytes, or a name ending with `name_ending`), and its reader.
// A name that is not a directory is read as it is.
struct CorpusSource {
    std::string files;                 // comma-separated names
    bool single_file = false;          // `files` is one file name, not a list
    std::set<std::string> extensions;
    int name_length = -1;              // -1: any
    std::string name_ending;           // "": none
    std::unique_ptr<CorpusReader> reader;
};

class Kandrith {
public:
    using Sentence = CorpusSentence;
    using SentenceList = CorpusSentences;

    Kandrith();
    virtual ~Kandrith();
    Kandrith(const Kandrith&) = delete;
    Kandrith& operator=(const Kandrith&) = delete;

    // Loads what every run needs: the SVM model and table, the logger
    // ("ormsgill", file ormsgill_<language>[_<log_suffix>].log), the lexicon
    // (the lent one, or lexicon_filename read with the reader of the
    // language), the word-form id map, the suffix trie and the attachment
    // statistics. A lent lexicon stays its owner's; only its LexicalEntry
    // entries enter the id map (others are skipped). Throws TrainingSetError
    // for an SVM model or table that cannot be read.
    void init(const KandrithParams& params, const Lexicon* lexicon);

    // Reads every corpus the settings name, prepares the sentences and writes
    // the training files (see the top of this file). May be called any number
    // of times after init. Throws TrainingSetError when a corpus file cannot
    // be read or does not parse (after every corpus file has been read, with
    // one line per failing file; nothing is written then), when a
    // rules, language-model or letter-sequence file cannot be read, when an
    // output file would overwrite an input, and when an output file cannot be
    // written. Throws std::invalid_argument for a feature or selector name that
    // the feature set does not know.
    void create_training_set(const KandrithParams& params);

    // The outside lemmatizer's runs of every create_training_set so far.
    const LemmatizerRuns& lemmatizer_runs() const { return m_lemmatizer_runs; }
    // True when no run of the outside lemmatizer failed; otherwise false after
    // one line to `messages` saying how many failed (their words were written
    // without the lemmatizer's candidates) and the last problem.
    bool report_lemmatizer_failures(std::ostream& messages) const;

    // Latin word-form id -> lexicon entry (not owned).
    std::map<int, LexicalEntry*>* get_map_id_lex_repr() { return &m_map_id_lex_repr; }
    // Uses `lexicon` from now on, lent by the caller. A lexicon the creator had
    // read itself is freed.
    void set_lexicon(const Lexicon* lexicon);
    const Lexicon* get_lexicon() const { return m_pmap_lexicon; }
    LetterTrieNode* get_suffix_trie() { return &m_letter_trie_node; }
    log4cpp::Category* get_logger() const { return m_pmain_cat; }

    // Attribute filter. An attribute belongs to an excluded family when it
    // begins with one of the names followed by '=', '[' or '|'.
    static bool starts_with_any(const std::string& attribute, const std::set<std::string>& excluded);
    // The buffer (lines of tab-separated attributes) with the excluded
    // attributes removed: every remaining attribute followed by a tab, every
    // line (a last line without one included) ended by a line feed.
    static std::string filter(const std::string& buffer, const std::set<std::string>& excluded);
    // The same into `out` (replaced), whose buffer a caller keeps from line to line.
    static void filter_into(const std::string& buffer, const std::set<std::string>& excluded, std::string& out);
    // Writes `value`, or "NONE" when it is empty.
    static std::ostream& write_feature(std::ostream& os, const std::string& value);

    // The corpus kinds a run reads, in reading order: TEI, LDT, SUSANNE,
    // OANC, Penn Treebank (the settings' sentence limit applies to each
    // file), CoNLL (one file). The readers log to the creator's logger; the
    // TEI reader gives its words the parts of speech of the word-form id map.
    std::vector<CorpusSource> corpus_sources(const KandrithParams& params);

    // The creator's entry points to the Penn Treebank and CoNLL readers
    // (lexicon/text_corpus_readers.h); the sentences and entries they append
    // belong to the caller.
    // The position of the first '/' that is neither the token's first byte
    // nor preceded by a backslash; npos when there is none.
    static std::string::size_type find_penn_treebank_separator(const std::string& token);
    // Penn Treebank tagged text ("word/TAG" tokens; "./." ends a sentence);
    // with a limit other than -1 reading stops once that many sentences ended.
    void parse_penn_treebank(const std::string& text, SentenceList& sentences, int max_number_sentences);
    // CoNLL text: one token per line (fields split at tabs and '#': 2 word
    // form, 3 lemma, 5 part of speech, 7 features "key=value|..."), an empty
    // line after each sentence. A line with fewer than seven fields reads its
    // missing fields as empty, with a warning naming the line. A feature key
    // other than gender, case, number, tense, mood, voice, person and degree
    // throws TrainingSetError naming the line. `source` names the text in
    // messages. The limit is not used.
    void parse_conll(const std::string& text, SentenceList& sentences, int max_number_sentences,
                     const std::string& source = "CoNLL text");

    // Sets the suffix fields of each entry from the boundaries that the
    // reversed-word trie marks in its word form.
    void create_suffixes(std::ostream& os, LetterTrieNode* trie, std::vector<LexicalEntry*>* entries);

private:
    // Appends the sentences of every corpus the settings name, read through
    // the table of corpus_sources, and the names of the files read to
    // `inputs`. A file that cannot be read or does not parse is reported and
    // reading goes on; the run then fails naming every such file.
    void gather(const KandrithParams& params, SentenceList& sentences, std::vector<std::string>& inputs);
    void load_markov_model(const std::string& filename);
    void load_language_model(const KandrithParams& params);
    void load_rules(const std::string& filename);
    void replay(const KandrithParams& params, SentenceList& sentences);
    // The steps of replay (Kandrith_replay.cpp).
    struct LemmatizerWords;
    // Tag mapping, the engine's lexicon lookup and the pattern rules.
    void prepare_sentences(const std::map<std::string, std::string>& tag_map, const Lexicon& lexicon,
                           SentenceList& sentences);
    // The words for the outside lemmatizer and the stemmer.
    void gather_lemmatizer_words(const KandrithParams& params, const Lexicon& lexicon,
                                 const SentenceList& sentences, LemmatizerWords& words) const;
    // Runs the lemmatizer and the stemmer over the gathered words.
    void run_lemmatizer_and_stemmer(const KandrithParams& params, LemmatizerWords& words);
    // The best lemma, suffix and part of speech of every token.
    void choose_lemmas(const KandrithParams& params, SentenceList& sentences) const;
    void write_training_files(const KandrithParams& params, SentenceList& sentences,
                              const std::vector<std::string>& inputs, CrfFeatureSet& feature_set);
    void free_own_lexicon();

    TaggerRules m_tagger_rules;
    log4cpp::Category* m_pmain_cat = nullptr;
    const Lexicon* m_pmap_lexicon = nullptr;
    LetterTrieNode m_letter_trie_node;
    bool m_delete_lexicon = true;
    std::map<int, LexicalEntry*> m_map_id_lex_repr;
    std::unique_ptr<lm::Vocab> m_pvocab;
    std::unique_ptr<lm::LM> m_plm;
    AttachmentMap m_map_attachment;
    Stemmer m_stemmer;
    LemmatizerCache m_map_lemmatizer;
    bool m_lemmatizer_map_changed = false;
    LemmatizerRuns m_lemmatizer_runs;
    SvmModelPtr m_psvm_model;
    std::map<std::string, int> m_map_svm_attribute_ids;

    // The lexicon the creator read itself.
    std::unique_ptr<Lexicon> m_own_lexicon;
    // The letter-sequence model, loaded once per index file.
    std::string m_markov_filename;
    std::unique_ptr<Morvanel> m_morvanel;
    std::vector<std::unique_ptr<MorvanelDataType>> m_markov_classes;
    std::vector<MorvanelDataType*> m_markov_class_pointers;
    std::unique_ptr<MorvanelDataTypeHeader> m_markov_header;
    // Rules files already read into m_tagger_rules.
    std::set<std::string> m_rule_files;
    // Language-model files of m_pvocab and m_plm.
    std::pair<std::string, std::string> m_language_model_files;
};

}  // namespace quillan
