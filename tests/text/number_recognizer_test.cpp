/*
 * Tables and single tests pin down which texts count as cardinal and ordinal numbers. Each table
 * row becomes its own test with a fresh recognizer and a small lexicon, and the cardinal rows also
 * fix the two output flags that tell Roman from Arabic numerals. A text can qualify by its written
 * pattern or by its part of speech; the later tests set no lexicon, which leaves the patterns
 * alone to decide.
 */
#include "text/NumberRecognizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "text/text_fixtures.h"

namespace quillan {
namespace {

using test::TestLexicon;

// What makes a text a cardinal. For lexicon the call must answer true with both flags false, since
// only the part of speech vouches for the word.
enum class Kind { none, roman, arabic, lexicon };

struct CardinalCase {
    std::string text;
    Kind kind;
};

void PrintTo(const CardinalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CardinalTable : public ::testing::TestWithParam<CardinalCase> {};

TEST_P(CardinalTable, RecognisesTheKind) {
    const CardinalCase& c = GetParam();
    TestLexicon lexicon{{"tres", "CARD"}, {"mille", "NUM"}, {"tertius", "ORD"}, {"MIX", "NN"}};
    NumberRecognizer recognizer;
    recognizer.set_lexicon(&lexicon.lexicon());
    // Both flags start as true, so a recognizer that left one untouched for a rejected text or a
    // lexicon word would fail the checks below.
    bool roman = true;
    bool arabic = true;
    const bool cardinal = recognizer.is_cardinal_number(Glib::ustring(c.text), "la", roman, arabic);
    EXPECT_EQ(cardinal, c.kind != Kind::none);
    EXPECT_EQ(roman, c.kind == Kind::roman);
    EXPECT_EQ(arabic, c.kind == Kind::arabic);
}

// U+2182 is ten thousand and U+2181 five thousand, so two U+2182 and MMM make 23000, and M before
// U+2182 makes 9000. IIII is allowed alone but not after V, and M stops at three. The Arabic rows
// fit a leading integer other than zero, or exactly "0": "12a" gives 12, while "00", "-0" and
// "0.5" give 0 and fail. "Tres" fails because the lexicon holds only "tres".
INSTANTIATE_TEST_SUITE_P(
    Examples, CardinalTable,
    ::testing::Values(
        CardinalCase{"mmxiv", Kind::roman}, CardinalCase{"IV", Kind::roman}, CardinalCase{"IIII", Kind::roman},
        CardinalCase{"XC", Kind::roman}, CardinalCase{"\u2182\u2182MMM", Kind::roman},
        CardinalCase{"\u2181CCC", Kind::roman}, CardinalCase{"M\u2182", Kind::roman},
        CardinalCase{"MMMDCCCLXXXVIII", Kind::roman}, CardinalCase{"mix", Kind::roman},
        CardinalCase{"vi", Kind::roman}, CardinalCase{"\u2182", Kind::roman},
        CardinalCase{"VIIII", Kind::none}, CardinalCase{"IIX", Kind::none}, CardinalCase{"IL", Kind::none},
        CardinalCase{"MMMM", Kind::none}, CardinalCase{"\u2182\u2182MMMM", Kind::none},
        CardinalCase{"\u2181\u2182", Kind::none},
        // The empty string is no numeral, although every part of the Roman pattern is optional.
        CardinalCase{"", Kind::none},
        CardinalCase{"0", Kind::arabic}, CardinalCase{"12a", Kind::arabic}, CardinalCase{"-3", Kind::arabic},
        CardinalCase{" 7", Kind::arabic}, CardinalCase{"00", Kind::none}, CardinalCase{"0.5", Kind::none},
        CardinalCase{"a1", Kind::none}, CardinalCase{"-0", Kind::none},
        // Far beyond the range of int: saturates instead of overflowing.
        CardinalCase{"99999999999999999999999999", Kind::arabic},
        CardinalCase{"-99999999999999999999999999", Kind::arabic},
        CardinalCase{"tres", Kind::lexicon}, CardinalCase{"mille", Kind::lexicon},
        CardinalCase{"Tres", Kind::none}, CardinalCase{"tertius", Kind::none}, CardinalCase{"x.", Kind::none}));

struct OrdinalCase {
    std::string text;
    bool ordinal;
};

void PrintTo(const OrdinalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OrdinalTable : public ::testing::TestWithParam<OrdinalCase> {};

TEST_P(OrdinalTable, RecognisesOrdinals) {
    TestLexicon lexicon{{"tres", "CARD"}, {"tertius", "ORD"}};
    NumberRecognizer recognizer;
    recognizer.set_lexicon(&lexicon.lexicon());
    EXPECT_EQ(recognizer.is_ordinal_number(Glib::ustring(GetParam().text), "la"), GetParam().ordinal)
        << GetParam().text;
}

// An ordinal is a cardinal followed by a period ("X.", "3.", "tres.") or a word tagged ORD.
// Without its period "." leaves nothing and ".." leaves another period, so neither counts.
INSTANTIATE_TEST_SUITE_P(Examples, OrdinalTable,
                         ::testing::Values(OrdinalCase{"X.", true}, OrdinalCase{"3.", true},
                                           OrdinalCase{"tres.", true}, OrdinalCase{"tertius", true},
                                           OrdinalCase{"mmxiv.", true}, OrdinalCase{".", false},
                                           OrdinalCase{"", false}, OrdinalCase{"X", false},
                                           OrdinalCase{"3", false}, OrdinalCase{"\u2182", false},
                                           OrdinalCase{"..", false}, OrdinalCase{"tres", false},
                                           OrdinalCase{"abc.", false}));

TEST(NumberRecognizer, WithoutLexiconOnlyPatternsCount) {
    NumberRecognizer recognizer;
    bool roman = false;
    bool arabic = false;
    EXPECT_FALSE(recognizer.is_cardinal_number(Glib::ustring("tres"), "la", roman, arabic));
    EXPECT_TRUE(recognizer.is_cardinal_number(Glib::ustring("XII"), "la", roman, arabic));
    EXPECT_FALSE(recognizer.is_ordinal_number(Glib::ustring("tertius"), "la"));
    EXPECT_TRUE(recognizer.is_ordinal_number(Glib::ustring("12."), "la"));
}

TEST(NumberRecognizer, LongTexts) {
    NumberRecognizer recognizer;
    bool roman = false;
    bool arabic = false;
    std::string ten_thousands;
    for (int i = 0; i < 100000; ++i)
        ten_thousands += "\u2182";
    EXPECT_TRUE(recognizer.is_cardinal_number(Glib::ustring(ten_thousands + "XII"), "la", roman, arabic));
    EXPECT_TRUE(roman);
    EXPECT_FALSE(recognizer.is_cardinal_number(Glib::ustring(std::string(100000, 'I')), "la", roman, arabic));
    EXPECT_TRUE(recognizer.is_cardinal_number(Glib::ustring(std::string(100000, '9')), "la", roman, arabic));
    EXPECT_TRUE(arabic);
}

// Constructing a Glib::ustring does not validate its bytes, so the recognizer has to. C3 opens a
// two-byte sequence that is never completed, and FF cannot occur in UTF-8 at all.
TEST(NumberRecognizer, RefusesInvalidUtf8) {
    NumberRecognizer recognizer;
    bool roman = false;
    bool arabic = false;
    EXPECT_THROW(recognizer.is_cardinal_number(Glib::ustring("X\xC3"), "la", roman, arabic), std::invalid_argument);
    EXPECT_THROW(recognizer.is_ordinal_number(Glib::ustring("\xFF."), "la"), std::invalid_argument);
}

}  // namespace
}  // namespace quillan
