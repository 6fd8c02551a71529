// The lexical-entry chain below the Latin entry: token container, generic
// lexicon line, word-form abbreviation, provenance, English lexicon line.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <map>
#include <memory>
#include <sstream>

#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using Predicted = WordFormContainer::PredictedList;

// Copies the range into a list, so that a test compares lemmas, scores and their order in one
// step.
Predicted predicted_lemmas(const WordFormContainer& c) {
    return Predicted(c.begin_predicted_lemmas(), c.end_predicted_lemmas());
}

// ---------------------------------------------------------------------------
// WordFormContainer
// ---------------------------------------------------------------------------

struct MergeCase {
    const char* name;
    // Listed from the highest score down, the order that the merge has to preserve.
    Predicted before;
    std::pair<std::string, double> merged;
    Predicted after;
};

TEST(WordFormContainerTest, MergeMaxPredictedLemmasKeepsOneCandidatePerLemmaInScoreOrder) {
    // A lemma already listed takes the higher of its two scores and moves only if the order
    // demands it: a raised from 0.5 to 0.7 stays behind b at 0.9, while b raised from 0.3 to 0.9
    // passes a at 0.5. A new lemma goes behind those with an equal score.
    const MergeCase cases[] = {
        {"empty list appends", {}, {"a", 0.5}, {{"a", 0.5}}},
        {"lower score of a present lemma changes nothing", {{"a", 0.5}}, {"a", 0.2}, {{"a", 0.5}}},
        {"equal score of a present lemma changes nothing", {{"a", 0.5}}, {"a", 0.5}, {{"a", 0.5}}},
        {"higher score raises in place", {{"b", 0.9}, {"a", 0.5}}, {"a", 0.7}, {{"b", 0.9}, {"a", 0.7}}},
        {"higher score moves a later lemma up", {{"a", 0.5}, {"b", 0.3}}, {"b", 0.9}, {{"b", 0.9}, {"a", 0.5}}},
        {"equal score goes after", {{"a", 0.5}}, {"c", 0.5}, {{"a", 0.5}, {"c", 0.5}}},
        {"inserted in the middle", {{"a", 0.9}, {"b", 0.1}}, {"c", 0.5}, {{"a", 0.9}, {"c", 0.5}, {"b", 0.1}}},
    };
    for (const auto& c : cases) {
        WordFormContainer container("amat");
        for (const auto& [lemma, score] : c.before)
            container.add_predicted_lemmas(lemma, score);
        container.merge_max_predicted_lemmas(c.merged.first, c.merged.second);
        EXPECT_EQ(predicted_lemmas(container), c.after) << c.name;
    }
}

// Unlike the merge, the plain add does not look for the lemma, so the same pair added twice is
// stored twice.
TEST(WordFormContainerTest, AddPredictedLemmasKeepsDuplicatesAndRemoveEmpties) {
    WordFormContainer c;
    c.add_predicted_lemmas("amo", 0.4);
    c.add_predicted_lemmas("amo", 0.4);
    EXPECT_EQ(predicted_lemmas(c).size(), 2u);
    c.remove_predicted_lemmas();
    EXPECT_TRUE(predicted_lemmas(c).empty());
}

TEST(WordFormContainerTest, FeatureValuesKeepTheFirstValueAndReadsDoNotInsert) {
    WordFormContainer c;
    EXPECT_EQ(c.get_feature_value("prep"), "");
    c.store_feature_value("prep", "1");
    // The second store under a name is ignored, not an error. To the reader, a feature that was
    // never stored looks the same as one stored as an empty string.
    c.store_feature_value("prep", "2");
    EXPECT_EQ(c.get_feature_value("prep"), "1");
    // A read of an unknown name leaves nothing behind that a later store would meet.
    EXPECT_EQ(c.get_feature_value("sym"), "");
    c.store_feature_value("sym", "x");
    EXPECT_EQ(c.get_feature_value("sym"), "x");
}

TEST(WordFormContainerTest, CopiesShareTheReferredEntriesAndOwnTheirState) {
    // Declared outside the block so that it outlives both containers, which hold just a pointer to
    // it.
    LexicalEntry entry("rosa", "rosae", "N");
    int embedding[3] = {1, 2, 3};
    {
        auto original = std::make_unique<WordFormContainer>("rosae");
        original->push_back_referred_lexical_entry(&entry);
        original->set_best_lemma("rosa");
        original->add_rule("R1");
        original->set_word_embeddings(embedding);
        WordFormContainer copy(*original);
        // Changed after the copy was made: the copy must still say "rosa", so the best lemma is
        // its own and not shared.
        original->set_best_lemma("other");
        original.reset();  // destroying the source frees no entry
        ASSERT_EQ(copy.get_referred_lexical_entries()->size(), 1u);
        EXPECT_EQ(copy.get_referred_lexical_entries()->front(), &entry);
        EXPECT_EQ(copy.get_best_lemma(), "rosa");
        // The same address is expected, not equal numbers: the copy takes over the pointer, and
        // the array has to outlive every container that refers to it.
        EXPECT_EQ(copy.get_word_embeddings(), embedding);
        EXPECT_EQ(std::distance(copy.rule_names_begin(), copy.rule_names_end()), 1);
    }
    // The copy is gone by now as well. The entry is a local variable, so a container that deleted
    // what it refers to would break here.
    EXPECT_EQ(entry.get_word_form(), "rosae");
}

// The container is const, so the test also holds these getters to leaving the object unchanged.
// Missing embeddings read as null, which a caller has to check before using them.
TEST(WordFormContainerTest, UnsetTokenStateReadsEmpty) {
    const WordFormContainer c("x");
    EXPECT_EQ(c.get_word_form(), "x");
    EXPECT_EQ(c.get_best_pos(), "");
    EXPECT_EQ(c.get_word_embeddings(), nullptr);
    EXPECT_EQ(c.begin_predicted_ocr_wf(), c.end_predicted_ocr_wf());
    EXPECT_EQ(c.rule_names_begin(), c.rule_names_end());
}

// ---------------------------------------------------------------------------
// BaseLexicalEntry: generic line and abbreviation
// ---------------------------------------------------------------------------

struct GenericLineCase {
    const char* line;
    const char* word_form;
    // The form as kept: "-" plus whatever follows the lemma if the form begins with it, otherwise
    // the form in full.
    const char* stored;
    const char* lemma;
    // The third column is the tag of the lemma, the fourth the tag of the word form.
    const char* lemma_pos;
    const char* pos;
};

TEST(BaseLexicalEntryTest, GenericLineFields) {
    // Tab and # both separate columns, and columns after the fourth are ignored here. A line
    // without a separator yields nothing at all, not even a word form. Blanks around the form and
    // the lemma are trimmed, but the last column keeps its trailing blank, hence "N ". With an
    // empty lemma column the form is stored in full.
    const GenericLineCase cases[] = {
        {"rosae\trosa\tN\tN", "rosae", "-e", "rosa", "N", "N"},
        {"rosa#rosa#N#N", "rosa", "-", "rosa", "N", "N"},
        {"amat##V", "amat", "amat", "", "V", ""},
        {"amat", "", "", "", "", ""},
        {"  rosas \t rosa \tN\tN ", "rosas", "-s", "rosa", "N", "N "},
        {"amo\tamo\tV\tV\tsurplus\tcolumns", "amo", "-", "amo", "V", "V"},
        {"", "", "", "", "", ""},
        // An enclitic is a full form, not an abbreviation of "que" + "que".
        {"-que\tque\tCON\tCON", "-que", "-que", "que", "CON", "CON"},
        {"-que#-que#CON#CON", "-que", "-", "-que", "CON", "CON"},
    };
    for (const auto& c : cases) {
        BaseLexicalEntry e;
        e.parse(c.line);
        EXPECT_EQ(e.get_word_form(), c.word_form) << c.line;
        EXPECT_EQ(e.get_abbreviated_word_form(), c.stored) << c.line;
        EXPECT_EQ(e.get_lemma(), c.lemma) << c.line;
        EXPECT_EQ(e.get_lemma_pos(), c.lemma_pos) << c.line;
        EXPECT_EQ(e.get_pos(), c.pos) << c.line;
    }
}

TEST(BaseLexicalEntryTest, ParseReplacesEverythingReadBefore) {
    BaseLexicalEntry e;
    e.parse("rosae\trosa\tN\tN");
    // The single column gives no fields, and the test wants the old ones cleared instead of left
    // from the line before.
    e.parse("amat");
    EXPECT_EQ(e.get_word_form(), "");
    EXPECT_EQ(e.get_lemma(), "");
    EXPECT_EQ(e.get_pos(), "");
}

// The empty lemma is a prefix of any form, so the constructor stores "amat" as "-amat", whereas
// the parsed line "amat##V" keeps it in full. A bare "-" means that the form equals the lemma.
TEST(BaseLexicalEntryTest, ConstructorAbbreviatesAgainstTheLemma) {
    struct Case {
        const char* lemma;
        const char* form;
        const char* stored;
    } cases[] = {
        {"rosa", "rosa", "-"}, {"rosa", "rosae", "-e"},   {"amo", "amat", "amat"},
        {"", "amat", "-amat"}, {"", "", "-"},            {"que", "-que", "-que"},
        {"", "-que", "--que"}, {"rosa", "-rosa", "-rosa"},
    };
    for (const auto& c : cases) {
        BaseLexicalEntry e(c.lemma, c.form, "N");
        EXPECT_EQ(e.get_abbreviated_word_form(), c.stored) << c.lemma << "/" << c.form;
        // The stored text alone is ambiguous: "-que" with the lemma "que" could be read as
        // "queque". The entry has to give back the form it was built with.
        EXPECT_EQ(e.get_word_form(), c.form) << c.lemma << "/" << c.form;
    }
}

TEST(BaseLexicalEntryTest, SetLemmaReabbreviatesFullFormsAndKeepsAbbreviations) {
    BaseLexicalEntry abbreviated("rosa", "rosae", "N");
    // Stored as "-e", the form follows the lemma: "causa" plus "e" gives "causae". To keep the old
    // form, a caller has to set it again after the lemma.
    abbreviated.set_lemma("causa");
    EXPECT_EQ(abbreviated.get_word_form(), "causae");

    BaseLexicalEntry full("amo", "amat", "V");
    // "amat" does not begin with "amo" and was stored in full. It does begin with "am", so the new
    // lemma shortens it to "-at" while the form itself stays the same.
    full.set_lemma("am");
    EXPECT_EQ(full.get_abbreviated_word_form(), "-at");
    EXPECT_EQ(full.get_word_form(), "amat");

    // The enclitic stays itself whatever the lemma becomes.
    BaseLexicalEntry enclitic("que", "-que", "CON");
    enclitic.set_lemma("ne");
    EXPECT_EQ(enclitic.get_word_form(), "-que");
    // The lemma "-" is a prefix of "-que", and the abbreviation, "-" plus "que", spells the same
    // text as the full form. Both readings give "-que".
    enclitic.set_lemma("-");
    EXPECT_EQ(enclitic.get_word_form(), "-que");
    EXPECT_EQ(enclitic.get_abbreviated_word_form(), "-que");
}

TEST(BaseLexicalEntryTest, OrderAndPrintedForm) {
    BaseLexicalEntry a("rosa", "rosae", "N");
    BaseLexicalEntry b("rosa", "rosae", "V");
    BaseLexicalEntry c("rosa", "rosae", "N");
    // These two differ in the tag alone, so the tag has to take part in the order. Entries equal
    // in form, lemma and tag are equivalent: neither is less than the other.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < c);
    EXPECT_FALSE(c < a);
    BaseLexicalEntry d("amo", "amat", "V");
    EXPECT_TRUE(d < a);  // "amat" < "rosae"
    std::ostringstream os;
    os << a;
    // The printed line ends in a tab, which is part of the expected text.
    EXPECT_EQ(os.str(), "rosae\trosa\tN\t");
    std::ostringstream set_os;
    write_set({"b", "a", "c"}, set_os);
    // The values come out sorted and separated by commas, with no comma at the end, whatever order
    // they were given in.
    EXPECT_EQ(set_os.str(), "a,b,c");
}

TEST(BaseLexicalEntryTest, SusanneLine) {
    BaseLexicalEntry e;
    // Set beforehand to show that parse_susanne leaves the lemma tag alone. It fills the form, the
    // lemma and the tag of the form, which it converts: NP1s becomes NNP, while JJ stays as it is.
    e.set_lemma_pos("KEEP");
    e.parse_susanne("A01:0010a\t-\tNP1s\tFulton\tFulton\t[Nns.");
    EXPECT_EQ(e.get_word_form(), "Fulton");
    EXPECT_EQ(e.get_lemma(), "Fulton");
    EXPECT_EQ(e.get_pos(), "NNP");
    EXPECT_EQ(e.get_lemma_pos(), "KEEP");
    e.parse_susanne("A01:0020b\t-\tJJ\tgrand\tgrand\t.");
    EXPECT_EQ(e.get_pos(), "JJ");
    e.parse_susanne("A\t\t\t\t\t");  // six empty fields are a valid shape
    EXPECT_EQ(e.get_word_form(), "");
}

TEST(BaseLexicalEntryTest, MalformedSusanneLineThrowsAndLeavesTheEntry) {
    BaseLexicalEntry e;
    e.parse_susanne("r\ts\tNN1c\tdog\tdog\tx");
    // These have no field, five fields, seven fields, and blanks where tabs are needed, which
    // makes one field. Exactly six are accepted, and a refused line must leave the values of the
    // last good one in place.
    for (const char* line : {"", "only\tfive\tfields\there\tx", "a\tb\tc\td\te\tf\tg", "a b c d e f"}) {
        EXPECT_THROW(e.parse_susanne(line), std::invalid_argument) << line;
        EXPECT_EQ(e.get_word_form(), "dog");
        EXPECT_EQ(e.get_pos(), "NN");
    }
}

// One OANC standoff word, parsed from a tiny document.
class OancTest : public ::testing::Test {
protected:
    // Builds a node whose text and extra "other" feature the reader has to pass over. The values
    // go into single-quoted attributes unescaped, so they must not contain an apostrophe, < or &.
    // The element belongs to m_parser and is valid until the next call.
    xmlpp::Element* word(const std::string& from, const std::string& to, const std::string& base) {
        m_parser.parse_memory("<node from='" + from + "' to='" + to + "'><f name='base' value='" + base +
                              "'/><f name='msd' value='NN'/>text<f name='other' value='x'/></node>");
        return m_parser.get_document()->get_root_node();
    }
    xmlpp::DomParser m_parser;
};

TEST_F(OancTest, SpanIsReadAndShiftedOntoTheWord) {
    // Counted from 0, the opening mark is at 4, "dogs" fills 5 to 8 and the closing mark is at 9.
    // The end offset is exclusive, so the exact span is 5 to 9. The text is 17 characters long,
    // which makes 11 to 17 "barked" and turns -5 to 999 into 0 to 17.
    const Glib::ustring text = "the \"dogs\" barked";
    struct Case {
        const char* from;
        const char* to;
        const char* base;
        const char* word_form;
    } cases[] = {
        {"5", "9", "dog", "dogs"},      // exact span
        {"4", "8", "dog", "dogs"},      // starts on the quotation mark: moved one to the right
        {"3", "7", "dog", "dogs"},      // starts on the blank before the mark: moved two to the right
        {"3", "8", "dog", "dog"},       // the end moves only when a letter follows it
        {"11", "17", "bark", "barked"},
        {"x", "", "", ""},              // non-numeric offsets read as 0
        {"-5", "999", "the", "the \"dogs\" barked"},  // clamped into the text
        {"9", "2", "zzz", ""},          // an inverted span is empty
    };
    for (const auto& c : cases) {
        BaseLexicalEntry e;
        e.parse_oanc(word(c.from, c.to, c.base), text);
        EXPECT_EQ(e.get_word_form(), c.word_form) << c.from << "-" << c.to;
        EXPECT_EQ(e.get_lemma(), c.base);
        EXPECT_EQ(e.get_pos(), "NN");
    }
}

TEST_F(OancTest, OffsetsCountCodePoints) {
    // The letter ç takes two bytes in UTF-8, so bytes 3 to 6 would hold the blank and the first é.
    // Counted in code points, the same offsets give "été".
    const Glib::ustring text = "ça été dit";
    BaseLexicalEntry e;
    e.parse_oanc(word("3", "6", "été"), text);
    EXPECT_EQ(e.get_word_form(), "été");
}

// ---------------------------------------------------------------------------
// OriginatingLexicalEntryRepresentation
// ---------------------------------------------------------------------------

TEST(OriginatingEntryTest, SourceColumns) {
    OriginatingLexicalEntryRepresentation e;
    // Columns five, six and seven are the source word forms, lemmas and tags. Empty parts between
    // commas are dropped, so "a,,b" gives two values. The originating sets are separate and stay
    // empty.
    e.parse_tokens({"dogs", "dog", "N", "NN", "a,,b", "dog", "NN,N"});
    EXPECT_EQ(e.originating_source_word_forms(), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(e.originating_source_lemmas(), (std::set<std::string>{"dog"}));
    EXPECT_EQ(e.originating_source_pos(), (std::set<std::string>{"N", "NN"}));
    EXPECT_EQ(e.size_originating_lemmas(), 0u);

    // Read through parse_tokens: a five-column line empties the source word
    // forms, a four-column one keeps them.
    e.parse_tokens({"dogs", "dog", "N", "NN", ""});
    EXPECT_EQ(e.size_originating_source_word_forms(), 0u);
    // Columns six and seven are absent from that line, so the source tags of the first call are
    // still there. A present but empty column clears its set; a missing one does not touch it.
    EXPECT_EQ(e.size_originating_source_pos(), 2u);
    e.insert_originating_source_wordforms("c");
    e.parse_tokens({"dogs", "dog", "N", "NN"});
    EXPECT_EQ(e.size_originating_source_word_forms(), 1u);
}

TEST(OriginatingEntryTest, SixColumnDictionaryLine) {
    OriginatingLexicalEntryRepresentation e;
    // Here the provenance starts in column four: sources of the word form, of the lemma and of the
    // tag. Blanks around the form are trimmed and the empty parts of ",NN," are dropped.
    e.parse(" houses \thouse\tNN\twn,oanc\twn\t,NN,");
    EXPECT_EQ(e.get_word_form(), "houses");
    EXPECT_EQ(e.get_abbreviated_word_form(), "-s");
    EXPECT_EQ(e.get_lemma(), "house");
    EXPECT_EQ(e.get_pos(), "NN");
    EXPECT_EQ(e.originating_word_forms(), (std::set<std::string>{"oanc", "wn"}));
    EXPECT_EQ(e.originating_lemmas(), (std::set<std::string>{"wn"}));
    EXPECT_EQ(e.originating_pos(), (std::set<std::string>{"NN"}));
    std::set<std::string> sources{"oanc"};
    EXPECT_FALSE(e.intersection_empty_originating_word_forms(&sources));
    // A line with three columns is refused, and the check below shows that the entry still holds
    // the earlier line.
    EXPECT_THROW(e.parse("houses\thouse\tNN"), std::invalid_argument);
    EXPECT_EQ(e.get_word_form(), "houses");
}

TEST(OriginatingEntryTest, IntersectionEmpty) {
    std::set<std::string> ab{"a", "b"}, bc{"b", "c"}, cd{"c", "d"}, none;
    // A null set counts as having nothing in common with the other. The template argument is
    // spelled out because it cannot be deduced from nullptr.
    EXPECT_TRUE(intersection_empty<std::string>(nullptr, &ab));
    EXPECT_TRUE(intersection_empty<std::string>(&ab, nullptr));
    EXPECT_FALSE(intersection_empty(&ab, &bc));
    EXPECT_TRUE(intersection_empty(&ab, &cd));
    EXPECT_TRUE(intersection_empty(&none, &ab));

    OriginatingLexicalEntryRepresentation e;
    EXPECT_TRUE(e.intersection_empty_originating_lemmas(&ab));  // no provenance at all
    e.insert_originating_lemmas("b");
    EXPECT_FALSE(e.intersection_empty_originating_lemmas(&ab));
    EXPECT_TRUE(e.intersection_empty_originating_lemmas(nullptr));
}

TEST(OriginatingEntryTest, PrintedFormWritesAllForCompleteSets) {
    OriginatingLexicalEntryRepresentation e("dog", "dogs", "NN");
    for (const char* r : {"wn", "oanc", "celex"})
        e.insert_originating_lemmas(r);
    e.insert_originating_wordforms("wn");
    e.insert_originating_wordforms("oanc");
    // The number of sources is static and shared by the entries, so it is put back at the end to
    // keep other tests unaffected.
    const unsigned int saved = OriginatingLexicalEntryRepresentation::num_sources;
    LexicalEntry::set_num_sources(3);
    std::ostringstream with_count;
    with_count << e;
    LexicalEntry::set_num_sources(0);
    std::ostringstream without_count;
    without_count << e;
    OriginatingLexicalEntryRepresentation::num_sources = saved;
    // Three lemma sources out of three are written as "all", while two out of three are listed by
    // name. The lemma sources are printed ahead of the word-form sources.
    EXPECT_EQ(with_count.str(), "dogs\tdog\tNN\tall\toanc,wn\t");
    // With the count at 0 no set is taken as complete, so the three names are written out.
    EXPECT_EQ(without_count.str(), "dogs\tdog\tNN\tcelex,oanc,wn\toanc,wn\t");
}

TEST(OriginatingEntryTest, MergeUnitesOriginatingSetsOfTheSameEntry) {
    // The list and the index hold raw pointers to the local entries below; merge appends the entry
    // itself, not a copy.
    std::vector<BaseLexicalEntry*> entries;
    std::multimap<std::string, BaseLexicalEntry*> by_lemma;
    OriginatingLexicalEntryRepresentation first("dog", "dogs", "NN");
    first.insert_originating_lemmas("wn");
    first.insert_originating_source_lemmas("s1");
    OriginatingLexicalEntryRepresentation other_form("dog", "doggy", "NN");
    OriginatingLexicalEntryRepresentation same("dog", "dogs", "NN");
    same.insert_originating_lemmas("oanc");
    same.insert_originating_source_lemmas("s2");
    // True means that the entry was new and has been added. False means that an equal one was
    // found and has taken over its data, so the caller's entry is not in the list.
    EXPECT_TRUE(first.merge(entries, by_lemma, false));
    EXPECT_TRUE(other_form.merge(entries, by_lemma, false));
    EXPECT_FALSE(same.merge(entries, by_lemma, false));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(first.originating_lemmas(), (std::set<std::string>{"oanc", "wn"}));
    // Just the originating sets are united at this level; the source sets of the entry already
    // stored stay as they were.
    EXPECT_EQ(first.originating_source_lemmas(), (std::set<std::string>{"s1"}));
}

// ---------------------------------------------------------------------------
// EnglishLexicalEntry
// ---------------------------------------------------------------------------

TEST(EnglishEntryTest, LinesReadAndWrittenBackAreUnchanged) {
    // Fifteen columns each: form, lemma, two tags, three source sets, then the features, with case
    // in column 8, degree in 9, mood in 11, number in 12, person in 13, tense in 14 and semantic
    // type in 15. Source lists must be given sorted to come back unchanged, because they are held
    // in sets.
    const char* lines[] = {
        "dogs\tdog\tNN\tNNS\twn\toanc,wn\tNN\tNOMINATIVE\t\t\t\tPLURAL\t\t\tanimal\n",
        "bigger\tbig\tJJ\tJJR\t\t\t\t\tCOMPARATIVE\t\t\t\t\t\t\n",
        "went\tgo\tVB\tVBD\tcelex\t\t\t\t\t\tINDICATIVE\t\tTHIRD\tPAST\tmotion\n",
        "-que\tque\tCC\tCC\t\t\t\t\t\t\t\t\t\t\t\n",
    };
    for (const char* line : lines) {
        EnglishLexicalEntry e;
        std::string text = line;
        // to_string ends its line with a newline while parse expects none, so it is cut off for
        // reading and kept for the comparison. Empty columns at the end still count towards the
        // 15.
        e.parse(text.substr(0, text.size() - 1));
        EXPECT_EQ(e.get_num_tokens(), 15);
        EXPECT_EQ(e.to_string(), text);
    }
}

TEST(EnglishEntryTest, ColumnsAndHeader) {
    EnglishLexicalEntry e;
    e.parse("dogs\tdog\tNN\tNNS");
    EXPECT_EQ(e.get_num_tokens(), 4);
    EXPECT_EQ(e.get_case(), "");
    EXPECT_EQ(e.size_originating_source_word_forms(), 0u);
    // Fourteen columns are enough: the missing semantic type reads as empty. Person is kept as
    // written, whether "3" or "THIRD".
    e.parse("went\tgo\tVB\tVBD\t\t\t\t\t\t\tINDICATIVE\t\t3\tPAST");
    EXPECT_EQ(e.get_mood(), "INDICATIVE");
    EXPECT_EQ(e.get_person(), "3");
    EXPECT_EQ(e.get_tense(), "PAST");
    EXPECT_EQ(e.get_semtype(), "");
    // The # is a separator here too, so the first column is empty and the header's names each move
    // one field along: WORD_FORM lands in the lemma and LEMMA in the lemma's tag.
    e.parse("#WORD_FORM\tLEMMA\tPOS\tWFPOS");
    EXPECT_EQ(e.get_word_form(), "");
    EXPECT_EQ(e.get_lemma(), "WORD_FORM");
    EXPECT_EQ(e.get_lemma_pos(), "LEMMA");
    EXPECT_EQ(e.get_pos(), "POS");
}

TEST(EnglishEntryTest, ExportWritesFeaturesOnlyForMatchingTagsAndOneLinePerMood) {
    EnglishLexicalEntry noun("dog", "dogs", "NNS");
    // The tag of the lemma matters for the export: the case written for the NN lemma in the round
    // trip above is left out under VB, although the form's own tag is NNS.
    noun.set_lemma_pos("VB");
    noun.set_case("NOMINATIVE");
    noun.set_comparison_degree("POSITIVE");
    EXPECT_EQ(noun.to_string(), "dogs\tdog\tVB\tNNS\t\t\t\t\t\t\t\t\t\t\t\n");

    EnglishLexicalEntry verb("amo", "amet", "V");
    verb.set_lemma_pos("V");
    // A list of moods becomes one line for each mood, with the other columns repeated.
    verb.set_mood("INDICATIVE,SUBJUNCTIVE");
    EXPECT_EQ(verb.to_string(),
              "amet\tamo\tV\tV\t\t\t\t\t\t\tINDICATIVE\t\t\t\t\n"
              "amet\tamo\tV\tV\t\t\t\t\t\t\tSUBJUNCTIVE\t\t\t\t\n");

    // An entry without a lemma writes no line, not a line with an empty column.
    EnglishLexicalEntry incomplete("", "x", "N");
    EXPECT_EQ(incomplete.to_string(), "");
    incomplete.export_entry(nullptr);  // a null stream writes nothing
}

TEST(EnglishEntryTest, Combine) {
    EnglishLexicalEntry e;
    // The result is a sorted union of two comma lists. An empty list adds nothing, and repeated
    // values and empty parts vanish, so "a,b" with "b,,c" gives "a,b,c".
    EXPECT_EQ(e.combine("b,a", "c"), "a,b,c");
    EXPECT_EQ(e.combine("", "x"), "x");
    EXPECT_EQ(e.combine("x", ""), "x");
    EXPECT_EQ(e.combine("x", "x"), "x");
    EXPECT_EQ(e.combine("a,b", "b,,c"), "a,b,c");
}

TEST(EnglishEntryTest, MergeCombinesFeatures) {
    std::vector<BaseLexicalEntry*> entries;
    std::multimap<std::string, BaseLexicalEntry*> by_lemma;
    EnglishLexicalEntry x("go", "went", "VBD");
    x.set_mood("INDICATIVE");
    x.set_tense("PAST");
    EnglishLexicalEntry semtype_set("go", "went", "VBD");
    semtype_set.set_mood("INDICATIVE");
    semtype_set.set_tense("PAST");
    semtype_set.set_semtype("motion");
    semtype_set.insert_originating_source_pos("s");
    EnglishLexicalEntry other_tense("go", "went", "VBD");
    other_tense.set_mood("INDICATIVE");
    other_tense.set_tense("PRESENT");
    EnglishLexicalEntry other_mood("go", "went", "VBD");
    other_mood.set_mood("SUBJUNCTIVE");

    // Added first, so x is the entry that collects the data of the later ones.
    EXPECT_TRUE(x.merge(entries, by_lemma, true));
    EXPECT_FALSE(semtype_set.merge(entries, by_lemma, true));  // null_equals on semantic types
    EXPECT_EQ(x.get_semtype(), "motion");
    // Unlike the merge of the class tested above, this one also hands over the source tags.
    EXPECT_EQ(x.size_originating_source_pos(), 1u);
    // PAST and PRESENT are both set and differ, which under extended comparison makes a second
    // entry. An empty value against a set one, as with the semantic type before, is no conflict.
    EXPECT_TRUE(other_tense.merge(entries, by_lemma, true));
    // Without extended comparison the moods are combined.
    EXPECT_FALSE(other_mood.merge(entries, by_lemma, false));
    // The moods are joined in x, and the entry with the other tense stays in the list, which
    // leaves two.
    EXPECT_EQ(x.get_mood(), "INDICATIVE,SUBJUNCTIVE");
    EXPECT_EQ(entries.size(), 2u);
}

TEST(EnglishEntryTest, ResetAndSuffixes) {
    EnglishLexicalEntry e("dog", "dogs", "NNS");
    e.set_case("NOMINATIVE");
    e.set_gender("MASCULINE");
    e.set_semtype("animal");
    // With no suffix set the result is empty; otherwise the longest one set so far wins, "s", then
    // "gs", then "ogs".
    EXPECT_EQ(e.get_longest_suffix(), "");
    e.set_suffix1("s");
    e.set_suffix2("gs");
    EXPECT_EQ(e.get_longest_suffix(), "gs");
    e.set_suffix3("ogs");
    EXPECT_EQ(e.get_longest_suffix(), "ogs");
    // This is a partial clearing: form, lemma and case go, while gender, semantic type, tag and
    // suffixes stay. Code that reuses an entry has to overwrite those itself.
    e.reset();
    EXPECT_EQ(e.get_word_form(), "");
    EXPECT_EQ(e.get_lemma(), "");
    EXPECT_EQ(e.get_case(), "");
    EXPECT_EQ(e.get_gender(), "MASCULINE");
    EXPECT_EQ(e.get_semtype(), "animal");
    EXPECT_EQ(e.get_pos(), "NNS");
    EXPECT_EQ(e.get_suffix3(), "ogs");
    EnglishLexicalEntry copy(e);
    // Changed after copying to show that the copy has a suffix of its own.
    e.set_suffix3("x");
    EXPECT_EQ(copy.get_suffix3(), "ogs");
}

}  // namespace
}  // namespace quillan
