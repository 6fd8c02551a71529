// The word-embedding table and the code-point hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/WordEmbeddingsHashtable.h"
#include "util/vmap.h"

using namespace quillan;

namespace {
// Checks how files of TAB-separated words and integers become a lookup table, and that the hash of
// a character is its code point. The file tests parse one small file and then look words up. The
// table yields a bare array without a length, so this helper takes the length from the table's
// number of dimensions. A word that is not found gives {-999}, a value that no expected vector
// contains.
std::vector<int> vector_of(WordEmbeddingsHashtable& table, const std::string& word) {
    auto it = table.find(word);
    if (it == table.end())
        return {-999};
    return std::vector<int>(it->second, it->second + table.get_num_dimensions());
}
}  // namespace

TEST(WordEmbeddingsHashtable, ReadsWordsAndVectors) {
    quillan::test::TempDir dir;
    const std::string f =
        dir.write("emb.tsv", "est\t1\t2\t3\r\n\n  et\t4\t\t5\t6  \nest\t7\t8\t9\nnon\tx\t-2\t99999999999\n");
    WordEmbeddingsHashtable table;
    // -1 means that no vector length is known yet.
    EXPECT_EQ(table.get_num_dimensions(), -1);
    EXPECT_TRUE(table.find("est") == table.end());
    table.parse_file(f);
    EXPECT_EQ(table.get_num_dimensions(), 3);
    EXPECT_EQ(vector_of(table, "est"), (std::vector<int>{1, 2, 3}));  // the first line of a word wins
    EXPECT_EQ(vector_of(table, "et"), (std::vector<int>{4, 5, 6}));   // several TABs count as one
    // A field that is no number reads as 0, and one too large for an int stops at INT_MAX.
    EXPECT_EQ(vector_of(table, "non"), (std::vector<int>{0, -2, INT_MAX}));
    EXPECT_TRUE(table.find("absent") == table.end());
}

TEST(WordEmbeddingsHashtable, WordAloneGivesEmptyVector) {
    quillan::test::TempDir dir;
    WordEmbeddingsHashtable table;
    table.parse_file(dir.write("words.tsv", "solus\n"));
    // 0 differs from the -1 of an unread table: a word was stored, with no numbers.
    EXPECT_EQ(table.get_num_dimensions(), 0);
    EXPECT_FALSE(table.find("solus") == table.end());
}

TEST(WordEmbeddingsHashtable, LineOfAnotherLengthIsSkippedWithAWarning) {
    quillan::test::TempDir dir;
    const std::string f = dir.write("mixed.tsv", "a\t1\t2\nb\t1\nc\t1\t2\t3\t4\nd\t5\t6\n");
    WordEmbeddingsHashtable table;
    testing::internal::CaptureStderr();
    table.parse_file(f);
    const std::string err = testing::internal::GetCapturedStderr();
    // The first line sets the length to 2; "b" with one number and "c" with four are skipped, and
    // reading goes on to "d".
    EXPECT_EQ(table.get_num_dimensions(), 2);
    EXPECT_EQ(vector_of(table, "d"), (std::vector<int>{5, 6}));
    EXPECT_TRUE(table.find("b") == table.end());
    EXPECT_TRUE(table.find("c") == table.end());
    EXPECT_NE(err.find(f + " line 2"), std::string::npos) << err;
    EXPECT_NE(err.find(f + " line 3"), std::string::npos) << err;
}

TEST(WordEmbeddingsHashtable, MissingFileAddsNothing) {
    WordEmbeddingsHashtable table;
    table.parse_file("/no/such/file.tsv");
    EXPECT_EQ(table.get_num_dimensions(), -1);
}

TEST(GunicharHash, IsTheCodePoint) {
    // 0x1F600 does not fit in 16 bits, so a narrower hash would fail here.
    for (gunichar c : {gunichar('a'), gunichar(0xE4), gunichar(0x1F600)})
        EXPECT_EQ(gunichar_hash_function(c), static_cast<int>(c));
}
