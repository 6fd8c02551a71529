/*
 * Runs the lexicon helper functions on small known inputs and compares what they return, fill in
 * or print with values worked out by hand. Input comes from fixture files, files written to a
 * temporary directory, or tables of cases looped over inside a test. Many of the functions write
 * into a container the caller passes in, so several tests put a value there first and check that
 * it survives. The WordNet lookups need the installed database and share a fixture that opens it;
 * the Latin and reader tests that fill a Lexicon free its entries themselves at the end.
 */
#include "lexicon/lexicon_utils.h"

#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "lexicon/lexicon_loader.h"
#include "lexicon/wordnet_lookup.h"
#include "util/common_utils.h"

#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quillan {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::set<std::string>;

std::string fixture(const std::string& name) { return test::test_data_dir() + "/trie/" + name; }

// Fields of a tab-separated line, empty ones kept.
std::vector<std::string> tab_fields(const std::string& line) {
    // Splitting at n tabs gives n + 1 fields: "a\t\tb" becomes "a", "" and "b", and an empty line
    // becomes one empty field. The lexicon line test depends on this, because its unused columns
    // are empty and still have to be counted.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        // Starting one past the tab also covers a tab at the very end of the line: start then
        // equals the line's length, where substr still gives an empty string instead of throwing.
        start = tab + 1;
    }
}

// ---------------------------------------------------------------------------
// Attachment statistics
// ---------------------------------------------------------------------------

TEST(AttachmentStatistics, KeepsFrequentPairsWithAScore) {
    AttachmentMap map;
    parse_attachment_map(fixture("attachment_statistics.txt"), map);
    // Frequency 20 is not enough; nan, -nan and inf scores, lines with fewer
    // than five numbers, without ":" or without "," before it are skipped; a
    // repeated pair keeps its first score.
    AttachmentMap expected{{{"a", "b"}, 0.5}, {{"in", "the water"}, -1.25}, {{"h", "i"}, 0.1}, {{"p", "q"}, 0.4}};
    EXPECT_EQ(map, expected);
}

TEST(AttachmentStatistics, MissingOrUnnamedFileLeavesTheMapAlone) {
    // The map starts with a pair in it, so a function that cleared its output before opening the
    // file would be caught here.
    AttachmentMap map{{{"x", "y"}, 1.0}};
    parse_attachment_map("", map);
    parse_attachment_map(fixture("no-such-file.txt"), map);
    EXPECT_EQ(map.size(), 1u);
}

// ---------------------------------------------------------------------------
// Suffixes through the reversed-word trie
// ---------------------------------------------------------------------------

class SuffixTrie : public LetterTrieNode {
public:
    ~SuffixTrie() override { delete_tree(this); }
    // Words go in backwards so that words with the same ending share a path from the root. Storing
    // a word several times raises the counts along that path, and it is the drops in these counts
    // that mark the suffix boundaries.
    void store_reversed(const std::string& word, int times) {
        for (int k = 0; k < times; ++k)
            store_string(revert(Glib::ustring(word)), 0);
    }
};

TEST(SuffixExtraction, SetsUpToThreeSuffixesFromTheTrieBoundaries) {
    // Counts along the reversed word "edcba" + ten x: e 100, d 100, c 30, b 30,
    // a 9, first x 2; marks fall before c, a and the first x:
    // xxxxxxxxxx|a|bc|de.
    const std::string word = "xxxxxxxxxxabcde";
    SuffixTrie trie;
    // The counts named above are sums over the four stored words: e and d lie on the path of all
    // of them, 2 + 7 + 21 + 70 = 100; c and b on that of the first three, 2 + 7 + 21 = 30; a on
    // that of the first two, 2 + 7 = 9. The leading z makes the shorter words branch off where the
    // long one goes on with another letter.
    trie.store_reversed(word, 2);
    trie.store_reversed("zabcde", 7);
    trie.store_reversed("zbcde", 21);
    trie.store_reversed("zde", 70);
    Glib::ustring marked;
    // The trie is walked from the last letter, so the marked text comes out reversed too and has
    // to be turned round before it can be read against the word.
    trie.find_suffix(revert(Glib::ustring(word)), 0, marked);
    ASSERT_EQ(revert(marked).raw(), "xxxxxxxxxx|a|bc|de");

    EnglishLexicalEntry entry("lemma", word, "NN");
    extract_suffixes_from_lexical_entry(&trie, &entry);
    // Each suffix runs from a mark to the end of the word, so the longer ones contain the shorter:
    // "de", then "bc" + "de", then "a" + "bc" + "de". With integer division 15 / 2 is 7, which
    // leaves room for both longer ones.
    EXPECT_EQ(entry.get_suffix1(), "de");
    EXPECT_EQ(entry.get_suffix2(), "bcde");   // 4 bytes < 15 / 2
    EXPECT_EQ(entry.get_suffix3(), "abcde");  // 5 bytes < 15 / 2

    // The same boundaries on a short word: the longer suffixes are too long.
    SuffixTrie short_trie;
    short_trie.store_reversed("abcde", 2);
    short_trie.store_reversed("zabcde", 7);
    short_trie.store_reversed("zbcde", 21);
    short_trie.store_reversed("zde", 70);
    EnglishLexicalEntry short_entry("lemma", "abcde", "NN");
    extract_suffixes_from_lexical_entry(&short_trie, &short_entry);
    // Half of five bytes is 2, so the four-byte "bcde" is refused. "de" is itself two bytes and
    // not below that limit, yet it is kept: the length rule does not hold for suffix1.
    EXPECT_EQ(short_entry.get_suffix1(), "de");
    EXPECT_EQ(short_entry.get_suffix2(), "");
    EXPECT_EQ(short_entry.get_suffix3(), "");
}

TEST(SuffixExtraction, StemAndOneEndingGiveOnlySuffix1) {
    SuffixTrie trie;
    trie.store_reversed("amicus", 1);
    // With "amicus" eight words end in "us", so the count is 8 at s and u and falls to 1 at the c
    // of "amicus", which puts the only boundary before "us". "9us" is stored as well so that a
    // form known in full, beginning with a digit, can be tried below.
    for (const char* w : {"servus", "annus", "murus", "lupus", "equus", "campus", "9us"})
        trie.store_reversed(w, 1);
    EnglishLexicalEntry entry("amicus", "amicus", "NN");
    extract_suffixes_from_lexical_entry(&trie, &entry);
    EXPECT_EQ(entry.get_suffix1(), "us");
    EXPECT_EQ(entry.get_suffix2(), "");

    // Only the ending the trie knows counts: "1us" ends in the known "us".
    EnglishLexicalEntry digit_stem("x", "1us", "NN");
    extract_suffixes_from_lexical_entry(&trie, &digit_stem);
    EXPECT_EQ(digit_stem.get_suffix1(), "us");
    // Nothing when that ending does not begin with a letter, or is empty.
    for (const char* form : {"9us", "zzz", ""}) {
        // The three forms fail for different reasons: "9us" is known to the trie as a whole and
        // starts with a digit, no stored word ends in z, and the empty form has no ending at all.
        EnglishLexicalEntry other("x", form, "NN");
        extract_suffixes_from_lexical_entry(&trie, &other);
        EXPECT_EQ(other.get_suffix1(), "") << form;
    }
}

TEST(SuffixExtraction, ContainersAndEntries) {
    SuffixTrie trie;
    for (const char* w : {"amicus", "servus", "annus", "murus", "lupus", "equus", "campus"})
        trie.store_reversed(w, 1);
    WordFormContainer markup("<p>");
    EnglishLexicalEntry english("amicus", "amicus", "NN");
    LexicalEntry latin("servus", "servus", "N");
    // The vector mixes markup with words of both languages behind base class pointers. The "<p>"
    // container is no lexical entry and has to be passed over without stopping the loop before the
    // two entries after it.
    std::vector<WordFormContainer*> containers{&markup, &english, &latin};
    extract_suffixes_from_wordform_containers(&trie, &containers);
    EXPECT_EQ(english.get_suffix1(), "us");
    EXPECT_EQ(latin.get_suffix1(), "us");

    LexicalEntry annus("annus", "annus", "N");
    std::vector<LexicalEntry*> entries{&annus};
    extract_suffixes_from_lexical_entries(&trie, &entries);
    EXPECT_EQ(annus.get_suffix1(), "us");
    // A null list is accepted and nothing happens, so callers need not test for it first.
    extract_suffixes_from_lexical_entries(&trie, nullptr);
    extract_suffixes_from_wordform_containers(&trie, nullptr);
}

// ---------------------------------------------------------------------------
// Part-of-speech tests and English verbs
// ---------------------------------------------------------------------------

TEST(PartOfSpeechTests, Table) {
    struct Case {
        const char* tag;
        bool noun, adjective, verb;
    } cases[] = {{"NE", true, false, false}, {"NP", true, false, false}, {"N", true, false, false},
                 {"NN", true, false, false}, {"NNS", false, false, false}, {"JJ", false, true, false},
                 {"ADJ", false, true, false}, {"V", false, false, true}, {"VB", false, false, true},
                 {"VBZ", false, false, false}, {"", false, false, false}};
    // The tag has to match as a whole. "NNS" and "VBZ" begin with accepted tags and still count as
    // neither noun nor verb, so a caller with such inflected tags must map them to the plain ones
    // beforehand.
    for (const auto& c : cases) {
        EXPECT_EQ(is_noun(c.tag), c.noun) << c.tag;
        EXPECT_EQ(is_adjective(c.tag), c.adjective) << c.tag;
        EXPECT_EQ(is_verb(c.tag), c.verb) << c.tag;
    }
    for (const char* punctuation : {"$.", "$,", "$("})
        EXPECT_TRUE(is_punctuation_tag(punctuation)) << punctuation;
    // "$.$" begins with an accepted tag and "." is the second half of one; both are refused, since
    // only the complete two-character tags count.
    for (const char* other : {"$", "$)", "$;", ".", ",", "", "$.$", "NN"})
        EXPECT_FALSE(is_punctuation_tag(other)) << other;
    for (const char* modal : {"should", "may", "might", "will", "would", "must", "can", "could", "shall", "ought",
                              "need", "wilt"})
        EXPECT_TRUE(is_modal(modal)) << modal;
    // "Can" is refused although "can" is a modal: the comparison respects case, and a capitalised
    // word at the start of a sentence has to be lower-cased by the caller.
    for (const char* other : {"be", "", "Can", "do"})
        EXPECT_FALSE(is_modal(other)) << other;
}

TEST(PartOfSpeechTests, PossiblePartsOfSpeech) {
    BaseLexicalEntry a("amo", "amat", "V"), b("amor", "amor", "NN"), c("amo", "amo", "V");
    std::vector<BaseLexicalEntry*> entries{&a, &b, &c};
    std::set<std::string> pos{"OLD"};
    // Tags are added to what the set already holds. Two of the three entries are "V", which the
    // set keeps once, so "OLD" grows to three tags, and the null list afterwards leaves those
    // three alone.
    get_possible_pos(&entries, pos);
    EXPECT_EQ(pos, (Strings{"NN", "OLD", "V"}));
    get_possible_pos(nullptr, pos);
    EXPECT_EQ(pos.size(), 3u);
}

TEST(EnglishVerbs, AuxiliaryTags) {
    struct Case {
        const char* word_form;
        const char* lemma;
        const char* lemma_pos;
        const char* pos_after;
        const char* lemma_pos_after;
    } cases[] = {
        {"is", "be", "VB", "BEZ", "BE"},          {"being", "be", "VB", "BEG", "BE"},
        {"were", "be", "VB", "BED", "BE"},        {"weren't", "weren't", "VB", "BED*", "BE"},
        {"ain't", "ain't", "VB", "BEM*", "BE"},   {"does", "do", "VB", "DOZ", "DO"},
        {"don't", "anything", "VB", "DOZ*", "DO"}, {"could", "can", "VB", "MD", "MD"},
        {"need", "need", "VB", "MD", "MD"},
        // No row matches: unchanged.
        {"is", "is", "VB", "VBZ", "VB"},          {"walks", "walk", "VB", "VBZ", "VB"},
        // Only lemma tag "VB" is looked at.
        {"is", "be", "NN", "VBZ", "NN"},
    };
    for (const auto& c : cases) {
        // The constructor takes the lemma before the word form, the reverse of the order in the
        // table. Each entry starts as "VBZ", so a row expecting "VBZ" is one that must stay as it
        // was. "is" changes only with the lemma "be", whereas "don't" changes even with the lemma
        // "anything": for that contraction the word form alone decides.
        EnglishLexicalEntry entry(c.lemma, c.word_form, "VBZ");
        entry.set_lemma_pos(c.lemma_pos);
        concretize_verb_pos(entry);
        EXPECT_EQ(entry.get_pos(), c.pos_after) << c.word_form << "/" << c.lemma;
        EXPECT_EQ(entry.get_lemma_pos(), c.lemma_pos_after) << c.word_form << "/" << c.lemma;
    }
}

TEST(EnglishVerbs, LexiconLines) {
    std::vector<std::string> head = tab_fields(headline());
    EXPECT_THAT(head, ElementsAre("#WORD_FORM", "LEMMA", "POS", "WFPOS", "SOURCE WORD FORM", "SOURCE LEMMA",
                                  "SOURCE POS", "CASE", "COMPARISON_DEGREE", "GENDER", "MOOD", "NUMERUS", "PERSON",
                                  "TENSE", "SEMTYPE"));
    // Lemmas come before word forms in the last six arguments, but the line puts the word form
    // first: "rl", "rwf" come out as "rwf", "rl", and "sl", "swf" as "swf", "sl". The distinct
    // placeholder values are there to show such a swap.
    std::string line = std_verb_to_string("walks", "walk", "VBZ", "rl", "rwf", "rpos", "sl", "swf", "spos");
    EXPECT_THAT(tab_fields(line), ElementsAre("walks", "walk", "VBZ", "rwf", "rl", "rpos", "swf", "sl", "spos", "",
                                              "", "INDICATIVE", "", "1,2", "PRESENT"));
    // The line comes back without a line end, so whoever writes it to a file has to add one.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// ---------------------------------------------------------------------------
// Latin
// ---------------------------------------------------------------------------

TEST(Latin, ConjugationNames) {
    // The digit of the ordinal goes to the end of the name, and a false flag puts "intrans" in
    // front of it. Outside "1st" to "4th" the result is an empty string whatever the flag, which
    // callers can test for.
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("2nd", false), "coniugatio-intrans-2");
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("1st", true), "coniugatio-1");
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("3rd", true), "coniugatio-3");
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("4th", false), "coniugatio-intrans-4");
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("5th", true), "");
    EXPECT_EQ(convert_to_wiktionary_conjugation_type("", false), "");
}

TEST(Latin, CasesFromEndings) {
    struct Case {
        const char* word_form;
        Strings cases;
    } cases[] = {
        {"dominorum", {"GENITIVE", "ACCUSATIVE"}},
        {"rosa", {"NOMINATIVE", "ACCUSATIVE", "VOCATIVE"}},
        {"dominus", {"NOMINATIVE", "VOCATIVE"}},
        {"dominibus", {"DATIVE", "ABLATIVE", "NOMINATIVE", "VOCATIVE"}},
        {"amo", {"DATIVE", "ABLATIVE"}},
        {"rex", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // A new set for each row keeps the cases of one word from showing up in the result of the
        // next.
        Strings got{};
        // Matching a longer ending does not shut out a shorter one: "dominibus" gets DATIVE and
        // ABLATIVE and also the NOMINATIVE and VOCATIVE that "dominus" gets. The result is thus a
        // set of possible cases and not a decision. "rex" and the empty word get none.
        get_cases_from_word_form(c.word_form, got);
        EXPECT_EQ(got, c.cases) << c.word_form;
    }
}

TEST(Latin, CasesFromTheLexicon) {
    Lexicon lexicon;
    auto* gen = new LexicalEntry("dominus", "domini", "N");
    gen->set_case("GENITIVE");
    auto* nom = new LexicalEntry("dominus", "domini", "N");
    nom->set_case("NOMINATIVE");
    auto* none = new LexicalEntry("dominus", "domini", "N");
    add_to_lexicon(lexicon, "domini", gen);
    add_to_lexicon(lexicon, "domini", nom);
    add_to_lexicon(lexicon, "domini", none);
    // Four entries share the form, but only two add a case: the third has none set, and this one
    // is of the base class. Both must be passed over without adding an empty string to the set.
    add_to_lexicon(lexicon, "domini", new BaseLexicalEntry("dominus", "domini", "N"));

    Strings cases{"OLD"};
    EXPECT_TRUE(get_cases_from_lexicon("domini", lexicon, cases));
    EXPECT_EQ(cases, (Strings{"GENITIVE", "NOMINATIVE", "OLD"}));
    // An unknown form is told apart by the false result and leaves the cases gathered so far
    // untouched.
    EXPECT_FALSE(get_cases_from_lexicon("domino", lexicon, cases));
    EXPECT_EQ(cases.size(), 3u);
    // The container stores bare pointers and does not free them, so entries made with new have to
    // be deleted through this call before the lexicon goes out of scope.
    delete_lexicon_entries(lexicon);
}

TEST(Latin, Numbers) {
    struct Case {
        const char* text;
        bool latin, ordinal, cardinal;
    } cases[] = {
        {"xii", true, false, true},      {"MCMXCIX", true, false, true},  {"IIII", false, false, false},
        {"XIV", false, false, false},    {"XII.", false, true, false},    {"12.", false, true, true},
        {"0.", false, false, false},     {"12", false, false, true},      {"0", false, false, false},
        {"0.5", false, false, true},     {"abc", false, false, false},    {"", false, false, false},
        {".", false, false, false},      {"99999999999999999999", false, false, true},
        {"xii\xff", false, false, false},
    };
    // Some rows satisfy more than one test or sit on an edge. "12." is ordinal and cardinal at
    // once, while "XII." is only ordinal. "0" and "0." are no numbers here, though "0.5" is a
    // cardinal. The twenty nines exceed a 64-bit integer and must still be accepted, so the answer
    // cannot hang on a conversion that overflows. The last row is not valid UTF-8 and has to give
    // false three times without an exception.
    for (const auto& c : cases) {
        Glib::ustring text(c.text);
        EXPECT_EQ(is_latin_number(text), c.latin) << c.text;
        EXPECT_EQ(is_odinal_number(text, "la"), c.ordinal) << c.text;
        EXPECT_EQ(is_cardinal_number(text, "la"), c.cardinal) << c.text;
    }
    // Long input is matched without trouble.
    EXPECT_TRUE(is_latin_number(Glib::ustring(std::string(10000, 'M'))));
    // The part that fails comes after ten thousand valid letters, so the whole run is gone through
    // before the answer is no. That is the input on which a backtracking or recursive matcher
    // would take long or run out of stack.
    EXPECT_FALSE(is_latin_number(Glib::ustring(std::string(10000, 'M') + "IIII")));
}

TEST(Latin, LatinCharacters) {
    EXPECT_TRUE(contains_latin_characters(Glib::ustring("ab")));
    EXPECT_TRUE(contains_latin_characters(Glib::ustring("Ωz")));
    // Letters such as "ä" do not count, although they belong to the Latin script; in the test
    // before, a single "z" after a Greek letter is enough.
    EXPECT_FALSE(contains_latin_characters(Glib::ustring("äöü 123 Ω")));
    EXPECT_FALSE(contains_latin_characters(Glib::ustring("")));
}

// ---------------------------------------------------------------------------
// WordNet data files
// ---------------------------------------------------------------------------

TEST(WordNetFile, ReadsTheWordsOfEverySynsetLine) {
    Strings words, instances;
    // WordNet's data files join the parts of a compound with underscores, and the words are
    // expected with spaces, as in "abstract entity". Code that looks these words up has to use the
    // spaced spelling.
    parse_wordnet_file(fixture("data.tiny"), words, &instances);
    // Header lines are passed over; "0a" is ten words; a line short of its
    // words or with a count that is not hexadecimal is skipped.
    EXPECT_EQ(words, (Strings{"entity", "abstraction", "abstract entity", "Cicero", "Marcus Tullius Cicero", "w1",
                              "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "later"}));
    // Only synsets whose first pointer is "@i".
    EXPECT_EQ(instances, (Strings{"Cicero", "Marcus Tullius Cicero"}));

    Strings again;
    // The set of instances is optional: with a null pointer the same words are read and the
    // instances are simply not collected.
    parse_wordnet_file(fixture("data.tiny"), again, nullptr);
    EXPECT_EQ(again, words);
    Strings none;
    parse_wordnet_file(fixture("no-such-file"), none, &instances);
    EXPECT_THAT(none, IsEmpty());
}

TEST(WordNetFile, ReadsTheInstalledDatabase) {
    const std::string file = "/usr/share/wordnet/data.adv";
    // A missing database is a failure and not a skip, and the message names the script that puts
    // it right.
    ASSERT_TRUE(std::ifstream(file)) << file << " is missing: scripts/install-deps installs the WordNet data";
    Strings words;
    parse_wordnet_file(file, words, nullptr);
    // Only a lower bound is checked, since the exact number of adverbs depends on the WordNet
    // release that is installed.
    EXPECT_GT(words.size(), 4000u);
    EXPECT_EQ(words.count("quickly"), 1u);
    EXPECT_EQ(words.count("a priori"), 1u);
    EXPECT_EQ(words.count("licensee"), 0u);  // from the licence text, not a synset
    EXPECT_EQ(words.count("LICENSEE,"), 0u);
}

// ---------------------------------------------------------------------------
// WordNet lookups (the installed database)
// ---------------------------------------------------------------------------

class WordNetLookups : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so without a database
        // each lookup test reports this one message and not a list of wrong answers.
        ASSERT_TRUE(wordnet::database_open())
            << "the WordNet database cannot be opened: scripts/install-deps installs it";
    }
};

TEST_F(WordNetLookups, Instances) {
    EXPECT_EQ(is_instance("einstein", 1), CINSTANCE);
    EXPECT_EQ(is_instance("dog", 1), TYPE);
    EXPECT_EQ(is_instance("run", 2), TYPE);
    EXPECT_EQ(is_instance("xyzzyq", 1), NOT_FOUND);
    // Case is not folded here, so callers must lower-case first. uby_ne_recognizer, tested further
    // down, does accept "Einstein" on the strength of the lower-case entry.
    EXPECT_EQ(is_instance("Einstein", 1), NOT_FOUND);  // the index is lower case
    // Asked again: the cached answer.
    EXPECT_EQ(is_instance("einstein", 1), CINSTANCE);
}

TEST_F(WordNetLookups, InflectedForms) {
    struct Case {
        const char* word_form;
        const char* lemma;
        const char* pos;
        bool inflected;
    } cases[] = {
        {"dogs", "dog", "N", true},       {"Dogs", "dog", "NE", true},     {"mice", "mouse", "N", true},
        {"went", "go", "V", true},        {"ran", "run", "VB", true},      {"bigger", "big", "ADJ", true},
        {"dog", "dog", "N", false},       {"quickly", "quickly", "ADV", false},
        {"fast", "fast", "ADJ", false},
        // Not found by the morphology: a plural "s" on a noun of the index, or
        // the lemma followed by "s".
        {"xyzzyqs", "xyzzyq", "N", true}, {"xyzzyqs", "other", "N", false},
        {"dogs", "dog", "NN", false},     // not a tag that is looked up
    };
    // The answer is true only for a form that differs from its lemma and leads back to it, which
    // is why "dog" with lemma "dog" is false. "xyzzyqs" is unknown to WordNet, yet passes with the
    // lemma "xyzzyq" because lemma plus "s" gives the form; with the lemma "other" it fails. The
    // tag "NN" is refused here even though is_noun accepts it.
    for (const auto& c : cases)
        EXPECT_EQ(is_word_form(c.word_form, Glib::ustring(c.lemma), c.pos), c.inflected)
            << c.word_form << " " << c.pos;
}

TEST_F(WordNetLookups, BadWordsAreNotFound) {
    const std::string long_word(10000, 'a');
    // The explicit length 5 keeps the NUL inside the string, which would otherwise end at "do".
    // Together with the empty word, the overlong one and the broken UTF-8, these must be turned
    // away by every lookup, and neither be cut short to "do" or "dog" nor throw.
    for (const std::string& word : {std::string(), long_word, std::string("do\0gs", 5), std::string("dog\xff")}) {
        EXPECT_EQ(is_instance(word, 1), NOT_FOUND);
        EXPECT_FALSE(is_word_form(word, Glib::ustring("x"), "N"));
        // The statistics are empty on purpose: with counts present, an unknown word could be taken
        // for a name because of how often it is capitalised.
        EXPECT_FALSE(uby_ne_recognizer(Glib::ustring(word), {}));
        EXPECT_FALSE(clearnlp_ne_recognizer(Glib::ustring(word), {}));
        EXPECT_FALSE(clearnlp_capitalized_adj_recognizer(Glib::ustring(word), {}));
    }
    // Part-of-speech numbers outside the accepted range give the ordinary "not found" answer, even
    // for a word that exists. base_form does the same with an empty optional.
    EXPECT_EQ(is_instance("dog", 0), NOT_FOUND);
    EXPECT_EQ(is_instance("dog", 5), NOT_FOUND);
    EXPECT_FALSE(wordnet::base_form("dogs", 9).has_value());
    EXPECT_EQ(wordnet::base_form("dogs", 1), std::optional<std::string>("dog"));
}

TEST_F(WordNetLookups, NamedEntityTests) {
    // Counts are kept per spelling, and the two spellings of a word are compared. "Xyzzyq" has 5
    // against 1 and leans towards a name, "Plugh" has 1 against 9 and does not, and "Roman" has 8
    // against 2.
    const std::map<std::string, int> stats{{"Xyzzyq", 5}, {"xyzzyq", 1}, {"Plugh", 1}, {"plugh", 9},
                                           {"Roman", 8},  {"roman", 2}};
    struct Case {
        const char* text;
        bool uby, clearnlp, capitalized_adjective;
    } cases[] = {
        {"Einstein", true, false, false},     // an instance when lower-cased
        {"Dog", false, false, false},         // a type
        {"paris", false, true, false},        // lower-case first letter; as it is an instance
        {"Xyzzyq", true, false, false},       // unknown, counted more often capitalised
        {"xyzzyq", false, true, true},        //
        {"Plugh", false, false, false},       // unknown, counted more often in lower case
        {"Xyzzy Plugh", true, false, false},  // several pieces, none lower case
        {"Xyzzy plugh", false, false, false}, //
        {"roman", false, false, true},        // a type; capitalised more often
    };
    // The three tests divide the input by its first letter: in this table uby_ne_recognizer is
    // true only for capitalised text, the other two only for lower-case text. For a word WordNet
    // knows, its entry outweighs the counts: "roman" is a type, so clearnlp_ne_recognizer says no
    // despite 8 against 2, while the adjective test goes by the counts and says yes.
    for (const auto& c : cases) {
        Glib::ustring text(c.text);
        EXPECT_EQ(uby_ne_recognizer(text, stats), c.uby) << c.text;
        EXPECT_EQ(clearnlp_ne_recognizer(text, stats), c.clearnlp) << c.text;
        EXPECT_EQ(clearnlp_capitalized_adj_recognizer(text, stats), c.capitalized_adjective) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------

TEST(Readers, ParseLine) {
    std::string lemma = "old", word_form = "old", pos = "old";
    // A line gives the word form first and the lemma second, but the parameters take the lemma
    // first. Blanks around a field are trimmed, the empty field between the two tabs is dropped so
    // that "V" counts as the third, and whatever follows it is ignored.
    parse(" amat \t amo\t\tV \textra", lemma, word_form, pos);
    EXPECT_EQ(word_form, "amat");
    EXPECT_EQ(lemma, "amo");
    EXPECT_EQ(pos, "V");
    // With fewer than three fields the output strings keep their earlier values, here those of the
    // line before. A caller reusing its variables in a loop has to clear or check them, or it
    // would take the old word again.
    parse("only\ttwo", lemma, word_form, pos);
    EXPECT_EQ(word_form, "amat");
    EXPECT_EQ(lemma, "amo");
}

TEST(Readers, WordsFromASimpleLexicon) {
    test::TempDir dir;
    std::string file = dir.write("lex.txt", "amat\tamo\tV\n\nRomae\tRoma\tNE\r\nshort\tline\n  \n");
    Strings words{"kept"};
    testing::internal::CaptureStderr();
    get_words_from_lexicon(file, words);
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(words, (Strings{"Roma", "Romae", "amat", "amo", "kept"}));
    EXPECT_NE(warnings.find(file + ":4"), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
}

TEST(Readers, Statistics) {
    test::TempDir dir;
    std::string file = dir.write("stats.txt", "Rome=12\nrome=3\n\n  a=b=5  \nRome=99\nnoequals\n7\n");
    std::map<std::string, int> stats{{"old", 1}};
    std::set<int> counts;
    read_statistics(file, stats, counts);
    // The line is trimmed and split at its last "=", so "a=b=5" is the key "a=b" with 5. Without
    // "=" the whole line serves as both key and number: "7" gives 7, and "noequals" gives 0
    // because it is no number. The first value of a key stays, so "Rome" keeps 12.
    EXPECT_EQ(stats, (std::map<std::string, int>{{"Rome", 12}, {"rome", 3}, {"a=b", 5}, {"noequals", 0}, {"7", 7},
                                                 {"old", 1}}));
    // Every value read is recorded, including the 99 that did not get into the map. The 1 of "old"
    // is missing because it was there before the file was read.
    EXPECT_EQ(counts, (std::set<int>{0, 3, 5, 7, 12, 99}));
}

TEST(Readers, LexiconWithNames) {
    test::TempDir dir;
    dir.write("names/romans.lst", "Caesar\nCicero\n\n");
    dir.write("names/other.txt", "NotAName\n");
    std::string lexicon_file = dir.write("lexicon.txt", "Romae\tRoma\tNE\namat\tamo\tV\nfoo\tbar\n\nRomam\tRoma\tNE\n");

    std::set<std::string> names;
    Lexicon lexicon;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    read_lexicon(lexicon_file, dir.file("names"), names, lexicon);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();

    // Names come from two places: the ".lst" file in the directory, with "other.txt" ignored, and
    // the lemmas of "NE" lines in the lexicon. "Romae" and "Romam" both add "Roma", so the total
    // is 3.
    EXPECT_EQ(names, (Strings{"Caesar", "Cicero", "Roma"}));
    ASSERT_EQ(lexicon.size(), 3u);
    auto it = lexicon.find("amat");
    ASSERT_NE(it, lexicon.end());
    EXPECT_EQ(it->second->get_lemma(), "amo");
    EXPECT_EQ(it->second->get_word_form(), "amat");
    EXPECT_EQ(it->second->get_pos(), "V");
    EXPECT_NE(dynamic_cast<LexicalEntry*>(it->second), nullptr);
    EXPECT_NE(out.find("filename: " + dir.file("names") + "/romans.lst"), std::string::npos) << out;
    EXPECT_NE(out.find("all names: 3"), std::string::npos) << out;
    EXPECT_NE(err.find(lexicon_file + ":3"), std::string::npos) << err;
    delete_lexicon_entries(lexicon);
}

TEST(Readers, LexiconWithAMissingNamesDirectoryReadsNothing) {
    test::TempDir dir;
    std::string lexicon_file = dir.write("lexicon.txt", "amat\tamo\tV\n");
    std::set<std::string> names;
    Lexicon lexicon;
    testing::internal::CaptureStdout();
    read_lexicon(lexicon_file, dir.file("missing"), names, lexicon);
    std::string out = testing::internal::GetCapturedStdout();
    // The file itself is readable, as the second call shows by getting one entry from it. A names
    // directory that cannot be opened therefore ends the whole read before the lexicon is touched.
    EXPECT_TRUE(lexicon.empty());
    EXPECT_NE(out.find("Error(2) opening " + dir.file("missing")), std::string::npos) << out;

    // Without a names directory only the lexicon is read.
    testing::internal::CaptureStdout();
    read_lexicon(lexicon_file, "", names, lexicon);
    // The text is not needed, but fetching it ends the capture; left running, it would swallow
    // later output and block the next capture.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(lexicon.size(), 1u);
    delete_lexicon_entries(lexicon);
}

}  // namespace
}  // namespace quillan
