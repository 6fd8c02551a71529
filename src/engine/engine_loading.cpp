// Construction, loading (init), model swapping (reread) and lexicon access of
// the tagging engine.
//
// Per-category model files: for the main model "DIR/NAME.EXT" the model of
// category C is "DIR/NAME_C.EXT", C one of mood, number, person, gender,
// tense, voice, comparison_degree, case and joint_tagging (the joint
// case-gender-number model); a name without an extension gives "DIR/NAME_C.".
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine/engine_lexicon.h"
#include "engine/engine_names.h"
#include "engine/tagging_request.h"
#include "features/CrfFeature.h"
#include "features/CrfFeatureSet.h"
#include "features/crf_utils.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "lemmatizer/own_lemmatizer.h"
#include "letterseq/model_index.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/InternedString.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/form_entries.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "selectors/AbstractSelector.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"
#include "util/process.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// Strings that init puts into m_prefix_node, each with the value 0. They are stored exactly as
// spelled here, whole words such as "constitutus" included.
const char* const kPrefixes[] = {
    "a",      "an",     "ab",     "abs",      "ad",       "agere",   "amphi",  "ambi",   "ante",  "anthro",
    "anti",   "aqua",   "archaios", "archos", "audio",    "auto",    "bi",     "bene",   "bible", "bio",
    "caco",   "cide",   "circum", "constitutus", "corpus", "cracy",  "credo",  "demos",  "di",    "dia",
    "dis",    "dominus", "dynasthai", "ego",  "epi",      "ex",      "federis", "frater", "geo",  "graph",
    "hetero", "homo",   "idem",   "ideo",     "idios",    "in",      "im",     "inter",  "legis", "lex",
    "liber",  "locus",  "macro",  "mania",    "meter",    "micro",   "mittere", "mitto", "mono",  "mortis",
    "nomen",  "olig",   "pater",  "ped",      "peri",     "phage",   "philo",  "phobos", "phon",  "polein",
    "poly",   "porto",  "post",   "pre",      "pro",      "psyche",  "publicus", "riparia", "scope", "scribo",
    "solus",  "subter", "sin",    "sys",      "tele",     "trans",   "utilis", "vide",   "visibil", "vis"};

// Each name serves twice in initialize_morphological_tagging_hashmap: as the part of the file name
// after the underscore and as the key of the loaded tagger. Renaming one therefore changes both
// the file that is looked for and the key under which its model is found.
const char* const kMorphologicalCategories[] = {"mood",  "number", "person", "gender",       "tense",
                                                "voice", "comparison_degree", "case", "joint_tagging"};

// The substitution weights of the fuzzy trie lookup: c and e are often
// confused in print. One table for the process, since the tries read it
// through a process-wide pointer and an engine may end before another.
std::map<Glib::ustring, double>* engine_weight_table() {
    static std::map<Glib::ustring, double> table{{"ce", 0.2}};
    return &table;
}

// Only tests that the file can be opened. Nothing is read, so an empty file passes as readable.
bool readable(const std::string& filename) {
    std::ifstream in(filename);
    return in.good();
}

}  // namespace

Quillan::Quillan() = default;

Quillan::~Quillan() {
    // The requests' feature sets read the lexicon: they go first.
    m_spare_request_states.access()->clear();
    // The lexicon holds its entries by plain pointer, so they have to be deleted explicitly;
    // destroying the container alone would leave them allocated.
    delete_lexicon_entries(m_map_lexicon);
    m_letter_trie_node.delete_tree(&m_letter_trie_node);
    m_letter_trie_node_abbreviations.delete_tree(&m_letter_trie_node_abbreviations);
    m_prefix_node.delete_tree(&m_prefix_node);
}

// Records a fault without stopping: loading goes on, so one start can report several faults, one
// per line of m_init_error. Any text in that string makes init return false. The log is checked
// for null because it is set only by set_up_log.
void Quillan::add_init_error(const std::string& message) {
    if (m_pmain_cat)
        m_pmain_cat->error(message);
    if (!m_init_error.empty())
        m_init_error += "\n";
    m_init_error += message;
}

// Collects warnings one per line, apart from the errors, so they do not change the result of init.
// Unlike add_init_error it writes nothing to the log; the callers do that themselves.
void Quillan::add_init_warning(const std::string& message) {
    if (!m_init_warnings.empty())
        m_init_warnings += "\n";
    m_init_warnings += message;
}

bool Quillan::debug_enabled() const { return m_pmain_cat != nullptr && m_pmain_cat->isDebugEnabled(); }

// Runs the loading steps in an order they depend on: the log first, then the models and word
// resources, then the attribute spaces and the feature set built over them. Faults recorded by
// add_init_error give a return of false, while an unreadable part-of-speech hierarchy or a rules
// file that is not readable XML throws.
bool Quillan::init(const QuillanParams& params) {
    if (m_initialized)
        throw std::logic_error("Quillan::init called twice on one engine");
    // Set before anything is loaded, so an init that throws or returns false cannot be tried again
    // on the same engine; a new engine is needed.
    m_initialized = true;

    m_tagger_params = params;
    // Refers to the engine's own copy, not to the caller's object, so this function and the load
    // steps it calls read the same settings.
    const QuillanParams& p = m_tagger_params;
    m_ocr_rank = p.rank;
    m_use_without_crf_model = !p.without_lemmatizer_model_filename.empty();
    m_replace_ord_num = p.replace_ord_num;
    // Has to come before the steps below, since many of them use m_pmain_cat without a null check.
    set_up_log();
    m_current_language = p.language;
    m_segment_word = p.segment_word;
    m_pmain_cat->info("crf model filename: " + p.crf_model);

    load_pos_hierarchy();
    parse_map(p.spos_mapping, m_map_pos_mapping);
    m_pmain_cat->info("crf model filename: " + p.crf_model);
    open_main_models();
    load_word_resources();
    load_abbreviations();
    set_separator_tags();
    load_rules();
    for (const char* prefix : kPrefixes)
        m_prefix_node.store_string(prefix, 0);
    LetterTrieNode::set_weight_table(engine_weight_table());
    set_up_lemmatizer();
    m_ocr_model = p.ocr_model_file_align;
    m_ocr_seg_model = p.ocr_model_file_segment;
    m_ocr_corrector_path = p.ocr_program_directory;
    m_temp_directory = p.temp_directory;
    m_conll_format = p.conll_format;
    m_replace_numeral = p.replace_numeral;
    load_attachment_statistics();

    // A category model that does not open is left out with a warning on the log.
    initialize_morphological_tagging_hashmap(p.crf_model, m_map_taggers, "");
    if (m_use_without_crf_model)
        initialize_morphological_tagging_hashmap(p.without_lemmatizer_model_filename,
                                                 m_map_taggers_without_lemmatizer, "");
    // Needs the main taggers and the category taggers to be open already, because each space is
    // built from the tagger objects of its main model and of that model's categories.
    build_attribute_spaces();

    m_stemming_model_filename = p.stemming_model_filename;
    load_candidate_caches();
    m_num_iterations = p.num_iterations;
    m_use_constraints = p.use_constraints;

    initialize_ranking_pos();
    // Comes after the lexicon, letter-sequence model and attachment statistics are loaded: whether
    // the letter-sequence model is offered to the features is decided here from what was read.
    build_feature_set();
    // The parts of speech the road gives punctuation tokens (group_sentences),
    // entered now into the process's pool of lexicon values: a request then
    // only reads that pool (lexicon/InternedString.h), so that requests on
    // several threads never write to it.
    for (const char* pos : {"$,", "$.", "$("})
        static_cast<void>(InternedString(pos));
    if (!m_init_error.empty())
        m_pmain_cat->error("the engine started with errors; see above");
    return m_init_error.empty();
}

void Quillan::set_up_log() {
    const QuillanParams& p = m_tagger_params;
    // With language "la", suffix "test" and parts that safe_file_name_part leaves unchanged, the
    // name is "quillan_la_test.log"; without a suffix it is "quillan_la.log". The name has no
    // directory, so it is a relative one.
    std::string log_filename = "quillan_" + engine_detail::safe_file_name_part(p.language);
    if (!p.log_suffix.empty())
        log_filename += "_" + engine_detail::safe_file_name_part(p.log_suffix);
    log_filename += ".log";
    m_pmain_cat = &setup_logger(log_filename, "quillan");
    m_pmain_cat->setPriority(p.loglevel);
}

void Quillan::load_pos_hierarchy() {
    const std::string& filename = m_tagger_params.pos_hierarchy_filename;
    if (filename.empty())
        return;
    // A configured hierarchy that cannot be read ends the start with an exception instead of an
    // init error. The message is rebuilt so that it names the file; an empty setting simply leaves
    // m_pos_tree as it was.
    try {
        m_pos_tree.parse_file(filename);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read the part-of-speech hierarchy " + filename + ": " + e.what());
    }
}

void Quillan::open_main_models() {
    const QuillanParams& p = m_tagger_params;
    if (p.crf_model.empty()) {
        // An unopened tagger is still created, so m_ptagger is not null after this function even
        // when no model is configured. The error recorded next makes init return false.
        m_ptagger = std::make_unique<CRFSuite::Tagger>();
        add_init_error("no CRF model is configured (quillan.crf_model_filename)");
    } else {
        open_main_model(p.crf_model, m_ptagger);
    }
    if (m_use_without_crf_model)
        open_main_model(p.without_lemmatizer_model_filename, m_ptagger_without_lemmatizer);
}

// Replaces the tagger before trying the file, so after a failure the caller holds a new, unopened
// tagger rather than null. The fault goes into the init errors with the tagger's own explanation.
void Quillan::open_main_model(const std::string& filename, std::unique_ptr<CRFSuite::Tagger>& tagger) {
    tagger = std::make_unique<CRFSuite::Tagger>();
    library_output() << "open crf model: filename1: " << filename << std::endl;
    if (tagger->open(filename))
        library_output() << "done!" << std::endl;
    else
        add_init_error("cannot open the CRF model: " + tagger->last_error());
}

void Quillan::load_word_resources() {
    const QuillanParams& p = m_tagger_params;
    m_pmain_cat->info("reading lexicon start: " + p.lexicon_filename);
    m_pmain_cat->info("xml_training_filename: " + p.xml_training_filename);
    load_letter_sequence_model();
    load_lexicon();

    // Prints the entries of the comma to the library output as a visible sample of the loaded
    // lexicon; it has to follow load_lexicon. Nothing is changed by it, and a lexicon without a
    // comma entry just prints the heading.
    std::vector<BaseLexicalEntry*> comma_entries;
    getLexicalEntriesFromLexicon(",", comma_entries);
    library_output() << "lexicon entry comma ," << std::endl;
    for (BaseLexicalEntry* entry : comma_entries) {
        library_output() << "lemma: " << entry->get_lemma() << "\n"
                         << "wf: " << entry->get_word_form() << "\n"
                         << "pos: " << entry->get_pos() << "\n"
                         << "lpos: " << entry->get_lemma_pos() << std::endl;
    }
    // A language model needs both its vocabulary and its model file. If either name is empty the
    // model is skipped without an error, and m_pvocab and m_plm stay as they were.
    if (!p.ngram_model_lexicon_filename.empty() && !p.ngram_model_filename.empty()) {
        m_pmain_cat->info("ngram model lexicon filename: " + p.ngram_model_lexicon_filename);
        m_pmain_cat->info("ngram model filename: " + p.ngram_model_filename);
        load_language_model(p.ngram_model_lexicon_filename, p.ngram_model_filename, m_pvocab, m_plm);
    }
    library_output() << "ngram wf vocab: " << p.ngram_wf_model_lexicon_filename << "\n"
                     << "ngram wf: " << p.ngram_wf_model_filename << std::endl;
    if (!p.ngram_wf_model_lexicon_filename.empty() && !p.ngram_wf_model_filename.empty()) {
        m_pmain_cat->info("creating language model wf");
        load_language_model(p.ngram_wf_model_lexicon_filename, p.ngram_wf_model_filename, m_pvocab_wf, m_plm_wf);
    }
    m_pmain_cat->info("reading lexicon end");
}

// Fills two tables from separator to tag, one for each tag set. The same mark can differ between
// them: ":" is ":" in the first and "$." in the second, and "--" has an entry only in the first.
void Quillan::set_separator_tags() {
    m_map_separator_pos_brown = {{".", "."}, {";", "."}, {"?", "."}, {"!", "."}, {",", ","},  {":", ":"},
                                 {"(", "("}, {")", ")"}, {"[", "("}, {"]", ")"}, {"--", "--"}};
    // The sentence marks . ; : ? ! are "$.", as in the tag set the Latin
    // model is trained on (a colon tagged ":" is no tag of it).
    m_map_separator_pos_stts = {{",", "$,"}, {".", "$."}, {";", "$."}, {":", "$."}, {"?", "$."},
                                {"!", "$."}, {"(", "$("}, {")", "$("}, {"[", "$("}, {"]", "$("}};
}

// Copies the lemmatizer settings, then checks the program once at the start. An empty lemma model
// skips all checks and the preloading. A program that cannot be found costs a warning, not an init
// error, so the engine still starts.
void Quillan::set_up_lemmatizer() {
    const QuillanParams& p = m_tagger_params;
    m_lemma_model = p.lemma_model;
    m_lemma_seg_model = p.lemma_segmentation_model;
    m_lemmatizer_path = p.lemmatizer_path;
    if (!m_lemma_model.empty() && m_lemmatizer_path.empty()) {
        // Configurations that name a model but no program worked before, with
        // a failed shell command for every part of speech of every request:
        // they keep working, without the commands.
        const std::string warning =
            "lemmatization.model is set but lemmatization.lemmatizer_path is empty: no outside lemmatizer is run "
            "(its cache is still read); leave lemmatization.model out to turn the lemmatizer off";
        warn_everywhere(m_pmain_cat, warning);
        // The wording follows how the program was named: "tools/lem" holds a slash and is reported
        // as a missing executable file, while a bare "lem" is reported as not found on PATH.
        add_init_warning(warning);
    } else if (!m_lemma_model.empty() && p.use_lemmatizer && program_file(m_lemmatizer_path).empty()) {
        // A program the shell would not find would fail for every part of
        // speech of every request: said once here, and not run.
        const std::string warning =
            "lemmatization.lemmatizer_path \"" + m_lemmatizer_path + "\" names no program (" +
            (m_lemmatizer_path.find('/') != std::string::npos ? "no executable file there" : "not found on PATH") +
            "): no outside lemmatizer is run (its cache is still read)";
        warn_everywhere(m_pmain_cat, warning);
        add_init_warning(warning);
        // Clearing the path puts the engine in the same state as a configuration that names no
        // program, which is also what the own-lemmatizer test below then sees.
        m_lemmatizer_path.clear();
    }
    // Quillan's own lemmatizer answers inside the engine: its lists are read
    // now rather than while the first request waits.
    if (!m_lemma_model.empty() && p.use_lemmatizer && is_own_lemmatizer(m_lemmatizer_path)) {
        // Preloads one pair of files for each part of speech: pos_model_name derives the lemma
        // model's name and the segmentation model's name from the two configured base names.
        for (const std::string& pos : lemmatizer_parts_of_speech())
            preload_own_lemmatizer(pos_model_name(pos, m_lemma_model), pos_model_name(pos, m_lemma_seg_model));
    }
}

void Quillan::load_attachment_statistics() {
    const QuillanParams& p = m_tagger_params;
    if (!p.corpus_statistics_attachment_filename.empty()) {
        m_pmain_cat->info("reading " + p.corpus_statistics_attachment_filename);
        // The check is here to record the error under the file's name; parse_attachment_map is
        // called either way. An empty file counts as readable and records no error.
        if (!readable(p.corpus_statistics_attachment_filename))
            add_init_error("cannot read the attachment statistics " + p.corpus_statistics_attachment_filename);
        parse_attachment_map(p.corpus_statistics_attachment_filename, m_map_attachment);
    }
    m_use_attachment_feature = p.use_attachment_feature;
    m_pmain_cat->info(std::string("use attachment feature: ") + (m_use_attachment_feature ? "true" : "false"));
}

// Fills the lemmatizer cache and the OCR candidate table from disk. Each is reached through the
// object that access() returns, which is held to the end of the function while the table is filled
// and measured.
void Quillan::load_candidate_caches() {
    const QuillanParams& p = m_tagger_params;
    const auto cache = m_map_lemmatizer.access();
    if (!p.lemmatizer_hashdirectory.empty())
        fill_lemmatizer_hashmap_allpos(p.lemmatizer_hashdirectory, *cache, m_pmain_cat);
    // The setting is an unsigned long long and may exceed size_t. With a 32-bit size_t a plain
    // cast would turn 5000000000 into 705032704; taking the minimum first gives 4294967295, the
    // largest limit that fits.
    cache->set_max_bytes(static_cast<std::size_t>(
        std::min<unsigned long long>(p.lemmatizer_cache_max_bytes, std::numeric_limits<std::size_t>::max())));
    // Called after the directory has been read and the limit set, so that the limit is also
    // applied to the entries loaded from disk and not just to later ones.
    cache->enforce();
    const auto ocr_table = m_map_ocr.access();
    if (!p.ocr_hashtable_filename.empty()) {
        if (!readable(p.ocr_hashtable_filename))
            add_init_error("cannot read the OCR candidate table " + p.ocr_hashtable_filename);
        fill_ocr_hashmap(p.ocr_hashtable_filename, *ocr_table);
        library_output() << "size of ocr hashtable: " << ocr_table->size() << std::endl;
    }
    // Either source is enough: a configured alignment model, or a candidate table with at least
    // one entry. A table file that yields no entries does not turn OCR on by itself.
    m_ocr_on = !m_ocr_model.empty() || !ocr_table->empty();
}

void Quillan::load_letter_sequence_model() {
    const std::string& index = m_tagger_params.xml_training_filename;
    if (index.empty())
        return;
    try {
        // The namespace qualifier is needed: inside the class the member function of the same name
        // hides the free function, and an unqualified call would not find it.
        quillan::load_letter_sequence_model(index, m_morvanel_data_type_header, m_morvanel_data_owned,
                                            m_vec_morvanel_data_type, m_morvanel);
    } catch (const std::exception& e) {
        // The engine goes on without the model (as without an index); the
        // features that need it make their own error.
        add_init_error("cannot read the letter-sequence model " + index + ": " + e.what());
    }
}

// Loads through load_engine_lexicon, so the engine keeps the same entries as other users of that
// function. The suffix trie is filled only with use_trie; otherwise null is passed and
// m_letter_trie_node gets nothing. An empty file name is no error here.
void Quillan::load_lexicon() {
    const QuillanParams& p = m_tagger_params;
    if (p.lexicon_filename.empty())
        return;
    const LexiconLoadResult result = load_engine_lexicon(p.lexicon_filename, p.language, m_map_lexicon,
                                                         p.use_trie ? &m_letter_trie_node : nullptr);
    if (!result.opened)
        add_init_error("cannot read the lexicon " + p.lexicon_filename);
    else if (result.entries == 0 && result.rejected == 0)
        // Tagging without a lexicon is no tagging at all: a file that is
        // empty or of another format (each of its lines warned about) must
        // not pass for a lexicon.
        add_init_error("the lexicon " + p.lexicon_filename + " has no readable line (" +
                       std::to_string(result.skipped) + " of " + std::to_string(result.lines) +
                       " lines skipped)");
    m_pmain_cat->info("lexicon entries: " + convert_to_string(result.entries));
}

// Reads into local objects and hands them over only when both files were read. A failure records
// an init error and leaves the caller's two pointers untouched, so a vocabulary is never installed
// without its model.
bool Quillan::load_language_model(const std::string& vocabulary_filename, const std::string& model_filename,
                                  std::unique_ptr<lm::Vocab>& vocab, std::unique_ptr<lm::Ngram>& model) {
    auto new_vocab = std::make_unique<lm::Vocab>();
    if (!new_vocab->read(vocabulary_filename)) {
        add_init_error("cannot read the language-model vocabulary " + vocabulary_filename + ": " +
                       new_vocab->error());
        return false;
    }
    // The model is built over the vocabulary object itself. Moving the unique_ptr below transfers
    // ownership but not the object, so its address stays the same for the model.
    auto new_model = std::make_unique<lm::Ngram>(*new_vocab, 0);
    if (!new_model->read(model_filename)) {
        add_init_error("cannot read the language model " + model_filename + ": " + new_model->error());
        return false;
    }
    vocab = std::move(new_vocab);
    model = std::move(new_model);
    return true;
}

// Stores the abbreviations of the list, one per line, for later lookup. Only those ending in a
// full stop are kept: "etc." followed by a TAB and a note is stored as "etc.", while "etc" is
// passed over in silence.
void Quillan::load_abbreviations() {
    const std::string& filename = m_tagger_params.abbreviations_filename;
    if (filename.empty())
        return;
    std::ifstream in(filename);
    if (!in) {
        add_init_error("cannot read the abbreviation list " + filename);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Trimmed first, so that a line may begin with a TAB; the text before
        // the first TAB of what is left is the abbreviation.
        std::string abbreviation = utrim(Glib::ustring(line)).raw();
        // Without a TAB, find returns npos, and erase(npos) would throw std::out_of_range; the
        // minimum turns it into the length, which erases nothing. A blank left before the TAB is
        // not trimmed again, so "etc. " then fails the full-stop test.
        abbreviation.erase(std::min(abbreviation.find('\t'), abbreviation.size()));
        if (!abbreviation.empty() && abbreviation.back() == '.')
            m_letter_trie_node_abbreviations.store_string(abbreviation, 0);
    }
}

// Two kinds of fault are kept apart: a file the XML parser cannot read throws and ends the start,
// while a fault met when the rules are interpreted becomes a warning. Without a file name, the
// closing log lines still report the number of rules and the active ones.
void Quillan::load_rules() {
    const std::string& filename = m_tagger_params.rule_filename;
    if (!filename.empty()) {
        xmlpp::DomParser parser;
        configure_safe_xml_parser(parser);
        try {
            parser.parse_file(filename);
        } catch (const std::exception& e) {
            throw std::runtime_error("cannot read the rules file " + filename + ": " + e.what());
        }
        xmlpp::Document* document = parser.get_document();
        try {
            m_tagger_rules.parse(document ? document->get_root_node() : nullptr);
            m_tagger_rules.set_debug_level(m_tagger_params.loglevel);
        } catch (const std::exception& e) {
            // The rules read before the faulty one stay in force and the
            // engine starts: a fault in one rule costs that rule and those
            // after it, not the service.
            std::cerr << "error occurred during intialization" << std::endl << e.what() << std::endl;
            const std::string warning = "rules file " + filename + ": " + e.what() +
                                        "; the rules read before it are used";
            m_pmain_cat->error(warning);
            add_init_warning(warning);
        }
    }
    m_pmain_cat->info("number of rules: " + convert_to_string(m_tagger_rules.size()));
    std::vector<std::string> names;
    m_tagger_rules.get_active_rule_names(names);
    m_pmain_cat->info("active rules: " + convert_list_to_string(names.begin(), names.end(), ","));
}

// Gathers pointers to the loaded resources, makes a first feature set from them and derives two
// flags from its features. The resources point into this engine's own members, so these must stay
// in place and outlive every feature set; the destructor clears the spare request states first for
// that reason.
void Quillan::build_feature_set() {
    const QuillanParams& p = m_tagger_params;
    CrfFeatureResources resources;
    resources.lexicon = &m_map_lexicon;
    resources.suffix_trie = &m_letter_trie_node;
    // The three letter-sequence pointers are set together or not at all, so a feature never gets a
    // header without its classes. With no classes loaded they keep their defaults.
    if (!m_vec_morvanel_data_type.empty()) {
        resources.markov_header = &m_morvanel_data_type_header;
        resources.markov_classes = &m_vec_morvanel_data_type;
        resources.markov = &m_morvanel;
    }
    resources.attachments = &m_map_attachment;
    resources.create_indices = p.create_indices;
    resources.logger = m_pmain_cat;
    m_feature_resources = std::make_unique<CrfFeatureResources>(resources);
    m_pmain_cat->info("size of attachment map: " + convert_to_string(m_map_attachment.size()));
    m_pmain_cat->info(std::string("attachment feature: ") + (m_use_attachment_feature ? "true" : "false"));

    // The first request's feature set, made now for the warnings.
    auto state = std::make_unique<RequestState>();
    std::vector<std::string> warnings;
    // Must follow the assignment of m_feature_resources, which make_feature_set reads; before that
    // it would build the set over default resources.
    state->features = make_feature_set(&warnings);
    for (const std::string& warning : warnings) {
        warn_everywhere(m_pmain_cat, warning);
        add_init_warning(warning);
    }
    // The feature list is split at commas and looked up by exact name, so "suffix,markov" sets the
    // error and "suffix" does not. The text stays in m_feature_error as well as going into the
    // init errors.
    if (m_vec_morvanel_data_type.empty()) {
        std::set<std::string> names;
        tokenize_arg_set(p.features, ",", names);
        if (names.count("markov") != 0)
            m_feature_error =
                "the feature \"markov\" needs a letter-sequence model (quillan.xml_markov_filename), and none is "
                "loaded";
    }
    if (!m_feature_error.empty())
        add_init_error(m_feature_error);

    // The flags are worked out from the features actually built, not from the setting's text. One
    // feature with the "suffix" selector sets the first, and one named "Preposition" or "symbol"
    // sets the second.
    m_needs_suffixes = false;
    m_stores_feature_values = false;
    for (const CrfFeature* feature : state->features->features()) {
        const AbstractSelector* selector = feature->get_selector();
        if (selector != nullptr && selector->get_name() == "suffix")
            m_needs_suffixes = true;
        if (feature->get_name() == "Preposition" || feature->get_name() == "symbol")
            m_stores_feature_values = true;
    }
    // The set built for the warnings is not thrown away: its state is handed over for a request to
    // use. The state must not be touched after this line, since ownership has moved.
    give_back_request_state(std::move(state));
}

// Builds a new, separate feature set from the shared resources and the configured feature and
// selector lists. Names that select reports go to `warnings`, replacing its content; a null
// pointer drops them.
std::unique_ptr<CrfFeatureSet> Quillan::make_feature_set(std::vector<std::string>* warnings) const {
    auto features =
        std::make_unique<CrfFeatureSet>(m_feature_resources ? *m_feature_resources : CrfFeatureResources());
    std::vector<std::string> unknown = features->select(m_tagger_params.features, m_tagger_params.selectors);
    if (warnings != nullptr)
        *warnings = std::move(unknown);
    return features;
}

// Swaps the main model only; the category models and the model used without the lemmatizer stay
// loaded. The old model is closed before the new one is opened, so after a return of false the old
// one is no longer in use. The caller learns of a failure from the return value and the log, not
// from the init errors.
bool Quillan::reread(const std::string& crf_filename) {
    if (!m_ptagger)
        m_ptagger = std::make_unique<CRFSuite::Tagger>();
    // The space refers to the model that is closed now.
    m_attribute_space.reset();
    m_ptagger->close();
    const bool opened = m_ptagger->open(crf_filename);
    build_attribute_spaces();
    if (m_pmain_cat) {
        if (opened)
            m_pmain_cat->info("reread crf model: " + crf_filename);
        else
            m_pmain_cat->error("cannot open the CRF model: " + m_ptagger->last_error());
    }
    return opened;
}

// Builds one shared attribute space for each main model and its category models. The result is
// null, meaning no shared space, if the main tagger is missing, has no labels (as when its model
// did not open) or has no category models beside it.
void Quillan::build_attribute_spaces() {
    auto space_of = [](const CRFSuite::Tagger* main, const MorphologicalModels& models) {
        std::unique_ptr<CRFSuite::AttributeSpace> space;
        if (main == nullptr || main->labels().empty() || models.empty())
            return space;
        // The main tagger goes first and the category taggers follow. These are plain pointers to
        // taggers the engine owns, so a space must be dropped before one of its models is closed,
        // as reread does.
        std::vector<const CRFSuite::Tagger*> taggers{main};
        for (const auto& model : models)
            taggers.push_back(model.second.get());
        space = std::make_unique<CRFSuite::AttributeSpace>(taggers);
        return space;
    };
    m_attribute_space = space_of(m_ptagger.get(), m_map_taggers);
    m_attribute_space_without_lemmatizer =
        space_of(m_ptagger_without_lemmatizer.get(), m_map_taggers_without_lemmatizer);
}

// Opens the category models that lie beside the main model and returns the warnings, one per line,
// or an empty string. For "DIR/la.crf" the parts are "DIR/la" and "crf", so the mood model is
// "DIR/la_mood.crf"; an additional suffix would stand between the dot and "crf".
std::string Quillan::initialize_morphological_tagging_hashmap(const std::string& model_filename,
                                                              MorphologicalModels& models,
                                                              const std::string& additional_suffix) {
    std::string warnings;
    if (model_filename.empty())
        return warnings;
    const std::pair<std::string, std::string> parts = split_path_extension(model_filename);
    for (const char* category : kMorphologicalCategories) {
        const std::string filename = parts.first + "_" + category + "." + additional_suffix + parts.second;
        library_output() << "morphological tagging filename: " << filename << std::endl;
        // A missing category file is normal and passes without a warning; only a file that exists
        // but cannot be opened is warned about.
        if (!file_exists(filename))
            continue;
        auto tagger = std::make_unique<CRFSuite::Tagger>();
        library_output() << "open crf model" << std::endl;
        if (!tagger->open(filename)) {
            const std::string warning = "the " + std::string(category) + " model cannot be opened (" +
                                        tagger->last_error() + "); that category is left out";
            if (m_pmain_cat)
                m_pmain_cat->warn(warning);
            warnings += warning + "\n";
            continue;
        }
        library_output() << "done" << std::endl;
        // Reached only after a successful open, so this function puts no unopened tagger into the
        // map, and a model already stored for the category is replaced.
        models[category] = std::move(tagger);
    }
    return warnings;
}

void Quillan::getLexicalEntriesFromLexicon(const std::string& word_form,
                                           std::vector<BaseLexicalEntry*>& entries) const {
    append_form_entries(m_map_lexicon, word_form, entries);
}

// True if the lookup of getLexicalEntriesFromLexicon finds at least one entry, so both agree on
// which forms are known.
bool Quillan::knows_form(const std::string& word_form) const {
    std::vector<BaseLexicalEntry*> entries;
    getLexicalEntriesFromLexicon(word_form, entries);
    return !entries.empty();
}

// Needs both the setting and the language code "la": with split_enclitics on and language "de" it
// is still false.
bool Quillan::splits_enclitics() const { return m_tagger_params.split_enclitics && m_current_language == "la"; }

// Adds the parts of speech filed under exactly this form to `target`. The set is not cleared
// first, so several calls can gather into one; repeated tags merge, and an unknown form adds
// nothing.
void Quillan::query_pos(const std::string& word_form, std::set<std::string>& target) {
    auto range = m_map_lexicon.equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it)
        target.insert(it->second->get_pos());
}

}  // namespace quillan
