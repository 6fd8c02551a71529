// Every setting of the tagging engine, and the option names that the programs
// driving the engine use on their command lines.
//
// A program default-constructs the record, sets fields from its command line,
// overlays the language's configuration file with Quillan::read_config and
// hands the record to Quillan::init, which keeps a copy: the caller may change
// or drop its record afterwards.
#pragma once

#include <string>

namespace quillan {

// Option names of the engine's programs (internal linkage, like the shared
// option names, so that static initialisers of any file may use them).
const std::string OPTION_CRF_MODEL_FILENAME = "crf_model_filename";
const std::string OPTION_POS_HIERARCHY_FILENAME = "pos_hierarchy_filename";
const std::string OPTION_DEBUG_TEI_OUTPUT = "debug_tei_output";
const std::string OPTION_NAME_DIRECTORY = "name_directory";
const std::string OPTION_ABBREVIATIONS_FILENAME = "abbreviations_filename";
const std::string OPTION_XML_TAGS = "xml_tags";
const std::string OPTION_XML_EXCLUDE_TAGS = "xml_exclude_tags";
const std::string OPTION_REPLACE_ORD_NUM = "replace_ord_num";
const std::string OPTION_SEGMENT_WORD = "segment_word";
const std::string TAGGER_LOGPATH = "logs/tagger.log";
const std::string OPTION_OCR_MODEL_FILE_SEG = "ocr_model_file_seg";
const std::string OPTION_OCR_MODEL_FILE_ALIGN = "ocr_model_file_align";
const std::string OPTION_OCR_PROGRAM_DIRECTORY = "ocr_program_directory";
const std::string OPTION_OCR_HASHTABLE_FILENAME = "ocr_hashtable_filename";
const std::string OPTION_NGRAM_MODEL_FILENAME = "ngram_model_filename";
const std::string OPTION_NGRAM_MODEL_LEXICON = "ngram_model_lexicon";
const std::string OPTION_NGRAM_MODEL_WF_FILENAME = "ngram_model_wf_filename";
const std::string OPTION_NGRAM_MODEL_WF_LEXICON_FILENAME = "ngram_model_wf_lexicon_filename";
const std::string OPTION_NGRAM_MODEL_COUNT = "ngram_model_count";
const std::string OPTION_LEMMA_MODEL = "lemma_model";
const std::string OPTION_LEMMA_SEG_MODEL = "lemma_seg_model";
const std::string OPTION_LEMMATIZER_PATH = "lemmatizer_path";
const std::string OPTION_TEMP_DIRECTORY = "temp_directory";
const std::string OPTION_CONLL_FORMAT = "conll_format";
const std::string OPTION_NUMERAL = "numeral";
const std::string OPTION_STEMMING_MODEL = "stemming_model";
const std::string OPTION_MAX_NUM_ITERATIONS = "max_num_iterations";
const std::string OPTION_EM_DEBUG_DIRECTORY = "em_debug_directory";
const std::string OPTION_TWO_CRF_MODELS_EM = "two_crf_models_em";
const std::string OPTION_USE_CONSTRAINTS = "use_constraings";
const std::string OPTION_REMOVE_PERSON_PERSON = "remove_person_person";
const std::string OPTION_REMOVE_CASE_PREPOSITION = "remove_case_preposition";
const std::string OPTION_RANK = "rank";
const std::string OPTION_SOFT_CONSTRAINT_WEIGHT = "soft_constraint_weight";
const std::string OPTION_IGNORE_LEXICON = "ignore_lexicon";

// The configuration keys are those of Quillan::read_config. "Not read" marks
// fields that the engine carries for its programs without using them.
struct QuillanParams {
    std::string lexicon_filename;        // full-form lexicon
    std::string input_filename;          // not read
    std::string output_filename;         // not read
    std::string xml_training_filename;   // letter-sequence model index; empty: none
    std::string crf_model;               // main CRF model; stem of the per-category model names
    std::string rule_filename;           // pattern rules; empty: none
    int loglevel = 600;                  // priority of the engine's log (log4cpp; 600 INFO, 700 DEBUG)
    bool create_indices = false;         // skip-gram positions named by offsets
    std::string language;                // "la" selects the Latin lexicon line format
    std::string pos_hierarchy_filename;  // part-of-speech hierarchy; empty: none
    bool use_lemma_feature = false;      // not read
    bool use_attachment_feature = false; // logged only
    std::string basedir;                 // base of relative resource names
    bool debug_tei_output = false;       // not read
    std::string spos_mapping;            // "LEXICON_POS:POS,..." applied to lexicon parts of speech
    std::string abbreviations_filename;  // one abbreviation a line (text before a tab), ending in '.'
    bool create_line_break = false;      // not read
    std::string xml_tags;                // not read
    std::string xml_exclude_tags;        // not read
    bool replace_ord_num = false;        // kept, no effect
    bool segment_word = false;           // kept, no effect
    std::string ocr_program_directory;   // directory of decode.sh ("" : found on PATH)
    std::string ocr_model_file_align;    // non-empty switches OCR correction on
    std::string ocr_model_file_segment;
    std::string ocr_hashtable_filename;  // OCR candidate table
    std::string ngram_model_filename;    // lemma language model (ARPA)
    std::string ngram_model_lexicon_filename;
    std::string ngram_wf_model_filename; // word-form language model (ARPA), for OCR choices
    std::string ngram_wf_model_lexicon_filename;
    int num_alternatives = 80;           // not read
    std::string lemma_model;             // non-empty switches the outside lemmatizer on
    std::string lemma_segmentation_model;
    std::string lemmatizer_path;         // the outside lemmatizer program
    std::string temp_directory;          // where the outside programs' private work folders go
    std::string log_suffix;              // log file "quillan_<language>_<suffix>.log"
    bool conll_format = false;           // results as CoNLL rows instead of TEI
    bool replace_numeral = false;        // kept, no effect
    std::string stemming_model_filename; // non-empty switches the outside stemmer on
    std::string corpus_statistics_attachment_filename;
    std::string lemmatizer_hashdirectory;  // lemmatizer cache, read at init, written after a request that added to it
    // At most this many bytes of lemmatizer cache kept between requests (the
    // entries used least recently go first); 64 MiB.
    unsigned long long lemmatizer_cache_max_bytes = 64ULL << 20;
    std::string without_lemmatizer_model_filename;  // CRF model of the first iteration
    // Read from the configuration, not used: the morphological models get
    // the full items (what they were trained on); exclude_tag can remove
    // the named categories' attributes for a caller that wants that.
    std::string morph_filters;
    bool use_constraints = false;        // collect part-of-speech constraints per item
    double soft_constraint_penalize = 1.0;  // not read
    int num_iterations = 1;              // tagging iterations per request
    std::string em_debug_directory;      // when set, every iteration writes debug_<n>.csv there
    bool use_lemmatizer = true;          // lets a configured lemma model run the lemmatizer
    std::string lib_svm_filename;        // not read
    std::string features;                // CRF features, comma-separated names
    std::string selectors;               // selectors, comma-separated names
    bool rank = false;                   // ranking switch of the OCR word-form choice
    bool no_rules_hc = false;            // discard the pattern rules' parts of speech
    bool remove_case_prepositions = false;  // CoNLL feature column: no case on "AP"
    bool remove_person_person = false;      // CoNLL feature column: no person on "PRO"
    bool joint_tagging = false;          // not read
    bool use_trie = true;                // build the suffix trie of the lexicon's words
    bool ignore_lexicon = false;         // the lexicon does not decide the part of speech
    bool split_enclitics = true;         // Latin: "minimeque" as "minime" and "que" where the lexicon knows only the host
};

}  // namespace quillan
