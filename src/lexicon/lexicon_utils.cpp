/*
 * Reads line-based word data (pair scores, WordNet data files, counts, name lists, simple
 * lexicons) and answers questions about single words: suffixes, tags, Latin cases, numerals and
 * names. The readers pass each file through one line walker and hand it a lambda that picks a line
 * apart and adds to a container the caller supplies, so results from several files can pile up.
 * The word tests work on their arguments, and the named-entity ones first ask WordNet and then
 * compare counts such as read_statistics gathers. A lexicon filled by read_lexicon holds raw
 * pointers that the caller must delete.
 */
#include "lexicon/lexicon_utils.h"

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "lexicon/wordnet_lookup.h"
#include "util/common_utils.h"
#include "util/library_output.h"

#include <boost/regex.hpp>
#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <optional>

namespace quillan {

// The pair of empty strings at the end stops the loop in get_cases_from_word_form, so new rows go
// before it and the array size must grow with them, here and in the header. Rows may overlap, as
// "um" and "orum" do.
const std::pair<std::string, std::string> CASE_MAPPING[9] = {
    {"us", "NOMINATIVE,VOCATIVE"},
    {"a", "NOMINATIVE,ACCUSATIVE,VOCATIVE"},
    {"i", "NOMINATIVE"},
    {"um", "ACCUSATIVE"},
    {"o", "DATIVE,ABLATIVE"},
    {"orum", "GENITIVE"},
    {"arum", "GENITIVE"},
    {"ibus", "DATIVE,ABLATIVE"},
    {"", ""},
};

namespace {

// The empty string is the end mark that is_modal looks for; without it the loop would run past the
// array.
const std::string MODEL_LEMMAS[13] = {"should", "may",   "might", "will", "would", "must", "can",
                                      "could",  "shall", "ought", "need", "wilt",  ""};

// Calls `on_line` with every line of the file (without its line end; CR LF
// reads as LF) and its number. False when the file cannot be opened.
template <typename OnLine>
bool for_each_line(const std::string& filename, OnLine on_line) {
    // Binary mode keeps line ends as they are in the file on every platform, which is why a CR is
    // removed by hand below.
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    std::size_t number = 0;
    // getline also delivers a last line that has no line end. Blank lines are counted and passed
    // on, so the numbers match those an editor shows; skipping them is left to the callers.
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        on_line(line, number);
    }
    return true;
}

// An empty line counts as blank too, since the search finds nothing in it.
bool blank(const std::string& line) { return line.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

void warn_line(const std::string& filename, std::size_t number, const char* what) {
    std::cerr << "Warning: " << filename << ":" << number << ": " << what << std::endl;
}

std::string trim(const std::string& s) { return utrim(Glib::ustring(s)).raw(); }

// A text that was never counted gives 0, so callers can compare two counts without testing for
// presence. The map is only searched and gains no entry.
int count_of(const std::map<std::string, int>& statistics, const std::string& text) {
    auto it = statistics.find(text);
    return it == statistics.end() ? 0 : it->second;
}

// What WordNet says of a noun: an instance (true), a type (false), or nothing.
std::optional<bool> noun_is_instance(const std::string& word) {
    switch (is_instance(word, wordnet::kNoun)) {
        case CINSTANCE:
            return true;
        case TYPE:
            return false;
        case NOT_FOUND:
            break;
    }
    return std::nullopt;
}

// The WordNet part of speech of a tag, 0 for none.
int wordnet_pos(const std::string& pos) {
    if (pos == "N" || pos == "NE")
        return wordnet::kNoun;
    if (pos == "V" || pos == "VB")
        return wordnet::kVerb;
    if (pos == "ADJ")
        return wordnet::kAdjective;
    if (pos == "ADV")
        return wordnet::kAdverb;
    return 0;
}

// The value of a hexadecimal word count; -1 when it is not one.
int parse_hex_count(const std::string& text) {
    // At most four digits are taken, so the value stays within 65535 and the sum below cannot
    // overflow an int.
    if (text.empty() || text.size() > 4)
        return -1;
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        // Each digit shifts the earlier ones up one place: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Attachment statistics and suffixes
// ---------------------------------------------------------------------------

void parse_attachment_map(const std::string& filename, AttachmentMap& map_attachments) {
    if (filename.empty())
        return;
    for_each_line(filename, [&map_attachments](const std::string& line, std::size_t) {
        // The first colon ends the word pair and the first comma must come before it.
        // "house,door:25,3,4,5,0.75" gives the pair (house, door) with the score 0.75; a line
        // whose first comma follows the colon has no pair and is dropped without a warning.
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return;
        std::size_t comma = line.find(',');
        if (comma == std::string::npos || comma > colon)
            return;
        std::vector<std::string> numbers;
        tokenize_arg(line.substr(colon + 1), ",", numbers);
        if (numbers.size() < 5)
            return;
        const std::string& score = numbers[4];
        if (score == "nan" || score == "-nan" || score == "inf")
            return;
        // The limit is strict: a frequency of exactly 20 is left out. emplace leaves a pair that
        // is already present untouched, so the first line read wins, also across several calls on
        // the same map.
        if (convert_string_to_double(numbers[0]) > 20.0)
            map_attachments.emplace(std::make_pair(line.substr(0, comma), line.substr(comma + 1, colon - comma - 1)),
                                    convert_string_to_double(score));
    });
}

void extract_suffixes_from_lexical_entry(LetterTrieNode* pletter_trie_node, EnglishLexicalEntry* pentry) {
    if (!pletter_trie_node || !pentry)
        return;
    const std::string word_form = pentry->get_word_form();
    // The GLib calls below step back and decode without checking, so they need valid UTF-8. An
    // invalid word form leaves the entry as it was.
    if (!g_utf8_validate(word_form.data(), static_cast<gssize>(word_form.size()), nullptr))
        return;
    // The suffix trie holds the words reversed: walk it from the word's last
    // letter back. A step marks a cut after its letter when the node's count
    // drops below a third of its parent's; the cuts split the ending the trie
    // knows into pieces, of which the last three give the suffixes. The walk
    // reads no further than the trie is deep, whatever the word's length.
    // cuts: the byte offsets (in the word) after which a piece ends, from the
    // end of the word towards its front.
    thread_local std::vector<std::size_t> cuts;
    cuts.clear();
    const char* const front = word_form.data();
    const char* after = front + word_form.size();  // the end of the letter looked at next
    std::size_t walked = 0;
    std::size_t ending_begin = word_form.size();
    const LetterTrieNode* node = pletter_trie_node;
    while (after != front) {
        const char* const letter = g_utf8_prev_char(after);
        const LetterTrieNode* child = node->look_for_node(g_utf8_get_char(letter));
        if (!child)
            break;
        // At a node without a parent there is nothing to compare, so the step from the root marks
        // no cut. Dividing by 3.0 keeps the fraction: a count of 10 falling to 3 is a cut, as 3.33
        // is above 3. In "walking", if "i" has 900 and the "k" before it 100, then 300 is above
        // 100 and the cut lies at offset 4, in front of "ing".
        if (node->get_parent() != nullptr && node->get_num() / 3.0 > child->get_num())
            cuts.push_back(static_cast<std::size_t>(after - front));
        node = child;
        ++walked;
        ending_begin = static_cast<std::size_t>(letter - front);
        after = letter;
    }
    // When the trie does not even know the last letter there is no ending, and the suffixes are
    // left unset.
    if (walked == 0)
        return;
    // The test looks at a single byte, the first of the ending. An ending that starts with a digit
    // or a hyphen, for instance, sets no suffix.
    if (!std::isalpha(static_cast<unsigned char>(word_form[ending_begin])))
        return;
    // The pieces from the end: each runs from the cut before it (or the
    // ending's start) to its own cut (or the word's end); a cut at the very
    // end leaves no piece.
    std::size_t bounds[5];
    std::size_t bound_count = 0;
    bounds[bound_count++] = word_form.size();
    for (std::size_t cut : cuts) {
        if (cut == word_form.size())
            continue;
        bounds[bound_count++] = cut;
        if (bound_count == 4)
            break;
    }
    // The total number of pieces decides which suffixes there are.
    std::size_t n = 1;
    // All inner cuts are counted here, although the loop above stops after three. One piece gives
    // suffix1 alone, as do two; three pieces allow suffix2 and four or more allow suffix3.
    for (std::size_t cut : cuts)
        if (cut != word_form.size())
            ++n;
    // With fewer than three cuts the frontmost piece reaches to the start of the ending. Without
    // any cut the whole ending known to the trie becomes suffix1.
    if (bound_count < 4)
        bounds[bound_count++] = ending_begin;
    auto piece = [&](std::size_t from_end) {  // 0: the last piece
        return word_form.substr(bounds[from_end + 1], bounds[from_end] - bounds[from_end + 1]);
    };
    // Half the number of letters, rounded down, whereas the suffixes are measured in bytes, so a
    // non-ASCII letter weighs more. Take "abcdefghijkl" with cuts at 10, 8 and 5: the limit is 6,
    // suffix1 is "kl", suffix2 is "ijkl" with 4 bytes and is set, and "fghijkl" with 7 bytes is
    // too long for suffix3. suffix1 is not held to the limit.
    const std::size_t limit = g_utf8_strlen(word_form.data(), static_cast<gssize>(word_form.size())) / 2;
    std::string suffix1 = piece(0);
    pentry->set_suffix1(suffix1);
    if (n > 2) {
        std::string suffix2 = piece(1) + suffix1;
        if (suffix2.size() < limit)
            pentry->set_suffix2(suffix2);
        if (n > 3) {
            std::string suffix3 = piece(2) + suffix2;
            if (suffix3.size() < limit)
                pentry->set_suffix3(suffix3);
        }
    }
}

void extract_suffixes_from_wordform_containers(LetterTrieNode* pletter_trie_node,
                                               std::vector<WordFormContainer*>* pvec_containers) {
    if (!pvec_containers)
        return;
    for (WordFormContainer* container : *pvec_containers)
        if (auto* entry = dynamic_cast<EnglishLexicalEntry*>(container))
            extract_suffixes_from_lexical_entry(pletter_trie_node, entry);
}

void extract_suffixes_from_lexical_entries(LetterTrieNode* pletter_trie_node,
                                           std::vector<LexicalEntry*>* pvec_entries) {
    if (!pvec_entries)
        return;
    for (LexicalEntry* entry : *pvec_entries)
        extract_suffixes_from_lexical_entry(pletter_trie_node, entry);
}

// ---------------------------------------------------------------------------
// Part-of-speech tests and English verbs
// ---------------------------------------------------------------------------

bool is_noun(const std::string& pos) { return pos == "NE" || pos == "NP" || pos == "N" || pos == "NN"; }

bool is_adjective(const std::string& pos) { return pos == "JJ" || pos == "ADJ"; }

bool is_verb(const std::string& pos) { return pos == "V" || pos == "VB"; }

bool is_punctuation_tag(const std::string& pos) { return pos == "$." || pos == "$," || pos == "$("; }

bool is_modal(const std::string& lemma) {
    // The loop ends at the empty end mark, so an empty lemma is never taken for a modal. The
    // comparison is exact, and "Can" is not found.
    for (const std::string* m = MODEL_LEMMAS; !m->empty(); ++m)
        if (*m == lemma)
            return true;
    return false;
}

void get_possible_pos(std::vector<BaseLexicalEntry*>* pvec_entries, std::set<std::string>& possible_pos) {
    if (!pvec_entries)
        return;
    for (BaseLexicalEntry* entry : *pvec_entries)
        if (entry)
            possible_pos.insert(entry->get_pos());
}

void concretize_verb_pos(EnglishLexicalEntry& entry) {
    // This also makes a second call harmless: once a row has applied, the lemma tag is "BE", "DO"
    // or "MD" and no longer "VB".
    if (entry.get_lemma_pos() != "VB")
        return;
    struct Row {
        const char* word_form;
        const char* lemma;  // null: any lemma
        const char* word_form_tag;
        const char* lemma_tag;
    };
    static const Row rows[] = {
        {"being", "be", "BEG", "BE"},          {"be", "be", "BE", "BE"},
        {"am", "be", "BEM", "BE"},             {"is", "be", "BEZ", "BE"},
        {"was", "be", "BEDZ", "BE"},           {"been", "be", "BEN", "BE"},
        {"were", "be", "BED", "BE"},           {"are", "be", "BER", "BE"},
        {"weren't", "weren't", "BED*", "BE"},  {"wasn't", "wasn't", "BEDZ*", "BE"},
        {"ain't", "ain't", "BEM*", "BE"},      {"do", "do", "DO", "DO"},
        {"does", "do", "DOZ", "DO"},           {"did", "do", "DOD", "DO"},
        {"doesn't", nullptr, "DOZ*", "DO"},    {"don't", nullptr, "DOZ*", "DO"},
        {"can", nullptr, "MD", "MD"},          {"could", nullptr, "MD", "MD"},
        {"should", nullptr, "MD", "MD"},       {"may", nullptr, "MD", "MD"},
        {"will", nullptr, "MD", "MD"},         {"would", nullptr, "MD", "MD"},
        {"ought", nullptr, "MD", "MD"},        {"wilt", nullptr, "MD", "MD"},
        {"might", nullptr, "MD", "MD"},        {"must", nullptr, "MD", "MD"},
        {"shall", nullptr, "MD", "MD"},        {"need", nullptr, "MD", "MD"},
    };
    const std::string word_form = entry.get_word_form();
    const std::string lemma = entry.get_lemma();
    for (const Row& row : rows) {
        // Word form and lemma are compared exactly, case included, and the first fitting row
        // decides. "is" with the lemma "be" becomes "BEZ"/"BE", while "is" with another lemma
        // keeps its tags.
        if (word_form == row.word_form && (row.lemma == nullptr || lemma == row.lemma)) {
            entry.set_pos(row.word_form_tag);
            entry.set_lemma_pos(row.lemma_tag);
            return;
        }
    }
}

// Beware of the order: the resource and source parameters come lemma first, but the line is
// written word form first. All of them are strings, so the compiler will not notice a swap.
std::string std_verb_to_string(const std::string& word_form, const std::string& lemma, const std::string& pos,
                               const std::string& resource_lemma, const std::string& resource_word_form,
                               const std::string& resource_pos, const std::string& source_lemma,
                               const std::string& source_word_form, const std::string& source_pos) {
    return word_form + "\t" + lemma + "\t" + pos + "\t" + resource_word_form + "\t" + resource_lemma + "\t" +
           resource_pos + "\t" + source_word_form + "\t" + source_lemma + "\t" + source_pos +
           "\t\t\tINDICATIVE\t\t1,2\tPRESENT";
}

std::string headline() {
    return "#WORD_FORM\tLEMMA\tPOS\tWFPOS\tSOURCE WORD FORM\tSOURCE LEMMA\tSOURCE POS\tCASE\tCOMPARISON_DEGREE\t"
           "GENDER\tMOOD\tNUMERUS\tPERSON\tTENSE\tSEMTYPE";
}

// ---------------------------------------------------------------------------
// Latin
// ---------------------------------------------------------------------------

std::string convert_to_wiktionary_conjugation_type(const std::string& conjugation_type, bool transitivity) {
    std::string digit;
    if (conjugation_type == "1st")
        digit = "1";
    else if (conjugation_type == "2nd")
        digit = "2";
    else if (conjugation_type == "3rd")
        digit = "3";
    else if (conjugation_type == "4th")
        digit = "4";
    else
        return "";
    // For example, "2nd" without transitivity gives "coniugatio-intrans-2", and with it
    // "coniugatio-2".
    return std::string("coniugatio-") + (transitivity ? "" : "intrans-") + digit;
}

void get_cases_from_word_form(const std::string& word_form, std::set<std::string>& cases) {
    // The loop does not stop at the first hit, so overlapping endings add up: "dominorum" ends in
    // "orum" and in "um" and gets both GENITIVE and ACCUSATIVE.
    for (const auto* row = CASE_MAPPING; !row->first.empty(); ++row)
        if (vends_with(word_form, row->first))
            tokenize_arg_set(row->second, ",", cases);
}

bool get_cases_from_lexicon(const std::string& word_form, const Lexicon& lexicon, std::set<std::string>& cases) {
    auto range = lexicon.equal_range(word_form);
    if (range.first == range.second)
        return false;
    // One word form may have several entries, and the set merges their cases. Entries of other
    // types are passed over, so the result can be true although no case was added.
    for (auto it = range.first; it != range.second; ++it) {
        if (auto* entry = dynamic_cast<const EnglishLexicalEntry*>(it->second)) {
            std::string value = entry->get_case();
            if (!value.empty())
                cases.insert(value);
        }
    }
    return true;
}

bool is_latin_number(const Glib::ustring& text) {
    // The empty text is no numeral, although the expression matches it.
    if (text.empty() || !text.validate())
        return false;
    // Compiled once, at the first call. The groups stand for hundreds, tens and units after any
    // number of M: "mcmxcix" is read as M, CM, XC, IX. The letters alone decide, so the word "mix"
    // passes as M and IX.
    static const boost::regex roman(
        "M*(C?C?C?|CD|D|DC?C?C?|CM)?(X?X?X?|XL|L|LX?X?X?|XC)((VI?I?I?)|(I?I?I?)|(IX))?");
    try {
        return boost::regex_match(text.uppercase().raw(), roman);
    } catch (const std::runtime_error&) {
        // The matcher gives up on pathological input: no numeral.
        return false;
    }
}

bool is_odinal_number(const Glib::ustring& text, const std::string& /*language*/) {
    const std::string& raw = text.raw();
    if (raw.empty() || raw.back() != '.')
        return false;
    // The Roman test must see the text without its full stop, because the expression has to match
    // the whole text. The integer reader gets the full stop as well. Its 0 is taken as no number,
    // so "0." is not an ordinal.
    return is_latin_number(Glib::ustring(raw.substr(0, raw.size() - 1))) || parse_int_saturating(raw) != 0;
}

bool is_cardinal_number(const Glib::ustring& text, const std::string& /*language*/) {
    const std::string& raw = text.raw();
    if (raw.empty())
        return false;
    // The tests run from the narrowest to the widest: "XII" is settled by the first and "12" by
    // the second, while "0.5" needs the last one. A plain "0" fails them all, since zero also
    // means that nothing was read.
    return is_latin_number(text) || parse_int_saturating(raw) != 0 || convert_string_to_double(raw) != 0;
}

bool contains_latin_characters(Glib::ustring text) {
    // Bytes of multi-byte UTF-8 sequences are all above 127.
    for (char c : text.raw())
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// WordNet
// ---------------------------------------------------------------------------

void parse_wordnet_file(const std::string& filename, std::set<std::string>& words,
                        std::set<std::string>* instances) {
    // The licence lines are recognised by their running number 1, 2, 3 and so on. The first line
    // that breaks the sequence ends the header for good and is itself read as a synset line, so no
    // data is lost.
    int next_header_number = 1;
    bool in_header = true;
    std::vector<std::string> pieces;
    for_each_line(filename, [&](const std::string& line, std::size_t) {
        pieces.clear();
        tokenize_arg(line, " ", pieces);
        if (in_header) {
            if (!pieces.empty() && parse_int_saturating(pieces[0]) == next_header_number) {
                ++next_header_number;
                return;
            }
            in_header = false;
        }
        if (pieces.size() < 4)
            return;
        const int word_count = parse_hex_count(pieces[3]);
        // Covers both a field that is no hexadecimal number (-1) and a count of zero.
        if (word_count <= 0)
            return;
        const std::size_t count = static_cast<std::size_t>(word_count);
        // Words at 4, 6, ..., each followed by its lexical id.
        if (pieces.size() < 2 * count + 4)
            return;
        // Field 2 * count + 4 holds the number of pointers and the next one the first pointer's
        // symbol. With two words, at 4 and 6, the pointer count is field 8 and the symbol field 9.
        // A synset without pointers may end before that, hence the size test.
        const std::size_t pointer_symbol = 2 * count + 5;
        const bool instance =
            instances && pieces.size() > pointer_symbol && pieces[pointer_symbol] == "@i";
        for (std::size_t k = 0; k < count; ++k) {
            // Copied because the underscores are replaced in it; "new_york" is stored as "new
            // york".
            std::string word = pieces[4 + 2 * k];
            for (char& c : word)
                if (c == '_')
                    c = ' ';
            words.insert(word);
            if (instance)
                instances->insert(word);
        }
    });
}

// Turns the lookup's answer into the header's enum; whatever is neither an instance nor a type
// counts as not found.
instance_ret is_instance(const std::string& word, int pos) {
    switch (wordnet::instance_lookup(word, pos)) {
        case wordnet::InstanceLookup::instance:
            return CINSTANCE;
        case wordnet::InstanceLookup::type:
            return TYPE;
        default:
            return NOT_FOUND;
    }
}

bool is_word_form(const std::string& word_form, const Glib::ustring& lemma, const std::string& pos) {
    const int wn_pos = wordnet_pos(pos);
    if (wn_pos == 0)
        return false;
    // Only this lookup uses the lower-cased word; the two tests for a final "s" below take the
    // word form as it was given.
    if (wordnet::base_form(convert_lowercase(word_form), wn_pos))
        return true;
    if (wn_pos != wordnet::kNoun && wn_pos != wordnet::kVerb)
        return false;
    if (vends_with(word_form, "s") && wordnet::in_index(word_form.substr(0, word_form.size() - 1), wn_pos))
        return true;
    // The last resort needs no WordNet entry: for a noun or verb tag, the lemma with an "s" added
    // is accepted even when the word is unknown there.
    return word_form == lemma.raw() + "s";
}

bool uby_ne_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics) {
    const std::string& s = text.raw();
    if (s.empty() || !text.validate())
        return false;
    // A text that starts with a small ASCII letter is refused before WordNet or the counts are
    // asked.
    if (s[0] >= 'a' && s[0] <= 'z')
        return false;
    const std::string lower = convert_lowercase(s);
    if (const std::optional<bool> instance = noun_is_instance(lower))
        return *instance;
    // A name is seen more often as written than in lower case. A tie, which includes two texts
    // that were never counted, does not decide and leads on to the test of the pieces.
    if (count_of(statistics, s) > count_of(statistics, lower))
        return true;
    std::vector<std::string> pieces;
    tokenize_arg(s, " ", pieces);
    if (pieces.size() <= 1)
        return false;
    // For several words the capitals decide: "New York" would pass, while "Bank of York" fails at
    // "of". This is reached only when neither WordNet nor the counts gave an answer.
    for (const std::string& piece : pieces)
        if (g_unichar_islower(static_cast<unsigned char>(piece[0])))
            return false;
    return true;
}

bool clearnlp_ne_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics) {
    const std::string& s = text.raw();
    if (s.empty() || !text.validate())
        return false;
    if (const std::optional<bool> instance = noun_is_instance(s))
        return *instance;
    // If "paris" was counted 2 times and "Paris" 40 times, the answer is true. A text that already
    // starts with a capital is compared with itself and gives false.
    return count_of(statistics, capitalize_first_unicode(s)) > count_of(statistics, s);
}

bool clearnlp_capitalized_adj_recognizer(const Glib::ustring& text, const std::map<std::string, int>& statistics) {
    const std::string& s = text.raw();
    if (s.empty() || !text.validate())
        return false;
    // The comparison of clearnlp_ne_recognizer without its WordNet step, since that lookup covers
    // nouns only.
    return count_of(statistics, capitalize_first_unicode(s)) > count_of(statistics, s);
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

void parse(const std::string& line, std::string& lemma, std::string& word_form, std::string& pos) {
    std::vector<std::string> pieces;
    tokenize_arg(line, "\t", pieces);
    if (pieces.size() < 3)
        return;
    word_form = trim(pieces[0]);
    lemma = trim(pieces[1]);
    pos = trim(pieces[2]);
}

void get_words_from_lexicon(const std::string& filename, std::set<std::string>& words) {
    for_each_line(filename, [&](const std::string& line, std::size_t number) {
        if (blank(line))
            return;
        std::string lemma, word_form, pos;
        std::vector<std::string> pieces;
        tokenize_arg(line, "\t", pieces);
        // Counted here because parse does not report a short line; without this test two empty
        // strings would enter the set.
        if (pieces.size() < 3) {
            warn_line(filename, number, "lexicon line with fewer than three fields skipped");
            return;
        }
        parse(line, lemma, word_form, pos);
        words.insert(lemma);
        words.insert(word_form);
    });
}

void read_statistics(const std::string& filename, std::map<std::string, int>& statistics, std::set<int>& counts) {
    for_each_line(filename, [&](const std::string& raw_line, std::size_t) {
        const std::string line = trim(raw_line);
        if (line.empty())
            return;
        // Cutting at the last "=" lets an entry contain one itself: "a=b=12" is the entry "a=b"
        // with the count 12. A line without "=" serves as entry and as count text at once.
        const std::size_t eq = line.rfind('=');
        const std::string entry = eq == std::string::npos ? line : line.substr(0, eq);
        const int count = parse_int_saturating(eq == std::string::npos ? line : line.substr(eq + 1));
        // After "x=3" and "x=5" the map holds 3 for x, while the set holds both 3 and 5.
        statistics.emplace(entry, count);
        counts.insert(count);
    });
}

void read_lexicon(const std::string& lexicon_filename, const std::string& names_directory,
                  std::set<std::string>& names, Lexicon& lexicon) {
    library_output() << "input_directory " << names_directory << std::endl;
    if (!names_directory.empty()) {
        DIR* dir = opendir(names_directory.c_str());
        if (!dir) {
            library_output() << "Error(" << errno << ") opening " << names_directory << std::endl;
            return;
        }
        while (dirent* item = readdir(dir)) {
            const std::string path = names_directory + "/" + item->d_name;
            library_output() << "filename: " << path << std::endl;
            // The directory listing also contains "." and ".." and files of other kinds; the
            // ending keeps them out. Names are stored as they stand in the line, without trimming.
            if (vends_with(path, ".lst"))
                for_each_line(path, [&names](const std::string& line, std::size_t) {
                    if (!blank(line))
                        names.insert(line);
                });
        }
        closedir(dir);
    }
    for_each_line(lexicon_filename, [&](const std::string& line, std::size_t number) {
        if (blank(line))
            return;
        std::vector<std::string> pieces;
        tokenize_arg(line, "\t", pieces);
        if (pieces.size() < 3) {
            warn_line(lexicon_filename, number, "lexicon line with fewer than three fields skipped");
            return;
        }
        // The file has the word form first and the constructor takes the lemma first. The fields
        // are not trimmed, unlike in parse, so blanks around a word become part of its key. Each
        // entry is filed once, as delete_lexicon_entries requires.
        auto* entry = new LexicalEntry(pieces[1], pieces[0], pieces[2]);
        add_to_lexicon(lexicon, pieces[0], entry);
        if (pieces[2] == "NE" || pieces[2] == "NP" || pieces[2] == "NNP")
            names.insert(pieces[1]);
    });
    library_output() << "all names: " << names.size() << std::endl;
}

}  // namespace quillan
