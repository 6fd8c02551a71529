// Skip combinations, attribute escaping, mapping strings, the f-measure and
// the moving of file names.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "crf/escape.h"
#include "features/crf_utils.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// Checks small helper functions against tables of inputs and expected results: stepping through
// skip combinations, escaping attributes, reading key and value lists, two numeric functions and
// the moving of file names. The tests share no state. This helper collects every combination from
// a given start by calling increase_skip until it returns false, and since that call changes the
// array in place, it stores a copy after each step.
std::vector<std::vector<int>> all_combinations(std::vector<int> start, int max_value) {
    std::vector<std::vector<int>> seen = {start};
    while (increase_skip(start.data(), static_cast<int>(start.size()), max_value))
        seen.push_back(start);
    return seen;
}

TEST(IncreaseSkip, RunsThroughTheCombinationsInLexicographicOrder) {
    EXPECT_EQ(all_combinations({1, 2}, 4),
              (std::vector<std::vector<int>>{{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}));
    EXPECT_EQ(all_combinations({1}, 3), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
    // The last entry rises to 8 first. Then it is at its ceiling, so 5 becomes 6 and the last
    // entry restarts right behind it at 7.
    std::vector<int> three = {1, 5, 7};
    ASSERT_TRUE(increase_skip(three.data(), 3, 8));
    EXPECT_EQ(three, (std::vector<int>{1, 5, 8}));
    ASSERT_TRUE(increase_skip(three.data(), 3, 8));
    EXPECT_EQ(three, (std::vector<int>{1, 6, 7}));
    // Every entry at its ceiling: false, and the array stays.
    std::vector<int> top = {6, 7, 8};
    EXPECT_FALSE(increase_skip(top.data(), 3, 8));
    EXPECT_EQ(top, (std::vector<int>{6, 7, 8}));
}

TEST(IsSkip, LooksAtTheFirstEntriesOnly) {
    const int skips[] = {1, 3, 5};
    EXPECT_TRUE(is_skip(3, skips, 2));
    // 5 is the third entry, and only two are looked at.
    EXPECT_FALSE(is_skip(5, skips, 2));
    EXPECT_FALSE(is_skip(2, skips, 3));
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(is_skip(k, skips, 0));
}

TEST(AttributeEscape, ProtectsWhatTheTrainingFileFormatReads) {
    // Colon and backslash get a backslash in front, while tab, line feed and carriage return
    // become a backslash and a letter. Bytes outside ASCII pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"abcd:\\de", "abcd\\:\\\\de"},
        {"\\", "\\\\"},
        {"::", "\\:\\:"},
        {"r\xC3\xA9s\xE2\x80\xA0", "r\xC3\xA9s\xE2\x80\xA0"},
        {"a\tb\nc\r", "a\\tb\\nc\\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape(Glib::ustring(c.first)).raw(), c.second) << c.first;
        // The reader's unescaping must give back the exact input, or training and tagging would
        // see different attributes.
        EXPECT_EQ(crf::unescape_field(escape(Glib::ustring(c.first)).raw()), c.first);
    }
}

TEST(ParseMap, ReadsKeyValuePieces) {
    struct Case {
        std::string text;
        std::map<std::string, std::string> expected;
    };
    // Commas separate the pieces and the first colon ends the key, so "c:d:e" gives "c" the value
    // "d:e". A piece without a colon is its own value, empty pieces are dropped, blanks are kept,
    // and the first of two equal keys wins.
    const std::vector<Case> cases = {
        {"a:b,c:d:e,,f", {{"a", "b"}, {"c", "d:e"}, {"f", "f"}}},
        {"", {}},
        {",,,", {}},
        {"x", {{"x", "x"}}},
        {":y", {{"", "y"}}},
        {"a:1,a:2", {{"a", "1"}}},
        {" a : b ", {{" a ", " b "}}},
    };
    for (const Case& c : cases) {
        // A new map for each case, because parse_map adds to what is already there.
        std::map<std::string, std::string> map;
        parse_map(c.text, map);
        EXPECT_EQ(map, c.expected) << c.text;
    }
    // A key already in the map keeps its value.
    std::map<std::string, std::string> map = {{"a", "old"}};
    parse_map("a:new,b:c", map);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "old"}, {"b", "c"}}));
}

TEST(FMeasure, IsTheHarmonicMeanAndZeroWithoutPrecisionAndRecall) {
    EXPECT_DOUBLE_EQ(calc_f_measure(0.5, 0.5), 0.5);
    // 2 * 1.0 * 0.5 / (1.0 + 0.5) = 2/3.
    EXPECT_DOUBLE_EQ(calc_f_measure(1.0, 0.5), 2.0 / 3.0);
    // Here the formula alone would divide zero by zero.
    EXPECT_EQ(calc_f_measure(0.0, 0.0), 0.0);
    EXPECT_FALSE(std::isnan(calc_f_measure(0.0, 0.0)));
}

TEST(StepFunction, RisesFromZeroToOne) {
    // The lower end is checked with a tolerance, as rounding may leave a tiny rest.
    EXPECT_NEAR(step_function(1, 10, 1), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(step_function(1, 10, 10), 1.0);
    const double middle = step_function(1, 10, 5);
    EXPECT_GT(middle, 0.0);
    EXPECT_LT(middle, 1.0);
}

TEST(ModifyFilename, MovesTheNameIntoTheNewTree) {
    struct Case {
        const char* file;
        const char* old_dir;
        const char* new_dir;
        const char* expected;
    };
    // A slash at the end of either directory makes no difference. Only the part after the last dot
    // is replaced, so "a.b.txt" becomes "a.b.tei", and a name without a dot gets the extension
    // added. A file outside the old directory gives an empty string.
    const std::vector<Case> cases = {
        {"/data/in/v/x/y.txt", "/data/in/", "/data/out", "/data/out/v/x/y.tei"},
        {"/data/in/v/x/y.txt", "/data/in", "/data/out/", "/data/out/v/x/y.tei"},
        // The prefix test is textual.
        {"/data/input/a.txt", "/data/in", "/data/out", "/data/output/a.tei"},
        {"/d/f", "/d/", "/n", "/n/f.tei"},
        {"/d/a.b.txt", "/d", "/n", "/n/a.b.tei"},
        {"/elsewhere/f.txt", "/d", "/n", ""},
        // A dot in the old directory's name is no extension of the file.
        {"/d.x/f", "/d.x", "/n", "/n/f.tei"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modify_filename(c.file, c.old_dir, c.new_dir, "tei"), c.expected) << c.file;
}

}  // namespace
}  // namespace quillan
