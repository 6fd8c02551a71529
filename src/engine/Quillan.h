// The tagging engine: loads a language's resources once (lexicon, CRF models,
// tries, rules, letter-sequence and language models) and then turns text into
// lemmatised tokens with parts of speech and morphological categories, written
// as TEI XML or CoNLL rows.
//
// Life cycle: construct (loads nothing), Quillan::read_config into a
// QuillanParams, init, then any number of tagging calls; reread swaps the main
// CRF model between calls. What init loads is only read afterwards. What a
// request writes is its own (RequestState: its feature set, its chunks, its
// label streams), but for the lemmatizer cache and the OCR candidate table,
// which the requests share and extend on purpose, each behind its own lock
// (util/shared.h). So one engine may tag requests on several threads at
// once; reread and set_chunk_size change the engine and are called between
// requests.
//
// Start-up problems are reported, not thrown: init gives false and
// get_init_error() says what failed (the log has it too). A main CRF model
// that cannot be opened leaves the engine loaded; tagging calls then throw the
// CRF library's std::invalid_argument "The tagger is not opened" until a
// reread opens a model. A feature list the engine cannot build ("markov"
// without a letter-sequence model) makes tagging calls throw
// std::runtime_error with that error. What init passes over and goes on
// without is a warning (standard error, the log and get_init_warnings()): a
// feature or selector name the engine does not know is ignored, and a rule
// the rules reader cannot read ends the reading of rules there, those read
// before it staying in force. A letter-sequence model whose index or n-gram
// files cannot be read is an error of init naming the file; the names in the
// index are looked for in the current folder, then beside the index
// (letterseq/model_index.h). Malformed XML resources (part-of-speech
// hierarchy, rules file) throw from init, naming the file.
//
// Output: TEI XML by default:
//
//   <!DOCTYPE TEI PUBLIC '-//TEI//DTD TEI XML ver.1' 'http://www.tei-c.org/tei_all.dtd'>
//   <TEI xml:id="TEd1">
//   <teiHeader>
//   </teiHeader>
//   <text>
//   <body>
//   <div>
//   <p>
//   <s>
//   <w type="NE" lemma="Gallia">Gallia</w>
//   <c type=""> </c>                         (one-byte tokens, blanks included)
//   ...
//   </s>
//   </p>
//   </div>
//   </body>
//   </text>
//   </TEI>
//
// with every text and attribute value escaped; markup from the input stays
// markup only where it is a well-formed tag that opens and closes in balance
// (names of any script; a namespace prefix declared in the text, or, for
// results that go inside another document, by that document), anything else
// is written as text. With conll_format: one row per token of
// eleven tab-separated columns (word number, word form as in the text, gold
// lemma, lemma, gold part of speech, part of speech, gold morphology, the
// morphological feature column, word form as tagged, the "PREPFEAT" and
// "SYMBOL" feature values), an empty line after each sentence; blanks are no
// tokens there (no row, no number).
//
// Misconfigured outside resources are errors of init as well: a lexicon,
// abbreviation list, attachment statistics, OCR table or language model that
// cannot be read. A per-category model that cannot be opened is left out with
// a warning on the log.
#pragma once

#include <glibmm/ustring.h>

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crf/crfsuite.h"
#include "engine/ITagger.h"
#include "engine/PosTree.h"
#include "engine/QuillanParams.h"
#include "engine/WTag.h"
#include "engine/markup_balance.h"
#include "lemmatizer/Stemmer.h"
#include "lemmatizer/candidate_choice.h"
#include "lemmatizer/lemmatizer_cache.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataTypeHeader.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_utils.h"
#include "rules/TaggerRules.h"
#include "text/enclitics.h"
#include "util/shared.h"

namespace log4cpp {
class Category;
}

namespace Json {
class Value;
}

namespace quillan {

namespace lm {
class Ngram;
class Vocab;
}  // namespace lm

class BaseLexicalEntry;
class CrfFeatureSet;
struct CrfFeatureResources;
class JsonLexicalEntry;
class QuillanSaxParser;
class XmlRegion;
class LexicalEntry;
class MorvanelDataType;
class WordFormContainer;

// Morphological category ("case", "gender", ..., "joint_tagging") -> its CRF model.
using MorphologicalModels = std::map<std::string, std::unique_ptr<CRFSuite::Tagger>>;

// A request's sentence groups: the tagged tokens of each group, in order.
using SentenceGroups = std::vector<std::vector<WordFormContainer*>*>;

// Item index -> the parts of speech the token's lexicon entries allow, with
// "NUM" and "ORD" (only collected with the setting use_constraints).
using ConstraintMap = std::map<int, std::vector<std::string>>;

class Quillan : public ITagger {
public:
    Quillan();
    virtual ~Quillan();
    Quillan(const Quillan&) = delete;
    Quillan& operator=(const Quillan&) = delete;

    // --- Settings and loading -------------------------------------------

    // Sets params.language and overlays the first existing configuration file
    // of the language (find_language_config, util/config_file.h:
    // $HOME/.quillan_<host>_<language>.cfg, $HOME/.quillan_<language>.cfg,
    // then the system configuration directory's quillan_<language>.cfg; an
    // unset HOME skips the first two); no file, nothing more. A language that
    // is not a language code (letters only) throws std::invalid_argument,
    // with no field but `language` changed. A missing or
    // mistyped key keeps the field's value (a mistyped one with a warning
    // naming the file, line, key and the type expected: util/config_file.h);
    // the letter-sequence index, lexicon, CRF model, hierarchy and temporary
    // directory are taken from the file only while the field is empty.
    // Relative resource names are then joined to the base directory. Prints
    // "basedir: " and the base directory when a file was read. libconfig's
    // exceptions (unreadable or malformed file) reach the caller, with no
    // field but `language` changed.
    static void read_config(const std::string& language, QuillanParams& params);

    // Loads every resource the settings name; call once. False when something
    // named could not be loaded (see get_init_error); the engine keeps what it
    // could load.
    bool init(const QuillanParams& params);
    // Why init gave false: one line per problem; "" after a clean start.
    const std::string& get_init_error() const { return m_init_error; }
    // What init passed over and went on without (unknown feature or selector
    // names, a fault in the rules file): one line per warning; "" when none.
    // Each was also written to standard error and the log.
    const std::string& get_init_warnings() const { return m_init_warnings; }

    // Closes the main CRF model and opens `crf_filename` in its place (a model
    // that does not open leaves the engine without one). True when it opened.
    bool reread(const std::string& crf_filename);

    // The lexicon init loaded; the engine keeps ownership.
    const Lexicon* get_lexicon() const { return &m_map_lexicon; }

    // The settings init took.
    const QuillanParams& get_params() const { return m_tagger_params; }

    // How a long request is cut: into chunks of whole sentences of about
    // `chunk_tokens` tokens or more (0: never cut), with the outside
    // lemmatizer run ahead over the forms of the next `read_ahead_tokens`
    // tokens (or the next 20,000 forms) at a time. Chunks never change the
    // result, only the memory and time a request takes: the CRF labels follow
    // the whole request (see CRFSuite::TaggerStream), the rules see the
    // neighbouring chunks. A chunk's working state (containers, CRF items,
    // result records) takes about 2 KB a token, and the chunk before and the
    // chunk after are alive with it: the defaults (256 and 200,000) keep that
    // state at a megabyte or two whatever the request's length, and the
    // engine keeps it for the next request. Cutting finer did not change the
    // instructions a request of the shipped configuration takes; what does
    // cost is an outside lemmatizer of the iterations after the first
    // (num_iterations > 1), which is started once a chunk.
    void set_chunk_size(std::size_t chunk_tokens, std::size_t read_ahead_tokens);
    // A sentence of more tokens than this (words, punctuation and blanks:
    // about 1,000 words) is tagged in pieces, so that a text without sentence
    // marks costs no more a token than punctuated text: a piece goes through
    // the CRF models as if an inline tag stood between it and the next one,
    // while the result pass (word numbers, the lemma history) runs on
    // through the sentence. A sentence no longer than this is tagged whole.
    static constexpr std::size_t kSentencePieceTokens = 2000;

    // --- Tagging ----------------------------------------------------------

    // Tokenizes `text` (UTF-8; CRLF read as LF), marks its sentences and tags
    // them (tag_sentences). A Latin engine splits enclitics off their hosts
    // first (splits_enclitics: "minimeque" is the tokens "minime" and "que").
    // Text that is not valid UTF-8 throws
    // std::invalid_argument naming the byte offset. `debug_info` does not
    // change the result; `write_tei_header` false leaves out the TEI frame
    // (see tag_sentences).
    std::string tag(const std::string& text, bool debug_info, bool write_tei_header,
                    int& current_sentence_index) override;
    // tag, writing the result to `out` as it goes. A long text is tagged a
    // chunk of whole sentences at a time (see set_chunk_size), so the memory
    // a request takes does not grow with its length; the result is the same,
    // byte for byte. What is written before a failure (an exception) is a
    // part of the result only: a caller that must not show it writes into a
    // buffer or file it can discard.
    // Without `use_lemmatizer` the outside lemmatizer is not asked for this
    // request, as if the setting use_lemmatizer were off.
    void tag_to(const std::string& text, bool debug_info, bool write_tei_header, int& current_sentence_index,
                std::ostream& out, bool use_lemmatizer = true);

    // The parts of speech of the entries stored under exactly `word_form`.
    void query_pos(const std::string& word_form, std::set<std::string>& target) override;

    // Tags a token stream (with "<s>"/"</s>" marks) and gives the written
    // result. Every token that is "<s>" or begins with "<" opens a new
    // sentence group; the word and punctuation tokens after it are tagged
    // in that group. The gold lists, when given, have one element per
    // token and go to the gold columns of the result.
    // `current_sentence_index` advances once per "<s>" in every iteration.
    // TEI output with `write_tei_header` false is the token elements alone,
    // without the document frame (DOCTYPE, TEI, teiHeader, text, body, div
    // and p), for results that go inside another document (the XML roads);
    // CoNLL output is the same either way.
    std::string tag_sentences(const std::vector<Glib::ustring>& vec_sentence_tokens, bool debug_info,
                              bool write_tei_header, int& current_sentence_index,
                              const std::vector<Glib::ustring>* pgold_standard_lemmas = nullptr,
                              const std::vector<Glib::ustring>* pgold_standard_pos = nullptr,
                              const std::vector<Glib::ustring>* pgold_standard_morpho_tags = nullptr);

    // --- Files, CoNLL, XML and JSON ------------------------------------------
    //
    // Every road checks its input as UTF-8 before it tags anything: invalid
    // bytes throw std::invalid_argument naming the byte offset (tag_json
    // answers with an error text instead). A file that cannot be read throws
    // std::runtime_error naming it, before anything is written to `out`.

    // Tags one file into `out`, the road chosen by the name's ending
    // (case-sensitive): ".xml" or ".tei" tag_xml_file with the two sets,
    // ".json" tag_json_file, ".conll" tag_conll_file, anything else
    // tag_text_file.
    void tag_file(const std::string& filename, std::ostream& out, bool debug_info,
                  const std::set<std::string>& xml_tags, const std::set<std::string>& xml_exclude_tags);
    // The whole file through tag (TEI with its frame, sentence index from
    // -1); no line break is added.
    void tag_text_file(const std::string& filename, std::ostream& out, bool debug_info);
    // The whole file through tag_json (lemmatizer on, for all forms), then a
    // line break.
    void tag_json_file(const std::string& filename, std::ostream& out);
    // The whole file through tag_conll, then a line break.
    void tag_conll_file(const std::string& filename, std::ostream& out, bool debug_info);

    // Tags CoNLL rows: one token a line, tab-separated columns, column 2 the
    // word form, 3 the gold lemma, 5 the gold part of speech, 7 the gold
    // morphological tags (further columns not read). Empty columns count,
    // so columns never shift; a missing gold column reads as empty. A line
    // that is empty or holds only blanks and tabs ends a sentence (several in
    // a row, or at the end, make no empty sentence); CR LF reads as LF. The
    // word form becomes a token as the tokenizer makes tokens of text: a word
    // escaped (xml_escape), a single separator character as it stands, a tag
    // ("<...>" with one '>', at its end) as it stands, but "<s>" and "</s>"
    // are words. So "<" or "<s>" in a corpus is a word, and the engine's own
    // CoNLL output reads back to the same tokens. A row without a word form
    // throws std::invalid_argument naming its line. Gives the result of
    // tag_sentences with the gold columns filled (TEI with its frame, or
    // CoNLL rows with conll_format).
    std::string tag_conll(const std::string& conll, bool debug_info);

    // Tags every ".txt", ".xml" and ".json" file of the tree below
    // `input_directory` with tag_file into `output_directory`, as
    // "<name without its last suffix>.tei", making the subdirectories (0700)
    // as it goes; a subdirectory whose target exists already is passed over,
    // and so is a file whose output an earlier file of the run wrote. A
    // directory reached twice through a symbolic link is walked once.
    // Problems go to standard error ("Error(<errno>) opening <directory>"
    // for `input_directory`, "directory creation failed! Exiting!", after
    // which the rest of that directory is passed over, "<file>: <reason>")
    // and the walk goes on; a subdirectory that cannot be opened is reported
    // on standard output by the directory walk.
    void tag_directory(const std::string& input_directory, const std::string& output_directory, bool debug_info,
                       const std::set<std::string>& xml_tags, const std::set<std::string>& xml_exclude_tags);

    // Copies the XML document, with the text of every "body" element
    // replaced by its tagging result (TEI token elements without the frame,
    // or CoNLL rows as escaped text), see QuillanSaxParser. Parsed with
    // entity substitution off, no DTD, no network; a document whose DTD
    // declares an entity is refused. XML that does not parse throws
    // xmlpp::exception (a std::exception) before anything is tagged.
    // Without `use_lemmatizer` the outside lemmatizer is not asked for this
    // document, as if the setting use_lemmatizer were off.
    std::string tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer = true);
    // Writes the file to `out` with the text of the elements named in
    // `xml_tags` tagged, scanning it as characters without parsing it: an
    // XML declaration of its own first (the file's is left out), then the
    // file, where from a start tag "<T>" or "<T ...>" of a name in
    // `xml_tags` up to the next "</T>" the text in between is replaced by
    // its tagging result (TEI token elements without the frame, or escaped
    // CoNLL rows; sentence numbering running on through the file). The
    // region's text is read as XML text (the predefined entities and
    // character references decoded), nested elements stay in it as markup,
    // and comments, processing instructions and references to other
    // entities come back unchanged in their place. Comments outside the
    // regions are passed over, so a tag in a comment opens no region; a
    // region that is never closed is tagged up to the end of the file.
    // Every byte outside the regions is copied as it stands.
    // `xml_exclude_tags` is not used.
    void tag_xml_file(const std::string& filename, std::ostream& out, bool debug_info,
                      const std::set<std::string>& xml_tags, const std::set<std::string>& xml_exclude_tags);

    // Tags a pre-tokenised request:
    //
    //   { "lang": "la", "sentences": [ { "elements": [
    //       { "word_form": "Gallia", "tag_name": "w", "pos": ["NE"], "lemma": ["Gallia"], "id": 1 },
    //       ... ] }, ... ] }
    //
    // and gives the same document (JsonCpp's styled writer, comments kept)
    // with "lemma" and "pos" of every element replaced by one string each.
    // A Latin engine (splits_enclitics) gives an element whose word form is a
    // host with an enclitic ("minimeque") the host as its word form and puts
    // a new element after it: the enclitic ("que") with the same "id" and
    // "tag_name". Absent members read as null (an absent "lang", "sentences" or
    // "elements" comes back as null). A text that begins with '[' and ends
    // with ']' is read without them, so "[{...}]" is the request "{...}".
    // Never throws; every failure is a text beginning "Error: ":
    //   "Error: parse failure"          not JSON (or more than one value)
    //   "Error: invalid request: ..."   JSON, but not a request: a root that
    //       is not an object (a JSON array of requests included, which is
    //       no request), a member of the wrong type (says which)
    //   "Error: ..."                    invalid UTF-8 (byte offset), an
    //       engine that cannot tag (the CRF library's message)
    // Word forms holding white space or control characters are looked up
    // but never handed to the outside lemmatizer or stemmer.
    std::string tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns);
    // Kept for callers of the library's interface: gives an empty label list
    // and does nothing else (no part of the system calls it).
    CRFSuite::StringList tag_majority_vote(CRFSuite::ItemSequence items, std::vector<int> sentence_borders,
                                           std::vector<JsonLexicalEntry*>& entries,
                                           std::map<int, int> item_of_entry);
    // One new record per element of every sentence, in order, appended to a
    // new vector per sentence (`sentences`) and to `entries`; each record
    // refers to its element. Throws std::invalid_argument naming the member
    // when the document is not a request; what was made so far is in the
    // vectors for the caller to free.
    void parse_json_sequence(Json::Value& root, std::vector<std::vector<WordFormContainer*>*>& sentences,
                             std::vector<JsonLexicalEntry*>& entries);
    // Fills the record from one element ("word_form", "tag_name", "pos",
    // "lemma", "id"); throws std::invalid_argument for a member of the wrong
    // type or a word form that is not valid UTF-8.
    void parse_json(const Json::Value& element, JsonLexicalEntry& entry);
    // Deletes every record and empties the vector.
    void delete_json_entries(std::vector<JsonLexicalEntry*>& entries);
    // Deletes every sentence vector (not the records in it) and empties the vector.
    void delete_word_form_container(std::vector<std::vector<WordFormContainer*>*>& sentences);

    // --- Lexicon access ---------------------------------------------------

    // Appends the entries of `word_form`, then those of its lower-cased form,
    // then those of the form with all but its first letter lower-cased, each
    // group in lexicon order; nothing is de-duplicated (append_form_entries,
    // which the training-set creator looks forms up with too).
    void getLexicalEntriesFromLexicon(const std::string& word_form, std::vector<BaseLexicalEntry*>& entries) const;

    // Whether getLexicalEntriesFromLexicon finds anything for `word_form`.
    bool knows_form(const std::string& word_form) const;

    // True when the engine splits Latin enclitics off unknown words whose
    // host the lexicon knows ("minimeque" as "minime" and "que"): a Latin
    // engine with the setting split_enclitics (the default).
    bool splits_enclitics() const;

    // Loads into `models` every per-category model that exists next to
    // `model_filename`: for "dir/la.crf" the files "dir/la_case.crf",
    // "dir/la_gender.crf" ... "dir/la_joint_tagging.crf" (the additional
    // suffix goes after the dot). A model file that exists but cannot be
    // opened is left out with a warning on the log. Gives the warnings.
    std::string initialize_morphological_tagging_hashmap(const std::string& model_filename,
                                                         MorphologicalModels& models,
                                                         const std::string& additional_suffix);

    // --- CRF items ----------------------------------------------------------

    // Applies the rules and the number recogniser to every container of the
    // token list, then appends one item per entry of every group
    // (create_crf_sequence_for_sentences).
    void create_item_sequence(CRFSuite::ItemSequence& items, std::vector<WordFormContainer*>& token_list,
                              SentenceGroups& groups, ConstraintMap& constraints);
    // Appends one item per token of every group, in group order: "__BOS__" on
    // a group's first item, the configured features' attributes, "__EOS__" on
    // its last.
    void create_crf_sequence_for_sentences(CRFSuite::ItemSequence& items, SentenceGroups& groups,
                                           ConstraintMap& constraints);
    // "WORD BEGIN" per item, then a tab and the name of each attribute, one a line.
    static void display_item_sequence(const CRFSuite::ItemSequence& items, std::ostream& os);

    // --- Lemma and part-of-speech choice ------------------------------------

    // Decides lemma, part of speech and function tag of one token (whose
    // word_form and crf_pos are set in `wtag`) through the lexicon and, for
    // unknown words, the cascade of lower case, hyphen, suffix segmentation,
    // prefix, predicted lemma, similar forms and letter-sequence class.
    void get_lemma_pos(WTag& wtag, bool sentence_beginning, const std::string& rule_pos,
                       const std::string& exclude_pos, const std::string& number_pos, const std::string& rule_lemma,
                       const std::vector<std::string>& previous_lemmas, PredictedIterator predicted_begin,
                       PredictedIterator predicted_end, const std::string& predicted_lemma, bool ignore_lexicon);
    // get_lemma_pos after the lemmas of a history of the engine's lemma
    // model (WordHistory(lemma_vocabulary, lemma_model)): the choice costs
    // the same whatever the number of lemmas before it.
    void get_lemma_pos(WTag& wtag, bool sentence_beginning, const std::string& rule_pos,
                       const std::string& exclude_pos, const std::string& number_pos, const std::string& rule_lemma,
                       const WordHistory& previous_lemmas, PredictedIterator predicted_begin,
                       PredictedIterator predicted_end, const std::string& predicted_lemma, bool ignore_lexicon);
    // An empty history of lemmas for get_lemma_pos, scored with the engine's
    // lemma model (the lemmas kept when the log takes DEBUG lines).
    WordHistory lemma_history() const;
    // One lookup of the candidate forms: part of speech (select_pos), the
    // lexicon parts of speech seen (added to `all_pos`) and the lemma.
    void select_lemma_pos(const std::set<std::string>& word_forms, const std::string& crf_pos,
                          const std::string& markov_pos, const std::string& rule_pos, const std::string& exclude_pos,
                          const std::string& number_pos, std::set<std::string>& all_pos, std::string& lemma,
                          std::string& pos, std::string& function, bool sentence_beginning,
                          const std::vector<std::string>& previous_lemmas, PredictedIterator predicted_begin,
                          PredictedIterator predicted_end, bool ignore_lexicon);
    // The part-of-speech decision among the lexicon's parts of speech, the
    // CRF's, the rules' and the number recogniser's, with its function tag.
    void select_pos(const std::set<std::string>& possible_pos, const std::string& crf_pos,
                    const std::string& rule_pos, const std::string& number_pos, std::string& output_pos,
                    std::string& output_pos_lexicon, std::string& function, bool ignore_lexicon) const;
    // The first lexicon part of speech (byte order) compatible with `crf_pos`
    // through the hierarchy, or "".
    std::string pos_contains(const std::string& crf_pos, const std::set<std::string>& lexicon_pos) const;
    // Fills the fixed preference order of parts of speech (idempotent).
    void initialize_ranking_pos();
    // The ranked part of speech of smallest rank; without any ranked one the
    // greatest in byte order; "" for an empty set.
    std::string get_best_ranked_pos(const std::set<std::string>& set_pos) const;
    // First code point kept, the rest lower-cased (words of two or more code points).
    static Glib::ustring normalize_wf(const Glib::ustring& word);
    // A name keeps its capital in its lemma: for a word the lexicon does not
    // know in any case, written with a capital and then a small letter, not at
    // the beginning of a sentence, a lemma guessed with the same first letter
    // in lower case ("Trimalchio" -> "trimalchio", as the lemmatizer answers
    // lower-cased forms) gets the capital back.
    void keep_name_capital(WTag& wtag, bool sentence_beginning) const;

    // --- Morphology ----------------------------------------------------------

    // Appends the sentence context (MorphologyContext) and "pos=<part of
    // speech>" to every record's item and lets each
    // model label the sequence into its category's field of the records.
    void morphological_tagging(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items,
                               const MorphologicalModels& models);
    // The two halves of morphological_tagging: the sentence context and
    // "pos=<part of speech>" on every record's item; then one category's labels (by item) into the
    // records' field of that category.
    void append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items);
    // The same with the buffers (and the spare attribute strings) of a chunk.
    struct MorphologyBuffers;
    void append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items, MorphologyBuffers& buffers);
    void assign_category(std::vector<WTag*>& wtags, const CRFSuite::StringList& labels, const std::string& category);
    // Replaces the record's eight categories by those of the Latin entry of
    // its lemma and part of speech that differs least from them (ties: the
    // entry whose case-gender-number key is the joint label, else the one of
    // the highest corpus count, else the first). An entry without a gender
    // fits any gender and leaves the record's gender label as it is.
    // A verb no entry fits keeps the categories its mood allows: a finite
    // verb no case, gender or degree, a gerundive no person, tense or voice.
    void make_consistent(WTag& wtag);
    // After the consistency check: an adjective, a pronoun or a participle
    // whose case, gender and number are not those of the nearest noun of its
    // sentence (at most three words away) takes the reading of its lemma and
    // part of speech that agrees with the noun in all three (one without a
    // gender agrees in any gender and takes the noun's), when its lexicon
    // entries hold one.
    static void agree_with_nouns(std::vector<WTag*>& wtags);
    // "<case>_<gender>_<number>", each "NONE" when empty.
    static std::string create_case_gender_number(const LexicalEntry& entry);
    // The items without the attributes of the named categories ("case=...",
    // "case[...", "case|..." for "case"), each kept one re-made with value 1.
    static CRFSuite::ItemSequence exclude_tag(CRFSuite::ItemSequence items, const std::set<std::string>& categories);
    static bool starts_with_any(const std::string& attribute, const std::set<std::string>& categories);

    // --- Writers ------------------------------------------------------------

    void write_tei(const std::vector<WTag*>& wtags, std::ostream& os) const;
    // The token elements of write_tei alone, without the document frame, for
    // a place inside another document: markup of the text whose namespace
    // prefixes that document declares stays markup.
    void write_tei_tokens(const std::vector<WTag*>& wtags, std::ostream& os) const;
    // The same, with whether each record's markup is copied as markup given
    // (one flag per record; what write_tei_tokens decides itself over the
    // records when they are all there is).
    void write_tei_tokens(const std::vector<WTag*>& wtags, std::ostream& os, const std::vector<bool>& copied) const;
    // What write_tei writes before and after the token elements.
    static void write_tei_start(std::ostream& os);
    static void write_tei_end(std::ostream& os);
    void write_conll(const std::vector<WTag*>& wtags, std::ostream& os) const;
    // The morphological feature column: "gender=...|case=...|number=...|
    // person=...|degree=...|mood=...|voice=...|tense=..." without empty and
    // "NONE" values; "_" when none is left.
    void morphological_tags_to_stream(const WTag& wtag, std::ostream& os) const;

    struct Request;
    struct TaggingRun;
    struct RequestState;

private:
    friend class QuillanSaxParser;

    // The token elements, with the text's markup copied where it is in
    // balance and its prefixes bound in `scope`.
    void write_token_elements(const std::vector<WTag*>& wtags, std::ostream& os, PrefixScope scope) const;

    // Tags the text of one element of an XML road: tokenized as plain text,
    // each '<' mark a word "&lt;", written without the TEI frame (or as
    // escaped CoNLL rows), with the region's kept pieces put back.
    std::string tag_xml_region(const XmlRegion& region, bool debug_info, int& current_sentence_index,
                               bool use_lemmatizer);

    // Loading steps of init, in its order.
    void set_up_log();
    void load_pos_hierarchy();
    // The main CRF model and the first iteration's model, each through
    // open_main_model (a model that does not open is an error of init).
    void open_main_models();
    void open_main_model(const std::string& filename, std::unique_ptr<CRFSuite::Tagger>& tagger);
    // The letter-sequence model, the lexicon and the language models.
    void load_word_resources();
    void set_separator_tags();
    // The outside lemmatizer's settings (warned about when unusable), and the
    // own lemmatizer's lists read ahead.
    void set_up_lemmatizer();
    void load_attachment_statistics();
    // The lemmatizer cache from its directory, within its bound, and the OCR
    // candidate table.
    void load_candidate_caches();
    void load_letter_sequence_model();
    void load_lexicon();
    bool load_language_model(const std::string& vocabulary_filename, const std::string& model_filename,
                             std::unique_ptr<lm::Vocab>& vocab, std::unique_ptr<lm::Ngram>& model);
    void load_abbreviations();
    void load_rules();
    void build_feature_set();
    void add_init_error(const std::string& message);
    // Records a warning for get_init_warnings (the caller writes it where it goes).
    void add_init_warning(const std::string& message);
    bool debug_enabled() const;

    // tag_json without its catch: throws what goes wrong.
    std::string tag_json_request(const std::string& text, bool use_lemmatizer, bool lemmatize_only_unknowns);
    // Its steps. The lexicon's entries into every record; the forms for the
    // outside lemmatizer and stemmer, with their records.
    void collect_json_candidates(const std::vector<JsonLexicalEntry*>& entries, bool use_lemmatizer,
                                 bool lemmatize_only_unknowns, std::set<std::string>& lemmatizer_forms,
                                 std::set<std::string>& stemmer_forms, ContainerMap& form_to_records);
    // The stemmer and the lemmatizer over those forms, and the lemma choice
    // of every record; true when the lemmatizer cache was modified.
    bool lemmatize_json_candidates(const std::vector<JsonLexicalEntry*>& entries, bool use_lemmatizer,
                                   const std::set<std::string>& lemmatizer_forms,
                                   const std::set<std::string>& stemmer_forms, ContainerMap& form_to_records);
    // The main model's labels of the sentences' items, one per record
    // (throws when there are fewer).
    CRFSuite::StringList label_json_items(CrfFeatureSet& features, CRFSuite::ItemSequence& items,
                                          SentenceGroups& sentences,
                                          std::size_t records);
    // Every record's lemma and part of speech (get_lemma_pos) into its element.
    void write_json_lemma_pos(const SentenceGroups& sentences, const CRFSuite::StringList& labels);

    // Plain text through the road (tokenizer, sentence detector, tagging)
    // into `out`; with `less_than_marks` the XML roads' mark of a '<' of the
    // text becomes the word "&lt;". Without `use_lemmatizer` the outside
    // lemmatizer is not asked for this text.
    void tag_text_to(const std::string& text, bool less_than_marks, bool write_tei_header,
                     int& current_sentence_index, std::ostream& out, bool use_lemmatizer = true);

    // Whether the outside lemmatizer runs for a chunk of a request.
    bool lemmatizer_on(const Request& chunk) const;
    // What splits enclitics off the text road's words: the lexicon's test,
    // or nothing when the engine does not split them.
    KnownForm known_form_test() const;
    // The road of a request, chunk by chunk (chunked_road.cpp).
    void run_road(class ChunkSource& source, TaggingRun& run);
    bool advance_chunk(std::size_t k, std::vector<Request*>& chunks, TaggingRun& run);
    void begin_chunk(Request& chunk, ChunkSource& source, TaggingRun& run);
    void read_ahead_lemmatizer(Request& chunk, ChunkSource& source, TaggingRun& run);
    void write_chunk(Request& chunk, TaggingRun& run);
    Request* acquire_request(RequestState& state);
    void return_request(Request* request, RequestState& state);
    // A request's own state: one that an earlier request left (its buffers
    // are reused), or a new one; given back when the request ends.
    std::unique_ptr<RequestState> take_request_state() const;
    void give_back_request_state(std::unique_ptr<RequestState> state) const;
    friend class RequestStateLease;
    // The feature set of a request: the configured features over the
    // engine's resources.
    std::unique_ptr<CrfFeatureSet> make_feature_set(std::vector<std::string>* warnings) const;
    // create_crf_sequence_for_sentences with the request's feature set.
    void create_crf_sequence_for_sentences(CrfFeatureSet& features, CRFSuite::ItemSequence& items,
                                           SentenceGroups& groups, ConstraintMap& constraints);

    // Steps of one chunk (tagging_pipeline.cpp).
    void group_sentences(Request& request);
    void prepare_ocr(Request& request);
    void correct_ocr(Request& request);
    void prepare_iteration(int iteration, Request& request, CrfFeatureSet& features,
                           const LemmatizerOutputs* read_ahead);
    // The rules' and number recogniser's marks, the items, and the items into
    // the label stream; the rules see the chunks before and after (may be null).
    void push_items(int iteration, Request& request, const Request* before, const Request* after,
                    CrfFeatureSet& features, CRFSuite::TaggerStream& stream);
    void lexicon_pass(int iteration, Request& request);
    void run_lemmatizer(int iteration, Request& request, const LemmatizerOutputs* read_ahead);
    // The lemmatizer cache's entries of the forms a driver was just asked
    // about (for every part of speech, and per part of speech) were used now.
    void note_lemmatizer_cache_use(LemmatizerCache& cache, const std::set<std::string>& all_pos_forms,
                                   const PosWordForms& pos_forms) const;
    // At the end of a request that ran the lemmatizer: the cache is brought
    // within its bound; `modified` is set when that removed entries.
    void bound_lemmatizer_cache(LemmatizerCache& cache, bool& modified) const;
    // Saves the lemmatizer cache to its directory (when one is set).
    void save_lemmatizer_cache() const;
    // The language model's choice among the lexicon's and the lemmatizer's
    // lemmas of a token that gets one: best lemma, its suffix and part of
    // speech (the plain-text and JSON roads).
    void choose_lemma(WordFormContainer& container, std::set<std::string>& lexicon_lemmas);
    // The rules' and the number recogniser's marks on every container, the
    // first step of create_item_sequence; `word_form(i)` gives token i's form.
    // The rules read the tokens of `rule_tokens` (the token list with what
    // surrounds it), where token i of the list is at `rule_offset` + i.
    void mark_containers(std::vector<WordFormContainer*>& token_list,
                         const std::function<const std::string&(std::size_t)>& word_form,
                         std::vector<WordFormContainer*>* rule_tokens, std::size_t rule_offset);
    void build_results(int iteration, Request& request, TaggingRun& run);
    // The morphological stage of one chunk: "pos=" on its items, which go to
    // the category streams; then the categories into the records.
    void push_morphology_items(Request& request, std::vector<std::unique_ptr<CRFSuite::TaggerStream>>& streams);
    bool morphology_ready(const Request& request,
                          const std::vector<std::unique_ptr<CRFSuite::TaggerStream>>& streams) const;
    void finish_iteration(int iteration, Request& request, TaggingRun& run);
    const MorphologicalModels& morphology_models(int iteration) const;
    CRFSuite::Tagger& main_tagger(int iteration) const;
    // The attribute space of an iteration's main model and category models
    // (null without category models): a chunk's attribute names are looked
    // up once for all of them.
    const CRFSuite::AttributeSpace* attribute_space(int iteration) const;
    // Makes the spaces of the models now open (none where a main model is
    // not open or has no category models beside it).
    void build_attribute_spaces();
    // The lexicon entries stored under one form.
    using LexiconRange = std::pair<Lexicon::const_iterator, Lexicon::const_iterator>;
    // Part of speech, lemma and corpus count of an entry a lookup saw.
    struct LexiconReading {
        std::string pos;
        std::string lemma;
        long long corpus_count = 0;  // how often the training corpus gives the reading
    };
    // The entries a lookup saw: the lookup's caller keeps them, so that one
    // token's lookups reuse their room.
    using Readings = std::vector<LexiconReading>;
    // select_lemma_pos over the candidate forms [first, last). `first_entries`,
    // when given, are the entries of *first, which the caller has looked up
    // already.
    void lookup_candidates(const std::string* first, const std::string* last, const std::string& crf_pos,
                           const std::string& markov_pos, const std::string& rule_pos,
                           const std::string& exclude_pos, const std::string& number_pos,
                           std::set<std::string>& all_pos, std::string& lemma, std::string& pos,
                           std::string& function, bool sentence_beginning, const WordHistory& previous_lemmas,
                           PredictedIterator predicted_begin, PredictedIterator predicted_end, bool ignore_lexicon,
                           Readings& readings, const LexiconRange* first_entries = nullptr);
    // The stages of get_lemma_pos after the form and its lower case
    // (lemma_pos_choice.cpp): each true when it decided the token.
    struct LemmaLookup;
    bool lemma_of_hyphen_tail(LemmaLookup& lookup, const std::string& clean_form);
    bool lemma_of_compound(LemmaLookup& lookup, const Glib::ustring& raw);
    bool lemma_of_prefixed_form(LemmaLookup& lookup, const Glib::ustring& raw);
    bool lemma_pos_of_similar_forms(LemmaLookup& lookup, const Glib::ustring& raw);
    // The letter-sequence class of a form, the last stage's part of speech.
    std::string letter_sequence_class(const Glib::ustring& raw);

    log4cpp::Category* m_pmain_cat = nullptr;
    Morvanel m_morvanel;
    std::vector<std::unique_ptr<MorvanelDataType>> m_morvanel_data_owned;
    std::vector<MorvanelDataType*> m_vec_morvanel_data_type;
    MorvanelDataTypeHeader m_morvanel_data_type_header;
    Lexicon m_map_lexicon;
    std::map<std::string, int> m_map_pos_ranking;
    PosTree m_pos_tree;
    std::unique_ptr<CRFSuite::Tagger> m_ptagger;
    std::unique_ptr<CRFSuite::Tagger> m_ptagger_without_lemmatizer;
    MorphologicalModels m_map_taggers;
    MorphologicalModels m_map_taggers_without_lemmatizer;
    // Over the main model and its category models, in the map's order.
    std::unique_ptr<CRFSuite::AttributeSpace> m_attribute_space;
    std::unique_ptr<CRFSuite::AttributeSpace> m_attribute_space_without_lemmatizer;
    LetterTrieNode m_letter_trie_node;
    LetterTrieNode m_letter_trie_node_abbreviations;
    QuillanParams m_tagger_params;
    std::map<std::string, std::string> m_map_pos_mapping;
    std::map<std::string, std::string> m_map_separator_pos_brown;
    std::map<std::string, std::string> m_map_separator_pos_stts;
    std::string m_current_language;
    TaggerRules m_tagger_rules;
    LetterTrieNode m_prefix_node;
    bool m_replace_ord_num = false;
    bool m_segment_word = false;
    std::unique_ptr<lm::Vocab> m_pvocab;
    std::unique_ptr<lm::Ngram> m_plm;
    std::unique_ptr<lm::Vocab> m_pvocab_wf;
    std::unique_ptr<lm::Ngram> m_plm_wf;
    std::string m_lemma_model;
    std::string m_lemma_seg_model;
    std::string m_ocr_model;
    std::string m_ocr_seg_model;
    std::string m_ocr_corrector_path;
    std::string m_lemmatizer_path;
    std::string m_temp_directory;
    bool m_conll_format = false;
    bool m_replace_numeral = false;
    Stemmer m_stemmer;
    AttachmentMap m_map_attachment;
    bool m_use_attachment_feature = false;
    std::string m_stemming_model_filename;
    // The two caches the requests share and extend on purpose, each behind
    // its own lock.
    mutable Shared<LemmatizerCache> m_map_lemmatizer;
    mutable Shared<CandidateTable> m_map_ocr;
    // OCR correction runs: an OCR model, or an OCR candidate table at init.
    bool m_ocr_on = false;
    bool m_use_without_crf_model = false;
    bool m_use_constraints = false;
    int m_num_iterations = 1;
    bool m_ocr_rank = false;

    // Whether a kept feature reads the entries' suffixes (the "suffix"
    // selector), and whether one stores feature values on the tokens.
    bool m_needs_suffixes = true;
    bool m_stores_feature_values = true;
    bool m_initialized = false;
    std::string m_init_error;
    std::string m_init_warnings;
    // Set when the configured feature list cannot be built; tagging refuses.
    std::string m_feature_error;
    // What the feature sets of the requests read.
    std::unique_ptr<CrfFeatureResources> m_feature_resources;
    // The states of finished requests, lent to the next ones so that their
    // buffers are reused: shared by the requests on purpose, behind its own lock.
    mutable Shared<std::vector<std::unique_ptr<RequestState>>> m_spare_request_states;
    std::size_t m_chunk_tokens = 256;
    std::size_t m_read_ahead_tokens = 200000;
};

// Appends to item i an attribute named by element i of `labels` (at least as
// many labels as items).
void extend_item_sequence(CRFSuite::ItemSequence& items, const CRFSuite::StringList& labels);

// If `possible_pos` holds "NUM", every element but "NN"; otherwise all of them
// (inserted into `new_possible_pos`).
void reduce_number(const std::set<std::string>& possible_pos, std::set<std::string>& new_possible_pos);

}  // namespace quillan
