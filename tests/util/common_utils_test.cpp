// String, Unicode and number helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <locale>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "util/common_utils.h"

using namespace quillan;

// ---------------------------------------------------------------------------
// Prefix, suffix and splitting
// ---------------------------------------------------------------------------

TEST(PrefixSuffix, Table) {
    // Each row carries the expected answer for both directions, so one text and affix pair checks
    // the prefix and the suffix test together.
    struct Case {
        std::string text, affix;
        bool starts, ends;
    };
    // An empty affix fits any text, even an empty one. An affix longer than the text, such as
    // "abc" on "ab", gives false, and case counts.
    const std::vector<Case> cases = {
        {"abendrot", "abend", true, false}, {"abendrot", "rot", false, true}, {"abc", "", true, true},
        {"", "", true, true},               {"ab", "abc", false, false},     {"abc", "abc", true, true},
        {"Abc", "abc", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vstarts_with(c.text, c.affix), c.starts) << c.text << " / " << c.affix;
        EXPECT_EQ(vends_with(c.text, c.affix), c.ends) << c.text << " / " << c.affix;
    }
    EXPECT_TRUE(vstarts_with_ustring("ärger", "är"));
    // The text is shorter than the prefix here and matches it as far as it goes, which must still
    // give false.
    EXPECT_FALSE(vstarts_with_ustring("ä", "är"));
}

TEST(TokenizeArg, Table) {
    struct Case {
        std::string text, sep;
        std::vector<std::string> pieces;
    };
    // The separator is a set of single characters, not a string: ", " cuts at a comma or a space,
    // so "a,b c" gives three pieces. Runs of separators and those at either end leave no empty
    // pieces. An empty set cuts nothing, and an empty text gives no piece at all.
    const std::vector<Case> cases = {
        {",a,,b,", ",", {"a", "b"}},
        {"a,b c", ", ", {"a", "b", "c"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a b", "", {"a b"}},
        {" a ", ",", {" a "}},
        {"x;y=z", ";=", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        // The vector has to be new for each row because tokenize_arg adds to what it is given.
        std::vector<std::string> pieces;
        tokenize_arg(c.text, c.sep, pieces);
        EXPECT_EQ(pieces, c.pieces) << "'" << c.text << "' at '" << c.sep << "'";
        // tokenize hands its result back through something to dereference, and must cut exactly as
        // tokenize_arg does.
        EXPECT_EQ(*tokenize(c.text, c.sep), c.pieces) << "'" << c.text << "' at '" << c.sep << "'";
    }
}

TEST(TokenizeArg, AppendsAndSetCollapses) {
    std::vector<std::string> pieces = {"old"};
    tokenize_arg("a,b", ",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"old", "a", "b"}));
    std::set<std::string> set = {"z"};
    // The set variant keeps what was there as well; the second "b" disappears because a set holds
    // a value once.
    tokenize_arg_set("b,a,b", ",", set);
    EXPECT_EQ(set, (std::set<std::string>{"a", "b", "z"}));
}

TEST(ParseNumbers, AtoiReadingWithSaturation) {
    std::vector<int> numbers = {7};
    // The 7 stays in front. The empty piece between the two commas gives no number, but "x" is a
    // piece and reads as 0. "12abc" stops at the first letter, and the two eleven-digit values end
    // at the limits of int instead of wrapping.
    parse_numbers("1,-2,,12abc,x,99999999999,-99999999999, 3", ",", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{7, 1, -2, 12, 0, INT_MAX, INT_MIN, 3}));
    std::set<int> set;
    parse_numbers_set("3 1 3", " ", set);
    EXPECT_EQ(set, (std::set<int>{1, 3}));
}

TEST(ParseIntSaturating, Table) {
    // The rows sit on both sides of each limit: 2147483647 is read exactly and 2147483648 gives
    // the same value by saturation. The length of the text does not decide this, as the long run
    // of zeros before 42 shows. Leading blanks and a plus sign are accepted, and a text without
    // leading digits gives 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},           {"0", 0},          {"42", 42},           {"-42", -42},          {"+7", 7},
        {"  12x", 12},     {"x12", 0},        {"-", 0},             {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},              {"-2147483648", INT_MIN},                    {"-2147483649", INT_MIN},
        {"000000000000000000000000000000042", 42},                  {"99999999999999999999999999", INT_MAX},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parse_int_saturating(text), expected) << "'" << text << "'";
    // This is 2 to the power of 33, so its low 32 bits are all zero: a value cut down to int on
    // the way would come out as 0.
    EXPECT_EQ(parse_long_saturating("8589934592"), 8589934592LL);
    EXPECT_EQ(parse_long_saturating("-99999999999999999999"), LLONG_MIN);
    EXPECT_EQ(parse_long_saturating("99999999999999999999"), LLONG_MAX);
}

TEST(TokenizeUstring, Table) {
    struct Case {
        std::string word, sep;
        bool allow_empty;
        std::vector<std::string> pieces;
    };
    // Unlike in tokenize_arg, the separator is one whole string. With empty pieces allowed there
    // is one piece more than there are separators: the four dashes of "-ab--c-" give five pieces,
    // and an empty text gives one empty piece. Without them the same texts give two pieces and
    // none.
    const std::vector<Case> cases = {
        {"-ab--c-", "-", false, {"ab", "c"}},
        {"-ab--c-", "-", true, {"", "ab", "", "c", ""}},
        {"abc", "-", false, {"abc"}},
        {"", "-", false, {}},
        {"", "-", true, {""}},
        {"ä–ö–ü", "–", false, {"ä", "ö", "ü"}},  // a separator of three bytes
        {"a<>b<>", "<>", true, {"a", "b", ""}},   // two-character separator: no piece starts inside it
    };
    for (const auto& c : cases) {
        std::vector<Glib::ustring> pieces = {};
        tokenize_ustring(c.word, c.sep, pieces, c.allow_empty);
        // The pieces are compared as raw bytes, because comparing Glib::ustring values goes by the
        // collation of the locale, which could take different strings for equal.
        std::vector<std::string> raw;
        for (const auto& p : pieces)
            raw.push_back(p.raw());
        EXPECT_EQ(raw, c.pieces) << "'" << c.word << "' at '" << c.sep << "' empty=" << c.allow_empty;
    }
}

// ---------------------------------------------------------------------------
// Conversion to text and numbers
// ---------------------------------------------------------------------------

TEST(ConvertToString, Instances) {
    EXPECT_EQ(convert_to_string(-42), "-42");
    EXPECT_EQ(convert_to_string(4000000000UL), "4000000000");
    EXPECT_EQ(convert_to_string(0.5), "0.5");
    EXPECT_EQ(convert_to_string(1.0), "1");
    // Doubles come out with six significant digits, as a stream prints them by default, so
    // 1234567.0 loses its last digit and cannot be read back exactly.
    EXPECT_EQ(convert_to_string(1234567.0), "1.23457e+06");
    EXPECT_EQ(convert_to_string(0.25f), "0.25");
    EXPECT_EQ(convert_to_string(false), "false");
    EXPECT_EQ(convert_to_string(true), "true");
    EXPECT_EQ(convert_to_string(std::string("text")), "text");
    EXPECT_EQ(convert_to_string(Glib::ustring("ärger")), "ärger");
    EXPECT_EQ(convert_to_string(std::make_pair(std::string("x"), std::string("y"))), "(x,y)");
    EXPECT_EQ(convert_to_string(static_cast<const void*>(nullptr)), "0");
    int value = 0;
    // Only the prefix is compared, since the address itself changes from run to run.
    EXPECT_EQ(convert_to_string(&value).substr(0, 2), "0x");
}

TEST(ConvertListToString, Ranges) {
    const std::vector<std::string> empty;
    EXPECT_EQ(convert_list_to_string(empty.begin(), empty.end(), ","), "");
    const std::vector<std::string> one = {"a"};
    EXPECT_EQ(convert_list_to_string(one.begin(), one.end(), ","), "a");
    // The values follow the iteration order of the container, so the set gives "a, b, c" whatever
    // order it was filled in.
    const std::set<std::string> set = {"b", "a", "c"};
    EXPECT_EQ(convert_list_to_string(set.begin(), set.end(), ", "), "a, b, c");
    const std::vector<int> ints = {1, -2, 3};
    EXPECT_EQ(convert_list_to_string(ints.begin(), ints.end(), " "), "1 -2 3");
    const std::vector<double> doubles = {0.5, 1.0, 1234567.0};
    EXPECT_EQ(convert_list_to_string(doubles.begin(), doubles.end(), ";"), "0.5;1;1.23457e+06");
    const std::vector<Glib::ustring> words = {"ärger", "öl"};
    EXPECT_EQ(convert_list_to_string(words.begin(), words.end(), "|"), "ärger|öl");
    const std::set<Glib::ustring> uset = {"ü", "a"};
    EXPECT_EQ(convert_list_to_string(uset.begin(), uset.end(), "|"), "a|ü");
}

TEST(Joined, SeparatorBetweenNonEmptyValuesOnly) {
    struct Case {
        std::vector<std::string> values;
        std::string separator;
        std::string expected;
    };
    // A separator is written only between two values that have text: "a", "", "b" gives "a|b" with
    // one bar, and two empty values give nothing at all.
    const std::vector<Case> cases = {
        {{}, ",", ""},
        {{"NN"}, ",", "NN"},
        {{"ADJ", "NN", "V"}, ",", "ADJ,NN,V"},
        {{"ABLATIVE", "DATIVE"}, "|", "ABLATIVE|DATIVE"},
        {{"a", "b"}, ", ", "a, b"},
        // An empty value (the first of a sorted set) adds nothing.
        {{"", "NN", "V"}, ",", "NN,V"},
        {{"", ""}, ",", ""},
        {{"a", "", "b"}, "|", "a|b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(c.values, c.separator), c.expected) << c.expected;
        // The set sorts the values and merges equal ones, so its result is compared with joined on
        // the same set and not with the expected text of the row.
        const std::set<std::string> set(c.values.begin(), c.values.end());
        std::string appended = "x";
        append_joined(appended, set, c.separator);
        // The text already in the string is no value of the list: no separator goes between "x"
        // and the first one, so ADJ, NN and V give "xADJ,NN,V".
        EXPECT_EQ(appended, "x" + joined(set, c.separator));
        // The views point into the strings of the row, which outlive them here.
        const std::vector<std::string_view> views(c.values.begin(), c.values.end());
        EXPECT_EQ(joined(views, c.separator), c.expected);
    }
}

TEST(ConvertStringToDouble, Table) {
    // Reading stops at the first character that cannot continue the number, so "3.5abc" gives 3.5
    // and "0,5" gives 0, the comma being no decimal mark. A text that starts with no number gives
    // 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"3.5abc", 3.5}, {"abc", 0.0}, {"0,5", 0.0}, {"  -2.25", -2.25}, {"1e3", 1000.0}, {"", 0.0}, {".5", 0.5},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(convert_string_to_double(text), expected) << "'" << text << "'";
        EXPECT_DOUBLE_EQ(convert_ustring_to_double(Glib::ustring(text)), expected) << "'" << text << "'";
    }
}

// Plain decimals take a shorter road: they read to the same bits as through a stream.
TEST(ConvertStringToDouble, PlainDecimalsReadAsAStreamReadsThem) {
    // These texts are hard for a short road: more digits than a double can hold, 9007199254740993
    // (2 to the power of 53 plus 1, halfway between two doubles), a value far beyond the range of
    // double, and malformed signs and points.
    std::vector<std::string> texts = {"0.993319", "-12.5", "5.", "007", "0", "-0", "0.1", "1234567890123456789012345",
                                      "0.30000000000000004", "2.2250738585072014", "9007199254740993", "1." + std::string(400, '1'),
                                      "4" + std::string(400, '0'), "-", "1.2.3", "--1"};
    // The fixed start value makes the generator produce the same 2000 texts in each run, so a
    // failure can be repeated.
    std::uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 2000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The whole part is at most 99999. The shift leaves 24 bits, so the digits after the point
        // are at most 16777215.
        texts.push_back(std::to_string(state % 100000) + "." + std::to_string(state >> 40));
    }
    for (const std::string& text : texts) {
        std::istringstream in(text);
        // The classic locale keeps a global locale with a decimal comma from changing the expected
        // value.
        in.imbue(std::locale::classic());
        double expected = 0.0;
        // A failed read can leave something other than zero behind: on overflow the stream stores
        // the largest double. The converter has to give 0 in such cases, so the expected value is
        // set back.
        if (!(in >> expected))
            expected = 0.0;
        const double value = convert_string_to_double(text);
        // Comparing the bytes also tells -0 from 0, which the equality operator takes for equal,
        // and allows no difference in the last bit.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << "'" << text << "'";
    }
}

// ---------------------------------------------------------------------------
// Case changes
// ---------------------------------------------------------------------------

// ASCII text takes a shorter road: it lower-cases as the Unicode rules do.
TEST(CaseChanges, AsciiLowerCasesAsUnicodeDoes) {
    std::string all;
    for (int c = 1; c < 0x80; ++c)
        all += static_cast<char>(c);
    // The first text holds the ASCII characters from 1 to 127 in one string, so letters are
    // lowered among digits, signs and control characters.
    for (const std::string& text : {all, std::string("ROSA Rosam"), std::string("")})
        EXPECT_EQ(convert_lowercase(text), Glib::ustring(text).lowercase().raw());
}

TEST(CaseChanges, FirstLetter) {
    struct Case {
        std::string text, capitalized, downcased;
    };
    // Only the first character changes: "ÄRGER" becomes "äRGER" with the rest still in capitals. A
    // first character without case, such as a digit, leaves the text as it is, and so does an
    // empty text.
    const std::vector<Case> cases = {
        {"ärger", "Ärger", "ärger"},
        {"ÄRGER", "ÄRGER", "äRGER"},
        {"", "", ""},
        {"x", "X", "x"},
        {"ßa", "SSa", "ßa"},  // the capital of ß is two letters
        {"1abc", "1abc", "1abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capitalize_first_unicode(c.text), c.capitalized) << c.text;
        // The Glib::ustring variants are held to the same table, so the two forms cannot drift
        // apart.
        EXPECT_EQ(capitalize_first_unicode_glib(Glib::ustring(c.text)).raw(), c.capitalized) << c.text;
        EXPECT_EQ(downcase_first_unicode(c.text), c.downcased) << c.text;
        EXPECT_EQ(downcase_first_unicode_glib(Glib::ustring(c.text)).raw(), c.downcased) << c.text;
    }
}

TEST(CaseChanges, RestWholeAndMultiWord) {
    // The first character is kept as it stands and not capitalized; only what follows is lowered.
    EXPECT_EQ(downcase_rest_unicode("ÄRGER").raw(), "Ärger");
    EXPECT_EQ(downcase_rest_unicode("").raw(), "");
    EXPECT_EQ(convert_lowercase("ÄRGER Öl"), "ärger öl");
    // Blanks at the ends are dropped and runs inside shrink to one, so the spacing of the input
    // cannot be recovered from the result.
    EXPECT_EQ(capitalize_multi_token_expression("  new   york ").raw(), "New York");
    EXPECT_EQ(capitalize_multi_token_expression("über alles").raw(), "Über Alles");
    EXPECT_EQ(capitalize_multi_token_expression("").raw(), "");
}

// ASCII text changes case byte by byte in the fast paths (downcase_rest_unicode
// here, the letter-sequence classifier's upper-casing): the same letters as
// glib's Unicode case tables give, for every ASCII character.
TEST(CaseChanges, AsciiChangesCaseAsTheUnicodeTablesDo) {
    for (int c = 1; c < 0x80; ++c) {
        const std::string one(1, static_cast<char>(c));
        // The expected letter is worked out from the ASCII ranges and not with tolower, whose
        // answer can depend on the C locale.
        const std::string lower(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        const std::string upper(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        EXPECT_EQ(Glib::ustring(one).lowercase().raw(), lower) << c;
        EXPECT_EQ(Glib::ustring(one).uppercase().raw(), upper) << c;
        // The character stands once in the middle and once at the end, with a Z between that has
        // to be lowered. For 'A' the text "QAZA" becomes "Qaza", the Q being the kept first
        // letter.
        EXPECT_EQ(downcase_rest_unicode(Glib::ustring("Q" + one + "Z" + one)).raw(), "Q" + lower + "z" + lower) << c;
    }
    // Here ASCII and other letters are mixed. A text that begins with plain ASCII may still hold a
    // letter of two bytes later on, as in the last row, and that letter must be lowered too.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"GALLIA", "Gallia"}, {"\xC3\x84RGER \xC3\x96L", "\xC3\x84rger \xC3\xb6l"}, {"A", "A"}, {"\xC3\x84", "\xC3\x84"},
        {"Q\xC3\x9C", "Q\xC3\xbc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(downcase_rest_unicode(Glib::ustring(c.text)).raw(), c.expected) << c.text;
}

TEST(CaseChanges, MalformedUtf8IsLeftAlone) {
    // Neither 0xFF nor 0xFE can occur in UTF-8. The literal is split because the letters a, b and
    // c would otherwise be read as part of the hex escape.
    const std::string bad = "\xff\xfe" "abc";
    EXPECT_EQ(capitalize_first_unicode(bad), bad);
    EXPECT_EQ(downcase_first_unicode(bad), bad);
    EXPECT_EQ(downcase_rest_unicode(Glib::ustring(bad)).raw(), bad);
    // Lower-casing a whole text differs from the calls above: the bad byte stays, but the ASCII
    // letters after it are still lowered.
    EXPECT_EQ(convert_lowercase("\xff" "ABC"), "\xff" "abc");
}

TEST(Latin1, CaseTableAndOtherBytes) {
    struct Case {
        int lower, upper;
    };
    // Both ends of every range of the table, and ASCII.
    const std::vector<Case> pairs = {{224, 192}, {230, 198}, {232, 200}, {239, 207}, {242, 210},
                                     {246, 214}, {249, 217}, {252, 220}, {'a', 'A'}, {'z', 'Z'}};
    for (const auto& p : pairs) {
        // The cast to unsigned char is needed where char is signed: byte 224 would otherwise
        // compare as -32.
        EXPECT_EQ(static_cast<unsigned char>(capitalize_char_latin1(static_cast<char>(p.lower))), p.upper) << p.lower;
        EXPECT_EQ(static_cast<unsigned char>(downcase_char_latin1(static_cast<char>(p.upper))), p.lower) << p.upper;
    }
    // Outside the table the byte stays (what the C library gives without a Latin-1 locale).
    for (int b : {231, 241, 248, 253, 254, 255, 199, 209, 216, 221, 222, 223, 215, 247, 0, int('1'), 160}) {
        // 231 and 199 are the small and capital c with cedilla in Latin-1, yet neither turns into
        // the other: the table leaves this pair out.
        EXPECT_EQ(static_cast<unsigned char>(capitalize_char_latin1(static_cast<char>(b))), b) << b;
        EXPECT_EQ(static_cast<unsigned char>(downcase_char_latin1(static_cast<char>(b))), b) << b;
    }
    // Only the first byte changes; the same letter at the end stays small.
    EXPECT_EQ(capitalize_first_latin1("\xe9t\xe9"), "\xc9t\xe9");
    EXPECT_EQ(capitalize_first_latin1(""), "");
}

TEST(Latin1, ToUtf8) {
    // A byte from 0x80 up becomes two: the top two bits of 0xE9 go into 0xC3 and the low six into
    // 0xA9.
    EXPECT_EQ(convert_latin1_to_utf8(std::string("\xe9")), "\xc3\xa9");
    EXPECT_EQ(convert_latin1_to_utf8(std::string("\xa0")), "\xc2\xa0");
    EXPECT_EQ(convert_latin1_to_utf8(std::string("a\xff" "b")), "a\xc3\xbf" "b");
    // The length of 5 puts the zero byte inside the string. Conversion ends there, so "cd" is
    // lost.
    EXPECT_EQ(convert_latin1_to_utf8(std::string("ab\0cd", 5)), "ab");
    char out[16];
    // This form is given no buffer size, so the caller must provide the room. Twice the input
    // length plus one is enough; here five bytes and the terminating zero are written.
    convert_latin1_to_utf8("K\xf6ln", out);
    EXPECT_STREQ(out, "K\xc3\xb6ln");
    EXPECT_EQ(convert_to_unsigned('\xe9'), 0xe9);
    EXPECT_EQ(convert_to_signed(0xe9), '\xe9');
}

TEST(ConvertEncoding, Table) {
    struct Case {
        const char* label;
        std::string input, to, from, expected;
    };
    // Nothing is thrown: an unknown charset gives an empty string, just as an empty input does,
    // and bad input gives what was converted before it. A caller therefore cannot tell from the
    // result alone that something was lost. The UTF-32 row states its length of 8 because the
    // expected bytes contain zeros.
    const std::vector<Case> cases = {
        {"utf-8 to latin-1", "K\xc3\xb6ln", "ISO-8859-1", "UTF-8", "K\xf6ln"},
        {"latin-1 to utf-8", "K\xf6ln", "UTF-8", "ISO-8859-1", "K\xc3\xb6ln"},
        {"unknown target", "abc", "NO-SUCH-CHARSET", "UTF-8", ""},
        {"unknown source", "abc", "UTF-8", "NO-SUCH-CHARSET", ""},
        {"stops at invalid input", "ab\xff" "cd", "ISO-8859-1", "UTF-8", "ab"},
        {"stops at incomplete input", "ab\xc3", "ISO-8859-1", "UTF-8", "ab"},
        {"empty", "", "ISO-8859-1", "UTF-8", ""},
        // Four bytes per character: more than twice the input, nothing lost.
        {"utf-32 output", "ab", "UTF-32LE", "UTF-8", std::string("a\0\0\0b\0\0\0", 8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert_encoding(c.input, c.to, c.from), c.expected) << c.label;
}

// ---------------------------------------------------------------------------
// Trimming, character classes and code points
// ---------------------------------------------------------------------------

TEST(Utrim, Table) {
    // Blanks inside the text stay. The no-break space, C2 A0 in UTF-8, is not trimmed, unlike tab,
    // newline, form feed, vertical tab and carriage return.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\t x y \n", "x y"}, {"   ", ""}, {"", ""}, {"\f\vä\r", "ä"}, {"a", "a"}, {"\xc2\xa0" "a", "\xc2\xa0" "a"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(utrim(Glib::ustring(text)).raw(), expected) << "'" << text << "'";
}

// The strict step refuses what the lenient one reads as a character and what
// it turns into a stand-in of one byte (0xDC00 plus the byte).
TEST(Utf8Step, StrictAndLenientTable) {
    // The position counts bytes, not characters. A strict length of 0 means refused, and the
    // strict code point is then 0 as well.
    struct Case {
        std::string text;
        std::size_t at;
        std::size_t strict_length;
        gunichar strict_cp;
        std::size_t lenient_length;
        gunichar lenient_cp;
    };
    // The lenient step puts the bits of a three or four byte form together without checking the
    // value: F4 90 80 80 gives 0x100000 plus 0x10000, that is 0x110000. Where the bytes form no
    // sequence it moves on by one, so 0x80 becomes 0xDC80 and a loop over damaged text still gets
    // ahead.
    const std::vector<Case> cases = {
        {"a", 0, 1, 'a', 1, 'a'},
        {"x\xc3\xa4", 1, 2, 0xE4, 2, 0xE4},                      // ä
        {"\xe2\x80\x93", 0, 3, 0x2013, 3, 0x2013},             // en dash
        {"\xf0\x9f\x98\x80", 0, 4, 0x1F600, 4, 0x1F600},       // four bytes
        {"\xf4\x8f\xbf\xbf", 0, 4, 0x10FFFF, 4, 0x10FFFF},     // the last code point
        {"\xef\xbf\xbd", 0, 3, 0xFFFD, 3, 0xFFFD},
        {"\x80", 0, 0, 0, 1, 0xDC80},                              // stray continuation byte
        {"\xc0\xaf", 0, 0, 0, 1, 0xDCC0},                         // overlong lead byte
        {"\xc3", 0, 0, 0, 1, 0xDCC3},                              // cut at the end
        {"\xe2\x80", 0, 0, 0, 1, 0xDCE2},
        {"\xc3x", 0, 0, 0, 1, 0xDCC3},                             // not continued
        {"\xe0\x80\xaf", 0, 0, 0, 3, 0x2F},                      // overlong three bytes
        {"\xf0\x80\x80\xaf", 0, 0, 0, 4, 0x2F},                 // overlong four bytes
        {"\xed\xa0\x80", 0, 0, 0, 3, 0xD800},                    // surrogate
        {"\xed\xbf\xbf", 0, 0, 0, 3, 0xDFFF},
        {"\xf4\x90\x80\x80", 0, 0, 0, 4, 0x110000},             // beyond Unicode
        {"\xf5\x80\x80\x80", 0, 0, 0, 1, 0xDCF5},
        {"\xff", 0, 0, 0, 1, 0xDCFF},
    };
    for (const Case& c : cases) {
        // Starting from a value that no row expects shows that the step writes the code point even
        // when it refuses the text. It is set again below so that the lenient call cannot pass on
        // what the strict one left.
        gunichar cp = 0x41;
        EXPECT_EQ(utf8_step_strict(c.text, c.at, cp), c.strict_length) << testing::PrintToString(c.text);
        EXPECT_EQ(cp, c.strict_cp) << testing::PrintToString(c.text);
        cp = 0x41;
        EXPECT_EQ(utf8_step(c.text, c.at, cp), c.lenient_length) << testing::PrintToString(c.text);
        EXPECT_EQ(cp, c.lenient_cp) << testing::PrintToString(c.text);
    }
}

TEST(CharacterClasses, Table) {
    EXPECT_TRUE(all_alphanum("abc1"));
    EXPECT_FALSE(all_alphanum("äbc"));
    // The two functions differ on an empty text: it holds no character that breaks the first rule,
    // but also no letter that would satisfy contains_alpha. They differ on "ä" too, which counts
    // as a letter only for contains_alpha.
    EXPECT_TRUE(all_alphanum(""));
    EXPECT_FALSE(all_alphanum("a b"));
    EXPECT_TRUE(contains_alpha("12ä"));
    EXPECT_FALSE(contains_alpha("12 -!"));
    EXPECT_FALSE(contains_alpha(""));
    EXPECT_TRUE(is_number_or_letter('Z'));
    EXPECT_FALSE(is_number_or_letter(0xE4));  // ä
    EXPECT_FALSE(is_number_or_letter('_'));
}

TEST(CodePoints, RevertReplaceDuplicate) {
    EXPECT_EQ(revert("abc").raw(), "cba");
    // The order is turned round by code point. Reversing the bytes would put the second byte of
    // each letter before its first and give invalid UTF-8.
    EXPECT_EQ(revert("äöü").raw(), "üöä");
    EXPECT_EQ(revert("").raw(), "");
    Glib::ustring s = "häuser-häuser";
    // The string is changed in place at both occurrences and gets shorter, as ä takes two bytes
    // and a takes one. The next call works on this result and makes it longer again.
    replace(s, 0xE4, 'a');  // ä
    EXPECT_EQ(s.raw(), "hauser-hauser");
    replace(s, '-', 0x2013);  // en dash, three bytes
    EXPECT_EQ(s.raw(), "hauser\xe2\x80\x93hauser");
    EXPECT_EQ(concatenate_duplicate("ab", 3), "ababab");
    EXPECT_EQ(concatenate_duplicate("ab", 0), "");
    // A negative count is treated like zero and gives an empty text.
    EXPECT_EQ(concatenate_duplicate("ab", -2), "");
}
