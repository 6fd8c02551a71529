// Lexicon utilities shared by the lexicon, the features and the engine:
// word-pair attachment statistics, suffixes through the reversed-word trie,
// part-of-speech tests, English auxiliary-verb tags, Latin case endings,
// conjugation names and number tests, WordNet lookups and named-entity tests,
// and small readers of word lists, statistics files and simple lexicons.
//
// The WordNet functions open the database on first use when the program has
// not done so, and cache their answers (wordnet_lookup.h).
#pragma once

#include <glibmm/ustring.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lexicon/Lexicon.h"

namespace quillan {

class BaseLexicalEntry;
class EnglishLexicalEntry;
class LetterTrieNode;
class LexicalEntry;
class WordFormContainer;

// (first word, second word) -> association score.
using AttachmentMap = std::map<std::pair<std::string, std::string>, double>;

// Latin endings and the cases they may mark: eight rows (ending,
// ","-separated case names), then a pair of empty strings as end mark.
extern const std::pair<std::string, std::string> CASE_MAPPING[9];

// Result of is_instance.
enum instance_ret {
    NOT_FOUND = 0,  // not in WordNet for that part of speech
    TYPE = 1,       // in WordNet, and no noun sense is an instance
    CINSTANCE = 2,  // some noun sense has an instance-hypernym pointer
};

// ---------------------------------------------------------------------------
// Attachment statistics and suffixes
// ---------------------------------------------------------------------------

// Reads lines "first,second:frequency,n2,n3,n4,score[,...]". A pair is kept
// when its frequency is above 20 and its score is a number ("nan", "-nan" and
// "inf" lines are skipped); a pair already present keeps its first score.
// An unreadable file adds nothing.
void parse_attachment_map(const std::string& filename, AttachmentMap& map_attachments);

// Sets suffix1 to suffix3 of the entry from the boundaries the trie of
// reversed word forms marks in its word form (LetterTrieNode::find_suffix).
void extract_suffixes_from_lexical_entry(LetterTrieNode* pletter_trie_node, EnglishLexicalEntry* pentry);
// The same for every container that is an EnglishLexicalEntry; others are skipped.
void extract_suffixes_from_wordform_containers(LetterTrieNode* pletter_trie_node,
                                               std::vector<WordFormContainer*>* pvec_containers);
void extract_suffixes_from_lexical_entries(LetterTrieNode* pletter_trie_node,
                                           std::vector<LexicalEntry*>* pvec_entries);

// ---------------------------------------------------------------------------
// Part-of-speech tests and English verbs
// ---------------------------------------------------------------------------

// "NE", "NP", "N", "NN".
bool is_noun(const std::string& pos);
// "JJ", "ADJ".
bool is_adjective(const std::string& pos);
// "V", "VB".
bool is_verb(const std::string& pos);
// The punctuation tags of the shipped tag set: "$.", "$," and "$(".
bool is_punctuation_tag(const std::string& pos);
// One of the modal lemmas (should, may, might, will, would, must, can, could,
// shall, ought, need, wilt).
bool is_modal(const std::string& lemma);

// Inserts the part of speech of every entry (a null vector adds nothing).
void get_possible_pos(std::vector<BaseLexicalEntry*>* pvec_entries, std::set<std::string>& possible_pos);

// For an entry whose lemma part of speech is "VB": the word-form and lemma
// tags of the English auxiliaries (is/be gives "BEZ"/"BE", can gives
// "MD"/"MD", ...). Other entries are left unchanged.
void concretize_verb_pos(EnglishLexicalEntry& entry);

// One English lexicon line of a present-indicative verb: the nine values
// (word form, lemma, part of speech, resource word form, resource lemma,
// resource part of speech, source word form, source lemma, source part of
// speech) and then the fixed columns, fifteen in all, no line end.
std::string std_verb_to_string(const std::string& word_form, const std::string& lemma, const std::string& pos,
                               const std::string& resource_lemma, const std::string& resource_word_form,
                               const std::string& resource_pos, const std::string& source_lemma,
                               const std::string& source_word_form, const std::string& source_pos);

// The English lexicon head line: "#WORD_FORM", TAB, "LEMMA", ... "SEMTYPE".
std::string headline();

// ---------------------------------------------------------------------------
// Latin
// ---------------------------------------------------------------------------

// "coniugatio-" ["intrans-" without transitivity] and the digit of "1st" to
// "4th"; "" for any other type.
std::string convert_to_wiktionary_conjugation_type(const std::string& conjugation_type, bool transitivity);

// Adds the cases of every CASE_MAPPING ending that ends the word form.
void get_cases_from_word_form(const std::string& word_form, std::set<std::string>& cases);

// Adds the non-empty case of every entry of the word form; false when the
// lexicon has no entry for it.
bool get_cases_from_lexicon(const std::string& word_form, const Lexicon& lexicon, std::set<std::string>& cases);

// A Roman numeral (upper-cased before matching) up to the thousands; the
// empty text is no numeral.
bool is_latin_number(const Glib::ustring& text);
// A Roman or Arabic numeral followed by ".". The language is not used.
bool is_odinal_number(const Glib::ustring& text, const std::string& language);
// A Roman numeral, or a text that reads as a non-zero integer or number. The
// language is not used.
bool is_cardinal_number(const Glib::ustring& text, const std::string& language);

// True when some character is an ASCII letter.
bool contains_latin_characters(Glib::ustring text);

// ---------------------------------------------------------------------------
// WordNet (part-of-speech numbers: 1 noun, 2 verb, 3 adjective, 4 adverb)
// ---------------------------------------------------------------------------

// Reads a WordNet data file: skips the numbered licence lines, then adds every
// word of every synset line to `words` ("_" read as a blank) and, when
// `instances` is given, the words of synsets whose first pointer is "@i" to
// it as well. An unreadable file adds nothing.
void parse_wordnet_file(const std::string& filename, std::set<std::string>& words,
                        std::set<std::string>* instances);

instance_ret is_instance(const std::string& word, int pos);

// True when the word form is an inflected form for the part-of-speech tag
// ("N"/"NE" noun, "V"/"VB" verb, "ADJ", "ADV"; any other tag gives false).
bool is_word_form(const std::string& word_form, const Glib::ustring& lemma, const std::string& pos);

// Named-entity tests on a text and occurrence counts (read_statistics).
bool uby_ne_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics);
bool clearnlp_ne_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics);
bool clearnlp_capitalized_adj_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics);

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

// Splits a line at tabs (empty pieces dropped) into word form, lemma and part
// of speech, each trimmed; a line with fewer than three pieces assigns nothing.
void parse(const std::string& line, std::string& lemma, std::string& word_form, std::string& pos);

// Adds the lemma and the word form of every line of a simple lexicon (word
// form, lemma, part of speech, tab-separated).
void get_words_from_lexicon(const std::string& filename, std::set<std::string>& words);

// Lines "entry=count" (cut at the last "="): the first count of an entry is
// kept in the map, every count goes into the set.
void read_statistics(const std::string& filename, std::map<std::string, int>& statistics, std::set<int>& counts);

// Adds the lines of every ".lst" file of `names_directory` to `names`, then
// reads the tab-separated lexicon into new LexicalEntry objects filed under
// their word forms (the caller owns them); the lemmas of "NE", "NP" and "NNP"
// entries are added to the names as well. Prints its progress to standard
// output. A names directory that cannot be opened ends the call before the
// lexicon is read.
void read_lexicon(const std::string& lexicon_filename, const std::string& names_directory,
                  std::set<std::string>& names, Lexicon& lexicon);

}  // namespace quillan
