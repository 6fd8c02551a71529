// The Latin lexicon line, its readers and writer, merging and copying, the
// corpus word readers, the paradigm constructors and the lexicon loader.
#include <gtest/gtest.h>

#include <unistd.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_loader.h"
#include "lexicon/line_fields.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// The field splitter of the line readers, which scans eight bytes at a time,
// against a plain split: separators at every place of a word, neighbouring
// bytes that differ from the separator in one bit, bytes with the high bit
// set, empty fields, and more fields than are stored.
TEST(LineFields, SplitAgreesWithAPlainSplit) {
    // The fixed seed gives the same lines on every run, so the round number in a failure message
    // is enough to find the line again.
    std::mt19937 rng(11);
    // '#' is 0x23; 0x22 differs from it in the lowest bit and 0xA3 in the highest, the neighbours
    // a scan of whole words could mistake for it. '#' is listed twice so that separators, and with
    // them empty fields, are frequent.
    const char alphabet[] = {'#', '#', '\t', '"', '\x22', '\xA3', '\xFF', '\x01', '\x00', 'a', '\x7F', '\x80'};
    for (int round = 0; round < 3000; ++round) {
        // The separator changes with the round, so the other of the two characters is ordinary
        // text that must stay inside its field.
        const char separator = round % 2 == 0 ? '#' : '\t';
        // Lengths run from 0 to 40 bytes: the empty line, lines shorter than one eight-byte step,
        // whole multiples of eight and lines with a rest.
        std::string line(rng() % 41, 'x');
        for (char& c : line)
            c = alphabet[rng() % sizeof alphabet];
        // The plain split starts with one empty field, so an empty line has one field and a line
        // with n separators has n + 1.
        std::vector<std::string> expected{""};
        for (char c : line) {
            if (c == separator)
                expected.emplace_back();
            else
                expected.back() += c;
        }
        // Every third round has room for two fields. The return value still counts all fields of
        // the line, so a caller must not take it for the number stored and has to bound its loop
        // by both.
        const std::size_t max_fields = round % 3 == 0 ? 2 : 64;
        std::string_view fields[64];
        ASSERT_EQ(lexicon_detail::split_fields(line, separator, fields, max_fields), expected.size()) << round;
        for (std::size_t k = 0; k < std::min(max_fields, expected.size()); ++k)
            ASSERT_EQ(fields[k], expected[k]) << "round " << round << ", field " << k;
        // Only the first fields: the line's own when it has fewer.
        const std::size_t wanted = 1 + round % 7;
        // Here the return value is the number stored, never more than wanted. wanted lies between
        // 1 and 7, so eight places are enough.
        std::string_view first[8];
        ASSERT_EQ(lexicon_detail::split_first_fields(line, separator, first, wanted),
                  std::min(wanted, expected.size()))
            << round;
        for (std::size_t k = 0; k < std::min(wanted, expected.size()); ++k)
            ASSERT_EQ(first[k], expected[k]) << "round " << round << ", first field " << k;
    }
}

TEST(LineFields, TrimTakesTheSixSpacesAndNothingElse) {
    // All byte values are tried, so bytes above 0x7F, which can be part of a UTF-8 letter, and the
    // zero byte are shown to stay.
    for (int c = 0; c < 256; ++c) {
        const std::string field = std::string(1, static_cast<char>(c)) + "x" + std::string(1, static_cast<char>(c));
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(lexicon_detail::trim_field(std::string_view(field)), space ? "x" : field) << "byte " << c;
    }
}

// The returned text includes the line end that export_latin writes; tests that hand a line to a
// reader often take it off first.
std::string export_line(const LexicalEntry& e) {
    std::ostringstream os;
    e.export_latin(os);
    return os.str();
}

// Joins 31 (or fewer) field values the way export_latin writes them.
std::string latin_line(const std::vector<std::string>& fields) { return test::latin_lexicon_line(fields); }

// A complete line of 31 fields, which tests change by zero-based index: 8 is the word form, 9 the
// case, 16 the person, 17 the part of speech, 22 to 24 the source sets and 25 the corpus
// frequency. The first 22 fields, up to index 21 for the voice, are the ones a full line must
// have.
std::vector<std::string> rosae_fields() {
    return {"1207",     "rosa",   "N",  "4711",     "rosa",        "LDT", "N",  "99812", "rosae",  "GENITIVE",
            "",         "",       "1",  "FEMININE", "",            "SINGULAR", "", "N",  "",       "",
            "",         "",       "rosai", "rosa", "NN",         "17",  "3",  "anna",  "mark",   "",
            "lewis-short"};
}

// ---------------------------------------------------------------------------
// Round trip and readers
// ---------------------------------------------------------------------------

TEST(LatinLineTest, LinesReadAndWrittenBackAreUnchanged) {
    // The persons are given in the short form, PERSON_3, because the reader rewrites THIRD_PERSON
    // and such a line would not come back unchanged.
    const std::vector<std::vector<std::string>> rows = {
        rosae_fields(),
        {"310", "amo", "V", "311", "amo", "perseus", "V", "5", "amavissent", "", "", "1", "", "", "SUBJUNCTIVE",
         "PLURAL", "PERSON_3", "V", "", "PLUPERFECT", "", "ACTIVE", "", "", "", "", "", "", "", "", ""},
        // Enclitics and the hyphen itself are full forms.
        {"12", "que", "CON", "13", "que", "LDT", "CON", "14", "-que", "", "", "", "", "", "", "", "", "CON", "",
         "", "", "", "", "", "", "212", "", "", "", "", ""},
        {"15", "-", "$,", "16", "-", "LDT", "$,", "17", "-", "", "", "", "", "", "", "", "", "$,", "", "", "", "",
         "", "", "", "", "", "", "", "", ""},
        {"20", "Iūlius", "NE", "21", "Iūlius", "", "NE", "22", "Iūliī", "GENITIVE", "", "", "2", "MASCULINE",
         "", "SINGULAR", "", "NE", "", "", "", "", "", "", "", "", "", "", "", "", ""},
    };
    for (const auto& row : rows) {
        const std::string line = latin_line(row);
        LexicalEntry e;
        // The reader gets the line without its end, and the writer puts the end back, so the
        // comparison is byte for byte. For "-que" with lemma "que" this also shows that the hyphen
        // is not taken for an abbreviation and expanded to "queque".
        e.parse_latin(line.substr(0, line.size() - 1));
        EXPECT_EQ(export_line(e), line);
    }
}

TEST(LatinLineTest, FullReaderTakesEveryField) {
    const std::string line = latin_line(rosae_fields());
    LexicalEntry e;
    // The blanks in front and the blank and CR behind must not end up in the first and last field;
    // the superlemma identifier and the lemma source below would show them.
    e.parse_latin("  " + line.substr(0, line.size() - 1) + " \r");
    EXPECT_EQ(e.get_superlemma_id(), "1207");
    EXPECT_EQ(e.get_superlemma(), "rosa");
    EXPECT_EQ(e.get_superlemma_pos(), "N");
    EXPECT_EQ(e.get_lemma_id(), "4711");
    EXPECT_EQ(e.get_lemma(), "rosa");
    EXPECT_EQ(e.get_source(), "LDT");
    EXPECT_EQ(e.get_lemma_pos(), "N");
    EXPECT_EQ(e.get_word_form_id(), "99812");
    EXPECT_EQ(e.get_word_form(), "rosae");
    EXPECT_EQ(e.get_abbreviated_word_form(), "rosae");  // stored as read
    EXPECT_EQ(e.get_case(), "GENITIVE");
    EXPECT_EQ(e.get_declension_type(), "1");
    EXPECT_EQ(e.get_gender(), "FEMININE");
    EXPECT_EQ(e.get_number(), "SINGULAR");
    EXPECT_EQ(e.get_pos(), "N");
    // The source columns become sets, even where they hold a single value.
    EXPECT_EQ(e.originating_source_word_forms(), (std::set<std::string>{"rosai"}));
    EXPECT_EQ(e.originating_source_lemmas(), (std::set<std::string>{"rosa"}));
    EXPECT_EQ(e.originating_source_pos(), (std::set<std::string>{"NN"}));
    EXPECT_EQ(e.get_corpus_frequency(), "17");
    EXPECT_EQ(e.get_text_frequency(), "3");
    EXPECT_EQ(e.get_created_by(), "anna");
    EXPECT_EQ(e.get_last_change_by(), "mark");
    EXPECT_EQ(e.get_error_reported(), "");
    EXPECT_EQ(e.get_lemma_source(), "lewis-short");
    EXPECT_EQ(e.size_originating_word_forms(), 0u);
}

// Source, conjugation type, pronoun type, the bookkeeping columns and the
// like are held apart from the entry once one of them is set: copies get
// their own values, and a reader that takes a field replaces it, also with an
// empty value, while one that does not take it leaves it.
TEST(LatinLineTest, SeldomSetFieldsAreCopiedAndReplacedLikeTheOthers) {
    // Index 11 is the conjugation type, 18 the pronoun type and 20 the verb type. The base line
    // leaves them empty, so they are filled here to have something to copy.
    auto fields = rosae_fields();
    fields[11] = "a";
    fields[18] = "PERSONAL";
    fields[20] = "DEPONENT";
    LexicalEntry read;
    read.parse_latin(latin_line(fields));
    ASSERT_EQ(read.get_conjugation_type(), "a");
    ASSERT_EQ(read.get_pronoun_type(), "PERSONAL");

    // The copy constructor and the assignment are both used, as each has to duplicate the
    // separately held values. If two entries shared them, the changes below would show up in the
    // entry read first.
    LexicalEntry copy(read);
    LexicalEntry assigned;
    assigned = read;
    copy.set_conjugation_type("c");
    assigned.set_created_by("");
    for (const LexicalEntry* e : {&read, &copy, &assigned}) {
        EXPECT_EQ(e->get_source(), "LDT");
        EXPECT_EQ(e->get_declension_type(), "1");
        EXPECT_EQ(e->get_verb_type(), "DEPONENT");
        EXPECT_EQ(e->get_lemma_source(), "lewis-short");
    }
    EXPECT_EQ(read.get_conjugation_type(), "a");
    EXPECT_EQ(copy.get_conjugation_type(), "c");
    EXPECT_EQ(read.get_created_by(), "anna");
    EXPECT_EQ(assigned.get_created_by(), "");

    // The engine's reader does not take them; the full reader does.
    std::string tagger_line = latin_line(rosae_fields());
    // The line has an empty conjugation type, yet "c" stays: this reader skips the field and does
    // not clear it. An entry reused for several lines therefore keeps old values in such fields.
    copy.parse_latin_tagger(tagger_line);
    EXPECT_EQ(copy.get_conjugation_type(), "c");
    EXPECT_EQ(copy.get_source(), "LDT");
    auto emptied = rosae_fields();
    // The line now ends with the voice. An empty column that is present and a column that is
    // absent are different cases: the first clears the field, the second leaves it.
    emptied.resize(22);
    // These are the source, the conjugation, declension, pronoun and verb type, the five fields
    // expected to be cleared.
    for (std::size_t i : {5, 11, 12, 18, 20})
        emptied[i] = "";
    copy.parse_latin(latin_line(emptied));
    EXPECT_EQ(copy.get_source(), "");
    EXPECT_EQ(copy.get_conjugation_type(), "");
    EXPECT_EQ(copy.get_declension_type(), "");
    EXPECT_EQ(copy.get_pronoun_type(), "");
    EXPECT_EQ(copy.get_verb_type(), "");
    EXPECT_EQ(copy.get_corpus_frequency(), "17");  // field 26 is not on the line
    EXPECT_EQ(read.get_pronoun_type(), "PERSONAL");
}

TEST(LatinLineTest, TwentyTwoFieldsAreACompleteLine) {
    auto fields = rosae_fields();
    // Indexes 0 to 21 remain. The nine columns from the source sets to the lemma source may be
    // missing together, and their fields then stay as they were, here empty.
    fields.resize(22);
    std::string line = latin_line(fields);
    line.pop_back();
    LexicalEntry e;
    e.parse_latin(line);
    EXPECT_EQ(e.get_word_form(), "rosae");
    EXPECT_EQ(e.size_originating_source_lemmas(), 0u);
    EXPECT_EQ(e.get_corpus_frequency(), "");
    EXPECT_EQ(e.get_lemma_source(), "");
}

TEST(LatinLineTest, SourceSetsAreAddedTo) {
    auto fields = rosae_fields();
    // The column is trimmed and split at commas, and the empty piece is dropped, so " a,,b " gives
    // "a" and "b".
    fields[22] = " a,,b ";
    std::string line = latin_line(fields);
    LexicalEntry e;
    // Sets differ from single values in this respect: reading a line adds to them, so "z" is still
    // there afterwards. Reading a second line into the same entry would mix the sources of both.
    e.insert_originating_source_wordforms("z");
    e.parse_latin(line);
    EXPECT_EQ(e.originating_source_word_forms(), (std::set<std::string>{"a", "b", "z"}));
}

TEST(LatinLineTest, ReadersDifferInTheFieldsTheyTake) {
    auto fields = rosae_fields();
    // The values are chosen to tell the readers apart: each field changed here is one that a
    // reader either skips or treats in its own way.
    fields[10] = "POSITIVE";
    fields[14] = "GERUNDIVE";
    fields[16] = "SECOND_PERSON";
    fields[17] = "ADJ";
    fields[19] = "PRESENT";
    fields[21] = "PASSIVE";
    std::string line = latin_line(fields);
    line.pop_back();

    // The three entries read the same line, so a difference between them comes from the reader
    // alone.
    LexicalEntry full, tagger, reduced;
    full.parse_latin(line);
    tagger.parse_latin_tagger(line);
    reduced.parse_latin_tagger_reduced(line);

    EXPECT_EQ(full.get_pos(), "ADJ");
    // The line says ADJ, but the tagger's reader turns a gerundive into a verb. The reduced reader
    // does not take the mood, so it has nothing to go by and keeps ADJ.
    EXPECT_EQ(tagger.get_pos(), "V");  // gerundive
    EXPECT_EQ(reduced.get_pos(), "ADJ");
    EXPECT_EQ(full.get_person(), "PERSON_2");
    EXPECT_EQ(tagger.get_person(), "PERSON_2");
    for (const LexicalEntry* e : {&full, &tagger}) {
        EXPECT_EQ(e->get_mood(), "GERUNDIVE");
        EXPECT_EQ(e->get_comparison_degree(), "POSITIVE");
        EXPECT_EQ(e->get_tense(), "PRESENT");
        EXPECT_EQ(e->get_voice(), "PASSIVE");
    }
    // These fields are filled on the line and stay empty in the entry: the reduced reader takes
    // the case, but not the other categories checked here.
    EXPECT_EQ(reduced.get_mood(), "");
    EXPECT_EQ(reduced.get_comparison_degree(), "");
    EXPECT_EQ(reduced.get_gender(), "");
    EXPECT_EQ(reduced.get_number(), "");
    EXPECT_EQ(reduced.get_person(), "");
    EXPECT_EQ(reduced.get_tense(), "");
    EXPECT_EQ(reduced.get_voice(), "");
    for (const LexicalEntry* e : {&full, &tagger, &reduced}) {
        EXPECT_EQ(e->get_superlemma(), "rosa");
        EXPECT_EQ(e->get_lemma(), "rosa");
        EXPECT_EQ(e->get_word_form_id(), "99812");
        EXPECT_EQ(e->get_case(), "GENITIVE");
    }
    // Fields the engine's readers do not take are left as they were.
    EXPECT_EQ(tagger.get_superlemma_id(), "");
    EXPECT_EQ(tagger.get_source(), "");
    EXPECT_EQ(tagger.get_declension_type(), "");
    EXPECT_EQ(tagger.size_originating_source_word_forms(), 0u);
    EXPECT_EQ(full.get_declension_type(), "1");
    // The corpus frequency weighs a form's lemmas: the tagger's reader takes
    // it, but for a 0, the reduced one does not.
    EXPECT_EQ(tagger.get_corpus_frequency(), "17");
    EXPECT_EQ(tagger.corpus_count(), 17);
    EXPECT_EQ(reduced.get_corpus_frequency(), "");
    EXPECT_EQ(reduced.corpus_count(), 0);
    // A frequency of 0 is handled as no frequency at all: the text stays empty and the count is 0,
    // as if the column had been empty.
    fields[25] = "0";
    LexicalEntry unseen;
    unseen.parse_latin_tagger(latin_line(fields));
    EXPECT_EQ(unseen.get_corpus_frequency(), "");
    EXPECT_EQ(unseen.corpus_count(), 0);
}

TEST(LatinLineTest, PersonNormalisation) {
    // The value is trimmed before it is compared, so " THIRD_PERSON\t" is recognised. A value that
    // is not one of the three long forms, such as "2", is kept as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"FIRST_PERSON", "PERSON_1"}, {"SECOND_PERSON", "PERSON_2"}, {" THIRD_PERSON\t", "PERSON_3"},
        {"PERSON_2", "PERSON_2"},     {"2", "2"},                    {"", ""},
    };
    for (const auto& [written, read] : cases) {
        auto fields = rosae_fields();
        fields[16] = written;
        LexicalEntry e;
        e.parse_latin(latin_line(fields));
        EXPECT_EQ(e.get_person(), read) << written;
        // The search text is the person followed by the part of speech, so it matches at the
        // person's own column and shows that the short form is also what gets written.
        EXPECT_NE(export_line(e).find(std::string("\t#") + read + "\t#N\t#"), std::string::npos);
    }
}

TEST(LatinLineTest, ShortLinesThrowAfterSettingTheFieldsBeforeTheGap) {
    auto fields = rosae_fields();
    // With 21 fields the voice is missing. The full reader assigns fields in passing and throws on
    // reaching the gap, so after the exception the entry is partly filled; a caller that catches
    // it must not use the entry as a complete one.
    fields.resize(21);
    std::string line = latin_line(fields);
    LexicalEntry e;
    EXPECT_THROW(e.parse_latin(line), std::out_of_range);
    EXPECT_EQ(e.get_word_form(), "rosae");
    EXPECT_EQ(e.get_pos(), "N");
    EXPECT_THROW(e.parse_latin_tagger(line), std::out_of_range);
    // The reduced reader needs no field behind the part of speech at index 17, so 21 fields are
    // enough for it.
    EXPECT_NO_THROW(e.parse_latin_tagger_reduced(line));

    // Now the last index is 16 and the part of speech itself is missing, which the reduced reader
    // cannot do without.
    fields.resize(17);
    EXPECT_THROW(e.parse_latin_tagger_reduced(latin_line(fields)), std::out_of_range);
    // try_parse_latin reports a short line by its return value in place of an exception. The
    // inputs are an empty line, blanks, one field and three fields.
    for (const char* bad : {"", "   ", "rosae", "a#b#c"}) {
        LexicalEntry f;
        EXPECT_FALSE(f.try_parse_latin(bad, LatinLineReader::tagger)) << bad;
    }
}

TEST(LatinLineTest, OddInputIsStoredAsGiven) {
    // A very long word form and invalid UTF-8 are plain bytes to the line reader.
    auto fields = rosae_fields();
    fields[8] = std::string(10000, 'a');
    LexicalEntry long_form;
    long_form.parse_latin(latin_line(fields));
    EXPECT_EQ(long_form.get_word_form().size(), 10000u);
    // 0xFF and 0xFE occur nowhere in valid UTF-8. The line reader keeps them and the writer gives
    // them back; refusing such lines is left to the loader, as its own test further down shows.
    fields[8] = "ros\xff\xfe";
    LexicalEntry invalid;
    invalid.parse_latin(latin_line(fields));
    EXPECT_EQ(invalid.get_word_form(), "ros\xff\xfe");
    EXPECT_EQ(export_line(invalid), latin_line(fields));
}

// ---------------------------------------------------------------------------
// Merge and clone
// ---------------------------------------------------------------------------

TEST(LatinMergeTest, MatchingEntryFillsItsEmptyFields) {
    // merge enters the address of the entry it is called on and does not copy it. Here the entries
    // are locals, so nothing is deleted through the two containers.
    std::vector<BaseLexicalEntry*> entries;
    std::multimap<std::string, BaseLexicalEntry*> by_lemma;
    // x has no part of speech and another case than e. Without the extended comparison neither
    // keeps the two apart, since lemma and word form agree.
    LexicalEntry x("rosa", "rosae", "");
    x.set_case("GENITIVE");
    x.set_mood("");
    LexicalEntry e("rosa", "rosae", "N");
    e.set_case("DATIVE");
    e.set_gender("FEMININE");
    e.set_mood("INDICATIVE");
    e.set_corpus_frequency("12");
    e.insert_originating_source_lemmas("src");
    e.insert_originating_lemmas("res");
    // True means that no match was found and the entry itself was added; false means that its
    // values went into an entry already there. So x is added, e is merged into x, and one entry
    // remains. Code that merges entries made with new has to look at the result to know who still
    // needs them.
    EXPECT_TRUE(x.merge(entries, by_lemma, false));
    EXPECT_FALSE(e.merge(entries, by_lemma, false));
    EXPECT_EQ(x.get_pos(), "N");
    EXPECT_EQ(x.get_case(), "GENITIVE");   // kept
    EXPECT_EQ(x.get_gender(), "FEMININE");  // filled
    EXPECT_EQ(x.get_mood(), "");            // never taken over
    EXPECT_EQ(x.get_corpus_frequency(), "12");
    // Of the origins, the source lemmas pass over to x, while the originating lemmas do not.
    EXPECT_TRUE(x.contains_originating_source_lemmas("src"));
    EXPECT_FALSE(x.contains_originating_lemmas("res"));
    EXPECT_EQ(entries.size(), 1u);
}

// With the last argument true, a match also needs categories that do not contradict each other, so
// readings of one form stay separate entries.
TEST(LatinMergeTest, ExtendedComparisonNeedsUnifiableCategories) {
    std::vector<BaseLexicalEntry*> entries;
    std::multimap<std::string, BaseLexicalEntry*> by_lemma;
    LexicalEntry x("rosa", "rosae", "N");
    x.set_case("GENITIVE");
    LexicalEntry dative("rosa", "rosae", "N");
    dative.set_case("DATIVE");
    LexicalEntry verb("rosa", "rosae", "V");
    LexicalEntry open("rosa", "rosae", "N");
    open.set_number("SINGULAR");
    // dative differs from x in case and verb in part of speech, so both are added. open has no
    // case and so contradicts neither GENITIVE nor DATIVE; x was entered first and is the entry
    // that gets the number.
    EXPECT_TRUE(x.merge(entries, by_lemma, true));
    EXPECT_TRUE(dative.merge(entries, by_lemma, true));
    EXPECT_TRUE(verb.merge(entries, by_lemma, true));
    EXPECT_FALSE(open.merge(entries, by_lemma, true));
    EXPECT_EQ(x.get_number(), "SINGULAR");
    // An empty value goes with anything; two values that are both set must be equal.
    EXPECT_TRUE(unifiable("", "N"));
    EXPECT_FALSE(unifiable("N", "V"));
}

TEST(LatinMergeTest, AnEncliticDoesNotMergeWithTheAbbreviatedForm) {
    std::vector<BaseLexicalEntry*> entries;
    std::multimap<std::string, BaseLexicalEntry*> by_lemma;
    LexicalEntry enclitic;
    enclitic.parse_latin(latin_line({"", "que", "", "", "que", "", "", "", "-que", "", "", "", "", "", "", "", "",
                                     "CON", "", "", "", ""}));
    // "quque" is stored as "-que" abbreviated against "qu"; with lemma "que" the
    // abbreviation "-que" would mean "queque".
    LexicalEntry abbreviated("que", "queque", "CON");
    // Both entries now show "-que" as their short form, the one as a full form, the other
    // shortened from "queque". A comparison of the short forms alone would take them for one word.
    ASSERT_EQ(abbreviated.get_abbreviated_word_form(), "-que");
    // True twice means that both were added and neither was merged.
    EXPECT_TRUE(enclitic.merge(entries, by_lemma, false));
    EXPECT_TRUE(abbreviated.merge(entries, by_lemma, false));
}

TEST(LatinMergeTest, CloneCopiesTheNamedFields) {
    LexicalEntry e;
    e.parse_latin(latin_line(rosae_fields()));
    // Mood and voice are set first, so that their being empty in the copy shows that clone leaves
    // them out and not that there was nothing to copy.
    e.set_mood("INDICATIVE");
    e.set_voice("ACTIVE");
    // The caller owns the entry that clone returns.
    std::unique_ptr<LexicalEntry> copy(e.clone());
    EXPECT_EQ(copy->get_word_form(), "rosae");
    // The copy shortens the form anew against the lemma: "rosae" after "rosa" is "-e". The entry
    // that was read holds "rosae" unshortened, so the two differ here although the full form is
    // the same.
    EXPECT_EQ(copy->get_abbreviated_word_form(), "-e");
    EXPECT_EQ(copy->get_lemma(), "rosa");
    EXPECT_EQ(copy->get_pos(), "N");
    EXPECT_EQ(copy->get_case(), "GENITIVE");
    EXPECT_EQ(copy->get_number(), "SINGULAR");
    EXPECT_EQ(copy->get_declension_type(), "1");
    EXPECT_EQ(copy->get_superlemma(), "rosa");
    EXPECT_EQ(copy->get_superlemma_pos(), "N");
    // Gender, word form identifier and source lemmas are lost as well, though the line had values
    // for them. Code that needs them after cloning must set them again.
    EXPECT_EQ(copy->get_gender(), "");
    EXPECT_EQ(copy->get_mood(), "");
    EXPECT_EQ(copy->get_voice(), "");
    EXPECT_EQ(copy->get_word_form_id(), "");
    EXPECT_EQ(copy->size_originating_source_lemmas(), 0u);
}

// ---------------------------------------------------------------------------
// Corpus word readers, German line, paradigms
// ---------------------------------------------------------------------------

xmlpp::Element* parse_element(xmlpp::DomParser& parser, const std::string& xml) {
    // The returned element belongs to the parser's document. It is valid while the parser lives
    // and until the parser reads something else, which is why the caller supplies the parser.
    parser.parse_memory(xml);
    return parser.get_document()->get_root_node();
}

TEST(CorpusReaderTest, LdtWord) {
    // The first letter of the postag gives the part of speech, for example v for V, r for APPR and
    // t for VP. A number at the end of the lemma is dropped, "sum1" becoming "sum", but the row
    // with postag t keeps "duco1".
    struct Case {
        const char* xml;
        const char* form;
        const char* lemma;
        const char* pos;
    } cases[] = {
        {"<word form='est' lemma='sum1' postag='v3spia---'/>", "est", "sum", "V"},
        {"<word form='-que' lemma='que1' postag='c--------'/>", "-que", "que", "CON"},
        {"<word form='-que' lemma='-que' postag='c--------'/>", "-que", "-que", "CON"},
        {"<word form='cum' lemma='cum' postag='r--------'/>", "cum", "cum", "APPR"},
        {"<word form='a' lemma='a' postag='e--------'/>", "a", "a", "ITJ"},
        {"<word form=',' lemma='punc1' postag='u--------'/>", ",", "punc", "$,"},
        {"<word form='x' lemma='x' postag=''/>", "x", "x", "KEEP"},
        {"<word form='x' lemma='y1' postag='x--------'/>", "x", "y", "KEEP"},
        {"<word form='ductus' lemma='duco1' postag='t-srppmn-'/>", "ductus", "duco", "VP"},
    };
    for (const auto& c : cases) {
        xmlpp::DomParser parser;
        LexicalEntry e;
        // The value set beforehand makes visible that an empty postag, or one starting with x,
        // leaves the part of speech alone and does not clear it.
        e.set_pos("KEEP");
        e.parse_ldt(parse_element(parser, c.xml), false);
        EXPECT_EQ(e.get_word_form(), c.form) << c.xml;
        EXPECT_EQ(e.get_lemma(), c.lemma) << c.xml;
        EXPECT_EQ(e.get_pos(), c.pos) << c.xml;
    }
}

TEST(CorpusReaderTest, TeiWordKeepsOnlyDirectText) {
    xmlpp::DomParser parser;
    LexicalEntry e;
    // The form is joined from the text pieces directly below the element, "ro" and "sae"; the "xx"
    // belongs to the nested element and is left out.
    e.parse_tei(parse_element(parser, "<w type='N' lemma='rosa' function='SBJ'>ro<hi>xx</hi>sae</w>"));
    EXPECT_EQ(e.get_word_form(), "rosae");
    EXPECT_EQ(e.get_lemma(), "rosa");
    EXPECT_EQ(e.get_pos(), "N");
    EXPECT_EQ(e.get_function(), "SBJ");
    LexicalEntry bare;
    // Without attributes the element still gives its form, and the missing function reads as empty
    // text.
    bare.parse_tei(parse_element(parser, "<w>-que</w>"));
    EXPECT_EQ(bare.get_word_form(), "-que");
    EXPECT_EQ(bare.get_function(), "");
}

TEST(CorpusReaderTest, GermanLineIsNotReadAndTheWriterWritesEighteenFields) {
    LexicalEntry e;
    e.parse_latin(latin_line(rosae_fields()));
    // The entry is compared through its written line, so a change to any exported field by
    // parse_german would be seen.
    const std::string before = export_line(e);
    e.parse_german("Haus\tHaus\tNN");
    EXPECT_EQ(export_line(e), before);
    std::ostringstream os;
    // The separator follows every field, the last one too, so the line ends in a separator after
    // the frequency 17. Identifiers, source and declension type have no column here.
    e.export_german(os);
    EXPECT_EQ(os.str(),
              "rosa\t#N\t#rosae\t#GENITIVE\t#\t#FEMININE\t#\t#SINGULAR\t#\t#N\t#\t#\t#\t#\t#rosai\t#rosa\t#NN\t#17\t#\n");
}

TEST(ParadigmTest, ConjugationCell) {
    ConjugationEntry cell;
    cell.person = 3;
    cell.sg = false;
    cell.tense_val = Time_val::plusquam;
    cell.mood = Mood::subjunctive;
    cell.active = false;
    // The hyphen marks a suffix to be joined to the given stem and is not part of the form: "ama"
    // and "-vissent" give "amavissent".
    cell.suffix = "-vissent";
    cell.pos = "V";
    LexicalEntry e(&cell, "ama");
    EXPECT_EQ(e.get_word_form(), "amavissent");
    EXPECT_EQ(e.get_number(), "PLURAL");
    // The constructor sets the long form of the person. The short form PERSON_3 arises when a
    // written line is read, so entries from the two ways differ in this field.
    EXPECT_EQ(e.get_person(), "THIRD_PERSON");
    EXPECT_EQ(e.get_tense(), "PLUPERFECT");
    EXPECT_EQ(e.get_mood(), "SUBJUNCTIVE");
    EXPECT_EQ(e.get_voice(), "PASSIVE");
    // The superlemma is put together from the lemma and the part of speech, with "@" between them.
    EXPECT_EQ(e.get_superlemma(), "ama@V");
    EXPECT_EQ(e.get_lemma_pos(), "V");

    // An infinitive has no number: the field stays empty although sg is still false in the cell.
    cell.mood = Mood::infinitive;
    LexicalEntry infinitive(&cell, "ama");
    EXPECT_EQ(infinitive.get_number(), "");

    const std::vector<std::string> stems{"am", "amav", "amat"};
    cell.mood = Mood::indicative;
    // Stems are counted from 1, so index 2 picks "amav", and with "erunt" the form is "amaverunt".
    cell.stem_index = 2;
    cell.suffix = "erunt";
    LexicalEntry stemmed(&cell, "amo", stems, "a", "");
    EXPECT_EQ(stemmed.get_word_form(), "amaverunt");
    EXPECT_EQ(stemmed.get_conjugation_type(), "a");
    EXPECT_EQ(stemmed.get_superlemma(), "amo@V");
    // With three stems the valid indexes are 1 to 3. Zero, one past the end and a negative number
    // all throw, and none is taken for a default.
    for (int bad : {0, 4, -1}) {
        cell.stem_index = bad;
        EXPECT_THROW(LexicalEntry(&cell, "amo", stems, "a", ""), std::out_of_range) << bad;
    }
}

TEST(ParadigmTest, DeclensionCell) {
    DeclensionEntry cell;
    cell.cas = Case::genitive;
    cell.sg = true;
    cell.suffix = "-e";
    cell.gender = Gender::feminine;
    // The empty third argument leaves the gender to the cell; a gender given there, as in the next
    // entry, takes precedence over the cell's.
    LexicalEntry e(&cell, "rosa", "", "N");
    EXPECT_EQ(e.get_word_form(), "rosae");
    EXPECT_EQ(e.get_case(), "GENITIVE");
    EXPECT_EQ(e.get_gender(), "FEMININE");
    EXPECT_EQ(e.get_number(), "SINGULAR");
    EXPECT_EQ(e.get_superlemma(), "rosa@N");
    LexicalEntry given(&cell, "rosa", "MASCULINE", "N");
    EXPECT_EQ(given.get_gender(), "MASCULINE");

    const std::vector<std::string> stems{"rex", "reg"};
    cell.suffix = "is";
    // Index 2 picks "reg", which with "is" gives "regis"; the first stem alone would give "rexis".
    cell.stem_index = 2;
    LexicalEntry stemmed(&cell, "rex", stems, "3", "", "N", "");
    EXPECT_EQ(stemmed.get_word_form(), "regis");
    cell.stem_index = 4;  // falls back two stems
    EXPECT_EQ(LexicalEntry(&cell, "rex", stems, "3", "", "N", "").get_word_form(), "regis");
    // Going back two from 5 gives 3, still past the two stems, so this throws where 4 did not.
    cell.stem_index = 5;
    EXPECT_THROW(LexicalEntry(&cell, "rex", stems, "3", "", "N", ""), std::out_of_range);
    cell.stem_index = 0;
    EXPECT_THROW(LexicalEntry(&cell, "rex", stems, "3", "", "N", ""), std::out_of_range);
    // With a single stem, index 2 is no error: the entry is made, but its word form is empty. A
    // caller has to check for that, since no exception points it out.
    const std::vector<std::string> one{"rex"};
    cell.stem_index = 2;
    EXPECT_EQ(LexicalEntry(&cell, "rex", one, "3", "", "N", "").get_word_form(), "");
}

// ---------------------------------------------------------------------------
// Loader
// ---------------------------------------------------------------------------

class LexiconLoaderTest : public ::testing::Test {
protected:
    // The lexicon holds plain pointers and does not delete them itself. The body of the destructor
    // runs before the members are destroyed, so m_lexicon is still there to be walked.
    ~LexiconLoaderTest() override { delete_lexicon_entries(m_lexicon); }

    // Gives the lemmas in the order of the entries under exactly this form; the list is empty when
    // the form is unknown.
    std::vector<std::string> lemmas_of(const std::string& form) const {
        std::vector<std::string> lemmas;
        auto range = m_lexicon.equal_range(form);
        for (auto it = range.first; it != range.second; ++it)
            lemmas.push_back(it->second->get_lemma());
        return lemmas;
    }

    // The test framework makes a new fixture for each test, so every test starts with its own
    // directory and an empty lexicon.
    test::TempDir m_dir;
    Lexicon m_lexicon;
};

TEST_F(LexiconLoaderTest, BadLinesAreSkippedWithOneWarningEach) {
    auto rosae = rosae_fields();
    auto rosa2 = rosae_fields();
    rosa2[4] = "rosa2";
    auto que = rosae_fields();
    que[4] = "que";
    que[8] = "-que";
    std::string que_line = latin_line(que);
    // The line end becomes a CR, and the LF added below makes it a CR LF line, which must read
    // like the others.
    que_line.back() = '\r';
    // The six lines are rosae, an empty one, one of blanks, the short one with three fields, -que
    // and rosa2. Blank lines count as lines but neither as entries nor as skipped, hence 6, 3 and
    // 1 below.
    std::string contents = latin_line(rosae) + "\n   \n" + "rosae#rosa#N\n" + que_line + "\n" + latin_line(rosa2);
    contents.pop_back();  // no line end after the last line
    const std::string file = m_dir.write("lexicon.txt", contents);

    testing::internal::CaptureStderr();
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_tagger, m_lexicon);
    const std::string warnings = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.lines, 6u);
    EXPECT_EQ(result.entries, 3u);
    EXPECT_EQ(result.skipped, 1u);
    // The whole captured text is compared, so a second warning, for instance for a blank line,
    // would fail here. Line numbers start at 1 and include blank lines.
    EXPECT_EQ(warnings, "Warning: " + file + ":4: lexicon line with too few fields skipped\n");
    EXPECT_EQ(lemmas_of("rosae"), (std::vector<std::string>{"rosa", "rosa2"}));  // read order
    EXPECT_EQ(lemmas_of("-que"), (std::vector<std::string>{"que"}));
    // The key is the exact form: -que is not entered as "queque", and "Rosae" is not found under
    // "rosae".
    for (const std::string& missing : {std::string(), std::string("queque"), std::string(10000, 'a'),
                                       std::string("ros\xff\xfe"), std::string("Rosae")})
        EXPECT_EQ(m_lexicon.count(missing), 0u);
}

TEST_F(LexiconLoaderTest, MissingFileAddsNothing) {
    // A missing file is reported through opened and not by an exception; without looking at it, a
    // caller could not tell the file from an empty one.
    LexiconLoadResult result = load_lexicon(m_dir.file("absent.txt"), LexiconFormat::latin_tagger, m_lexicon);
    EXPECT_FALSE(result.opened);
    EXPECT_TRUE(m_lexicon.empty());
}

TEST_F(LexiconLoaderTest, GenericFormatAndFilter) {
    const std::string file = m_dir.write("generic.txt", "dogs\tdog\tNN\tNNS\nJohn's\tJohn\tNP\tNP\n\nhouse\n");
    // The filter gets the finished entry and its form, and true keeps the entry. The length test
    // comes first because size() - 2 would wrap around for a form of fewer than two bytes, and the
    // line "house" does give an empty form.
    auto no_genitive = [](const BaseLexicalEntry&, const std::string& form) {
        return form.size() < 2 || form.compare(form.size() - 2, 2, "'s") != 0;
    };
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::generic, m_lexicon, no_genitive);
    EXPECT_EQ(result.entries, 2u);
    // An entry refused by the filter is counted as rejected, apart from the skipped lines, which
    // could not be read.
    EXPECT_EQ(result.rejected, 1u);
    EXPECT_EQ(lemmas_of("dogs"), (std::vector<std::string>{"dog"}));
    EXPECT_EQ(lemmas_of(""), (std::vector<std::string>{""}));  // the one-column line
}

TEST_F(LexiconLoaderTest, LinesLongerThanAReadBlock) {
    auto fields = rosae_fields();
    // At 5 MiB the form cannot fit into one block, so the loader has to join the line from several
    // reads. The short line in front of it also keeps it from starting at the beginning of a
    // block.
    fields[8] = std::string(5 << 20, 'a');  // longer than the loader's 4 MiB block
    const std::string file = m_dir.write("long.txt", latin_line(rosae_fields()) + latin_line(fields));
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_full, m_lexicon);
    EXPECT_EQ(result.entries, 2u);
    EXPECT_EQ(m_lexicon.count(fields[8]), 1u);
}

// The table grows with the lines read: a file of empty lines does not make
// the loader size it for millions of forms from its first block.
TEST_F(LexiconLoaderTest, TheTableGrowsWithTheLinesRead) {
    // The 4 MiB of line ends are over four million empty lines, so an estimate from their number
    // would be far off.
    const std::string file = m_dir.write("sparse.txt", std::string(4 << 20, '\n') + latin_line(rosae_fields()));
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_tagger, m_lexicon);
    EXPECT_EQ(result.entries, 1u);
    // One entry needs few buckets; a table sized by the number of lines would have millions.
    EXPECT_LT(m_lexicon.bucket_count(), 1024u);
}

TEST_F(LexiconLoaderTest, LinesThatAreNotUtf8AreSkippedWithAWarning) {
    auto latin1 = rosae_fields();
    // In UTF-8 the byte 0xE6 opens a sequence of three bytes, but here the field separator follows
    // it, so the line is not valid.
    latin1[8] = "ros\xe6";
    auto nul = rosae_fields();
    // The length has to be given, because a string built from the literal alone would stop at the
    // zero byte. The loader counts a line with a zero byte among those that are not valid.
    nul[8] = std::string("ro\0sa", 5);
    const std::string file = m_dir.write(
        "mixed.txt", latin_line(latin1) + latin_line(rosae_fields()) + latin_line(nul) + "dogs\tdog\tNN\tNNS\n");
    testing::internal::CaptureStderr();
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_tagger, m_lexicon);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.entries, 1u);
    // Two lines fail on their bytes, and the fourth is the generic format, which has too few
    // fields for the Latin reader. The good line between them is still read.
    EXPECT_EQ(result.skipped, 3u);
    EXPECT_NE(warnings.find(file + ":1: lexicon line is not valid UTF-8"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(file + ":3: lexicon line is not valid UTF-8"), std::string::npos) << warnings;
    EXPECT_EQ(lemmas_of("rosae"), (std::vector<std::string>{"rosa"}));
}

// A line longer than any lexicon line (here a hole of a sparse file, a "line"
// of 32 MiB of NUL bytes) is skipped with a warning without being held whole.
TEST_F(LexiconLoaderTest, AnOverlongLineIsSkippedWithAWarning) {
    const std::string file = m_dir.write("hole.txt", latin_line(rosae_fields()));
    std::string tail = latin_line(rosae_fields());
    // The first "rosae" in the line is the word form, as the lemma fields before it read "rosa".
    // With its own form the last line can be told from the first.
    tail[tail.find("rosae")] = 'R';  // a second form
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(latin_line(rosae_fields()).size()) + (32 << 20)), 0);
    {
        // The inner block closes the stream, so the line end and the last line are in the file
        // before it is loaded.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "\n" << tail;
    }
    testing::internal::CaptureStderr();
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_tagger, m_lexicon);
    const std::string warnings = testing::internal::GetCapturedStderr();
    // The hole is one line, and reading goes on after its end: "Rosae" behind it is found.
    EXPECT_EQ(result.lines, 3u);
    EXPECT_EQ(result.entries, 2u);
    EXPECT_EQ(result.skipped, 1u);
    EXPECT_NE(warnings.find(file + ":2: lexicon line longer than"), std::string::npos) << warnings;
    EXPECT_EQ(m_lexicon.count("Rosae"), 1u);
}

// Running out of memory half-way is an error that names the file, never a
// bare std::bad_alloc; the entries read so far stay the lexicon's.
TEST_F(LexiconLoaderTest, AnAllocationFailureNamesTheFile) {
    const std::string file = m_dir.write("lexicon.txt", latin_line(rosae_fields()) + latin_line(rosae_fields()));
    int calls = 0;
    // The filter runs for each entry that was read, so throwing from its second call stands in for
    // memory running out after one entry has been stored.
    auto exhausted = [&calls](const BaseLexicalEntry&, const std::string&) -> bool {
        if (++calls == 2)
            throw std::bad_alloc();
        return true;
    };
    try {
        load_lexicon(file, LexiconFormat::latin_tagger, m_lexicon, exhausted);
        ADD_FAILURE() << "no error";
    } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "a bare std::bad_alloc";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
    }
    // The first entry stays in the lexicon and is freed by the fixture; the second was not added.
    EXPECT_EQ(m_lexicon.size(), 1u);
}

// Postag positions 2-9 of the treebank and the lexicon values they stand for.
std::string postag_value(const std::string& postag, std::size_t position) {
    // The key holds the position too, because a letter changes its meaning with it: p is PLURAL at
    // 2, PRESENT at 3, PARTICIPLE at 4 and PASSIVE at 5. Positions count from 0, so 1 is the
    // second character.
    static const std::map<std::pair<std::size_t, char>, const char*> table = {
        {{1, '1'}, "FIRST_PERSON"}, {{1, '2'}, "SECOND_PERSON"}, {{1, '3'}, "THIRD_PERSON"},
        {{2, 's'}, "SINGULAR"},     {{2, 'p'}, "PLURAL"},        {{3, 'p'}, "PRESENT"},
        {{3, 'i'}, "IMPERFECT"},    {{3, 'r'}, "PERFECT"},       {{3, 'l'}, "PLUPERFECT"},
        {{3, 't'}, "FUTURE_PERFECT"}, {{3, 'f'}, "FUTURE"},      {{4, 'i'}, "INDICATIVE"},
        {{4, 's'}, "SUBJUNCTIVE"},  {{4, 'n'}, "INFINITIVE"},    {{4, 'm'}, "IMPERATIVE"},
        {{4, 'p'}, "PARTICIPLE"},   {{4, 'd'}, "GERUND"},        {{4, 'g'}, "GERUNDIVE"},
        {{5, 'a'}, "ACTIVE"},       {{5, 'p'}, "PASSIVE"},       {{5, 'd'}, "DEPONENT"},
        {{6, 'm'}, "MASCULINE"},    {{6, 'f'}, "FEMININE"},      {{6, 'n'}, "NEUTER"},
        {{7, 'n'}, "NOMINATIVE"},   {{7, 'g'}, "GENITIVE"},      {{7, 'd'}, "DATIVE"},
        {{7, 'a'}, "ACCUSATIVE"},   {{7, 'v'}, "VOCATIVE"},      {{7, 'b'}, "ABLATIVE"},
        {{7, 'l'}, "LOCATIVE"},     {{8, 'p'}, "POSITIVE"},      {{8, 'c'}, "COMPARATIVE"},
        {{8, 's'}, "SUPERLATIVE"},
    };
    // A postag may be shorter than nine characters; a missing position reads as no value, like a
    // hyphen or an unlisted letter.
    if (position >= postag.size())
        return "";
    auto found = table.find({position, postag[position]});
    return found == table.end() ? "" : found->second;
}

TEST(TreebankLexiconTest, FormsOfTreebankSentencesAreFoundInALexiconBuiltFromThem) {
    QUILLAN_REQUIRE_CORPORA();
    const std::string treebank = test::corpora_dir() + "/ldt-2.1/phi0448.phi001.perseus-lat1.tb.xml";
    xmlpp::DomParser parser;
    parser.set_substitute_entities(false);
    parser.parse_file(treebank);
    auto sentences = parser.get_document()->get_root_node()->find("//sentence[position() <= 6]");
    ASSERT_EQ(sentences.size(), 6u);

    struct Token {
        // What must be found again for a word of the treebank. These values are noted from the
        // entry before it is written, so they do not depend on the loader.
        std::string form, lemma, pos, kase, person;
    };
    std::vector<Token> tokens;
    std::string lines;
    int id = 0;
    for (xmlpp::Node* sentence : sentences) {
        for (xmlpp::Node* node : sentence->find("word")) {
            auto* word = dynamic_cast<xmlpp::Element*>(node);
            LexicalEntry e;
            e.parse_ldt(word, false);
            const std::string postag = word->get_attribute_value("postag").raw();
            // Such words are left out of both the file and the token list, which keeps the two the
            // same length for the count below.
            if (e.get_word_form().empty() || postag.empty())
                continue;
            // parse_ldt has set form, lemma and part of speech; the fields from here on complete
            // the line from those values and from the other positions of the postag.
            e.set_lemma_pos(e.get_pos());
            e.set_superlemma(e.get_lemma());
            e.set_superlemma_pos(e.get_pos());
            e.set_person(postag_value(postag, 1));
            e.set_number(postag_value(postag, 2));
            e.set_tense(postag_value(postag, 3));
            e.set_mood(postag_value(postag, 4));
            e.set_voice(postag_value(postag, 5));
            e.set_gender(postag_value(postag, 6));
            e.set_case(postag_value(postag, 7));
            e.set_comparison_degree(postag_value(postag, 8));
            std::ostringstream os;
            e.export_latin(os);
            std::string line = os.str();
            // Give the line identifiers, as a lexicon has them.
            line = std::to_string(++id) + line;
            // The first column, the superlemma identifier, was written empty, so a number put in
            // front of the line becomes its value.
            lines += line;
            // The lexicon reader writes persons in their short form.
            static const std::map<std::string, std::string> short_person = {
                {"", ""}, {"FIRST_PERSON", "PERSON_1"}, {"SECOND_PERSON", "PERSON_2"}, {"THIRD_PERSON", "PERSON_3"}};
            tokens.push_back(
                {e.get_word_form(), e.get_lemma(), e.get_pos(), e.get_case(), short_person.at(e.get_person())});
        }
    }
    // Guards the loop below, which would pass without checking anything if there were no tokens.
    ASSERT_GT(tokens.size(), 100u);

    test::TempDir dir;
    const std::string file = dir.write("ldt-lexicon.txt", lines);
    Lexicon lexicon;
    LexiconLoadResult result = load_lexicon(file, LexiconFormat::latin_full, lexicon);
    // Each line gives an entry of its own, also when a word occurs twice with the same values:
    // loading does not merge.
    EXPECT_EQ(result.entries, tokens.size());
    EXPECT_EQ(result.skipped, 0u);

    bool saw_enclitic = false;
    for (const Token& t : tokens) {
        // A form can have several entries, so the search goes through all of them until one agrees
        // in lemma, part of speech, case and person.
        auto range = lexicon.equal_range(t.form);
        bool found = false;
        for (auto it = range.first; it != range.second && !found; ++it) {
            // The lexicon stores pointers to the base class, and the case and person are compared
            // on the Latin entry.
            auto* e = dynamic_cast<LexicalEntry*>(it->second);
            ASSERT_NE(e, nullptr);
            found = e->get_lemma() == t.lemma && e->get_pos() == t.pos && e->get_case() == t.kase &&
                    e->get_person() == t.person;
        }
        EXPECT_TRUE(found) << t.form << " " << t.lemma << " " << t.pos;
        saw_enclitic = saw_enclitic || t.form == "-que";
    }
    // Makes sure that the sentences contain an enclitic at all; otherwise the check that "queque"
    // is absent would prove nothing.
    EXPECT_TRUE(saw_enclitic);
    EXPECT_EQ(lexicon.count("queque"), 0u);
    delete_lexicon_entries(lexicon);
}

// Latin entries come from a pool of their own: entries deleted through any
// class of the chain go back to it, and entries made afterwards, also of
// other sizes, keep what was written into them.
TEST(LatinEntryMemory, EntriesDeletedThroughAnyBaseClassLeaveTheOthersIntact) {
    std::vector<std::unique_ptr<WordFormContainer>> kept;
    // Later rounds allocate after earlier ones have deleted, so memory given back can be handed
    // out again beside entries that are still in use.
    for (int round = 0; round < 3; ++round) {
        std::vector<WordFormContainer*> batch;
        for (int i = 0; i < 20000; ++i) {
            const std::string lemma = "lemma" + std::to_string(round) + "_" + std::to_string(i);
            // Every third entry is of the derived class, so objects of two classes are mixed in
            // each batch.
            if (i % 3 == 0)
                batch.push_back(new LexicalEntry(lemma, lemma + "ae", "N"));
            else
                batch.push_back(new BaseLexicalEntry(lemma, lemma + "ae", "N"));
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Even indexes are kept, 10000 a round. Of the odd ones, 1, 5, 9 and so on are deleted
            // as BaseLexicalEntry and 3, 7, 11 and so on as WordFormContainer, which needs virtual
            // destructors to work.
            if (i % 2 == 0) {
                kept.emplace_back(batch[i]);
            } else if (i % 4 == 1) {
                delete static_cast<BaseLexicalEntry*>(batch[i]);
            } else {
                delete batch[i];
            }
        }
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // Finds the origin of a kept entry from its place: k = 12345 is round 1 and i = 2345 * 2 =
        // 4690, so its lemma must be "lemma1_4690".
        const std::size_t round = k / 10000;
        const std::size_t i = k % 10000 * 2;
        const std::string lemma = "lemma" + std::to_string(round) + "_" + std::to_string(i);
        const auto* entry = dynamic_cast<const BaseLexicalEntry*>(kept[k].get());
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->get_lemma(), lemma) << k;
        ASSERT_EQ(entry->get_word_form(), lemma + "ae") << k;
        // The class must have survived as well: an entry is a LexicalEntry exactly when its index
        // is a multiple of 3.
        ASSERT_EQ(dynamic_cast<const LexicalEntry*>(entry) != nullptr, i % 3 == 0) << k;
    }
    EXPECT_EQ(kept.size(), 30000u);
}

}  // namespace
}  // namespace quillan
