/*
 * Checks the edit-distance alignment of token sequences, of characters and of strings, first on
 * small fixed examples and then on random input. For random input a plain reference algorithm
 * computes distance and path, and the aligner must give the same path, not merely the same
 * distance, so the way ties are broken is part of what is tested. Tokens owns the entries while
 * the aligner works on raw pointers to them, and the alignment map is compared through those same
 * pointers, so the holders must live until the map has been checked.
 */
#include "evaluation/LevenshteinAligner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "evaluation/edit_alignment.h"

namespace quillan {
namespace {

// Tokens with only a word form, deleted with the object.
struct Tokens {
    // Growing this vector moves the unique_ptrs but not the entries they point to, so the raw
    // pointers in v stay valid. Both vectors keep the order of the forms.
    std::vector<std::unique_ptr<LexicalEntry>> owned;
    std::vector<LexicalEntry*> v;
    explicit Tokens(const std::vector<std::string>& forms) {
        for (const std::string& form : forms) {
            owned.push_back(std::make_unique<LexicalEntry>("", form, ""));
            v.push_back(owned.back().get());
        }
    }
};

// The plain algorithm, kept as the reference: the whole table of distances,
// and the path traced back through it by the neighbours' values.
struct Reference {
    std::size_t distance = 0;
    std::vector<EditMove> path;
};

// d[i][j] is the distance between the first i symbols of a and the first j of b, so the answer
// stands in d[n][m]. The path is then read backwards from that corner. For a = {1, 2, 3} and b =
// {1, 3} the distance is 1 and the path is diagonal, up, diagonal: the 2 is dropped.
Reference full_table_alignment(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    // Against an empty b, i symbols cost i deletions; the first row below does the same for
    // insertions.
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    // Equal symbols take the diagonal value at no cost; otherwise the cheapest of the three
    // neighbours is raised by 1. Both loops ascend, so those neighbours are already filled in.
    for (std::size_t j = 1; j <= m; ++j)
        for (std::size_t i = 1; i <= n; ++i)
            d[i][j] = a[i - 1] == b[j - 1] ? d[i - 1][j - 1]
                                           : 1 + std::min({d[i - 1][j - 1], d[i][j - 1], d[i - 1][j]});
    Reference r;
    r.distance = d[n][m];
    // No distance in the table exceeds max(n, m), so a neighbour outside the table can never win.
    // In row 0 that leaves only left, in column 0 only up.
    const std::size_t unavailable = std::max(n, m) + 100;
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 || j > 0) {
        const std::size_t diagonal = i > 0 && j > 0 ? d[i - 1][j - 1] : unavailable;
        const std::size_t up = i > 0 ? d[i - 1][j] : unavailable;
        const std::size_t left = j > 0 ? d[i][j - 1] : unavailable;
        // Ties go to the diagonal first, then up, then left. Another order could give a different
        // path of the same length, and the tests that compare paths would fail.
        if (diagonal <= up && diagonal <= left) {
            r.path.push_back(EditMove::diagonal);
            --i;
            --j;
        } else if (up <= left) {
            r.path.push_back(EditMove::up);
            --i;
        } else {
            r.path.push_back(EditMove::left);
            --j;
        }
    }
    std::reverse(r.path.begin(), r.path.end());
    return r;
}

// In the alignment texts every step writes its token and a "-", with "*" on the side that has no
// token there. Both texts therefore have the same number of columns.
struct SequenceCase {
    std::vector<std::string> gold;
    std::vector<std::string> tagged;
    int distance;
    std::string alignment1;
    std::string alignment2;
    std::vector<std::pair<int, int>> pairs;  // (gold index, tagged index)
};

TEST(LevenshteinAligner, SequenceExamples) {
    const SequenceCase cases[] = {
        {{"a", "bc"}, {"a", "bd"}, 1, "a-bc-", "a-bd-", {{0, 0}, {1, 1}}},
        {{"a", "b", "c"}, {"a", "c"}, 1, "a-b-c-", "a-*-c-", {{0, 0}, {2, 1}}},
        {{}, {"x", "y"}, 2, "*-*-", "x-y-", {}},
        {{"x", "y"}, {}, 2, "x-y-", "*-*-", {}},
        {{}, {}, 0, "", "", {}},
        {{"Gallia", "est", "omnis", "divisa"}, {"Gallia", "est", "omnis", "divisa"}, 0,
         "Gallia-est-omnis-divisa-", "Gallia-est-omnis-divisa-", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.alignment1 + " / " + c.alignment2);
        Tokens gold(c.gold);
        Tokens tagged(c.tagged);
        AlignmentMap map;
        LevenshteinAlignerResult result;
        LevenshteinAligner().levenshtein_aligner_sequence(gold.v, tagged.v, map, result);
        EXPECT_EQ(result.levenshtein_distance, c.distance);
        EXPECT_EQ(result.alignment1.raw(), c.alignment1);
        EXPECT_EQ(result.alignment2.raw(), c.alignment2);
        // Substituted tokens are partners too: "bc" and "bd" in the first case are mapped although
        // they differ. Only a token set against "*" has no entry.
        AlignmentMap expected;
        for (const auto& [g, t] : c.pairs)
            expected.emplace(gold.v[g], tagged.v[t]);
        EXPECT_EQ(map, expected);
    }
}

TEST(LevenshteinAligner, ARepeatedGoldEntryKeepsThePartnerFoundFirstFromTheEnd) {
    Tokens tagged({"a", "a"});
    // The same pointer stands at both gold positions, so the map has one key for two pairs, (0, 0)
    // and (1, 1). The pair from the end must stay and not be overwritten by the one nearer the
    // front.
    LexicalEntry same("", "a", "");
    std::vector<LexicalEntry*> gold = {&same, &same};
    AlignmentMap map;
    LevenshteinAlignerResult result;
    LevenshteinAligner().levenshtein_aligner_sequence(gold, tagged.v, map, result);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[&same], tagged.v[1]);
}

TEST(LevenshteinAligner, PrintsEveryHundredthColumnOfTheTaggedSequence) {
    Tokens gold({"a", "b"});
    Tokens tagged(std::vector<std::string>(250, "t"));
    AlignmentMap map;
    LevenshteinAlignerResult result;
    testing::internal::CaptureStdout();
    LevenshteinAligner().levenshtein_aligner_sequence(gold.v, tagged.v, map, result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100\n200\n");
    // Two substitutions and 248 insertions, since no gold form equals "t". Column 250 is not a
    // multiple of 100 and column 0 is not printed either.
    EXPECT_EQ(result.levenshtein_distance, 250);
}

TEST(LevenshteinAligner, CharactersAndStringSequences) {
    LevenshteinAlignerResult result;
    testing::internal::CaptureStdout();
    LevenshteinAligner().levenshtein_aligner("abcdefg", "accdfg", result);
    const std::string printed = testing::internal::GetCapturedStdout();
    // One substitution, b to c, and one deletion, e.
    EXPECT_EQ(result.levenshtein_distance, 2);
    EXPECT_EQ(result.alignment1.raw(), "a-b-c-d-e-f-g-");
    EXPECT_EQ(result.alignment2.raw(), "a-c-c-d-*-f-g-");
    EXPECT_EQ(printed, "alignment 1: a-b-c-d-e-f-g-\nalignment 2: a-c-c-d-*-f-g-\n");

    // Characters are code points; a stray byte is one character of its own.
    LevenshteinAlignerResult unicode;
    // This overload prints its alignments; capturing keeps them out of the test output. A capture
    // has to be fetched before the next one can start.
    testing::internal::CaptureStdout();
    LevenshteinAligner().levenshtein_aligner("Ünd\xff", "Und", unicode);
    testing::internal::GetCapturedStdout();
    // Ü counts as one substitution although it takes two bytes in UTF-8, and the stray byte is one
    // deletion.
    EXPECT_EQ(unicode.levenshtein_distance, 2);
    EXPECT_EQ(unicode.alignment1.raw(), "Ü-n-d-\xff-");
    EXPECT_EQ(unicode.alignment2.raw(), "U-n-d-*-");

    testing::internal::CaptureStdout();
    const int distance =
        LevenshteinAligner().levenshtein_aligner_string_sequence({"in", "urbe", "Roma"}, {"in", "Roma"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "alignment 1: in-urbe-Roma-\nalignment 2: in-*-Roma-\n");
    EXPECT_EQ(distance, 1);
}

// The compact table must give the path of the plain one in every case,
// including the many ties of a small alphabet and lengths that do not fill a
// byte of steps.
TEST(LevenshteinAligner, CompactTableFollowsThePathOfTheFullTable) {
    // The seed is fixed, so each run sees the same sequences and a reported round can be repeated.
    std::mt19937 random(20240615);
    for (int round = 0; round < 600; ++round) {
        // One to four different symbols and lengths from 0 to 40. With an alphabet of 1 all
        // symbols are equal and only the lengths differ, while empty sequences cover the borders
        // of the table.
        const std::uint32_t alphabet = 1 + random() % 4;
        std::vector<std::uint32_t> a(random() % 41);
        std::vector<std::uint32_t> b(random() % 41);
        for (auto& s : a)
            s = random() % alphabet;
        for (auto& s : b)
            s = random() % alphabet;
        const Reference expected = full_table_alignment(a, b);
        const EditAlignment actual = align_sequences(a, b);
        ASSERT_EQ(actual.distance, expected.distance) << "round " << round;
        ASSERT_EQ(actual.path, expected.path) << "round " << round;
    }
}

// The same through the aligner of tokens, checking the texts and the map
// that the comparison uses.
TEST(LevenshteinAligner, TokenAlignmentMatchesTheFullTable) {
    std::mt19937 random(7);
    // The words differ from each other, so two forms are equal exactly when their indexes are.
    // That lets the reference run on the indexes in a and b. "-que" also puts the separator
    // character inside a token.
    const char* const words[] = {"et", "in", "est", "-que"};
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> gold_forms(random() % 30);
        std::vector<std::string> tagged_forms(random() % 30);
        std::vector<std::uint32_t> a;
        std::vector<std::uint32_t> b;
        for (auto& f : gold_forms) {
            a.push_back(random() % 4);
            f = words[a.back()];
        }
        for (auto& f : tagged_forms) {
            b.push_back(random() % 4);
            f = words[b.back()];
        }
        const Reference reference = full_table_alignment(a, b);
        Tokens gold(gold_forms);
        Tokens tagged(tagged_forms);
        std::string text1;
        std::string text2;
        AlignmentMap expected_map;
        std::size_t i = 0;
        std::size_t j = 0;
        // Replays the reference path with i on the gold tokens and j on the tagged ones. Left uses
        // up a tagged token only, up a gold token only, and diagonal one of each; the pair must be
        // stored before the indexes move on.
        for (EditMove move : reference.path) {
            text1 += (move == EditMove::left ? std::string("*") : gold_forms[i]) + "-";
            text2 += (move == EditMove::up ? std::string("*") : tagged_forms[j]) + "-";
            if (move == EditMove::diagonal)
                expected_map.emplace(gold.v[i], tagged.v[j]);
            if (move != EditMove::left)
                ++i;
            if (move != EditMove::up)
                ++j;
        }
        AlignmentMap map;
        LevenshteinAlignerResult result;
        LevenshteinAligner().levenshtein_aligner_sequence(gold.v, tagged.v, map, result);
        ASSERT_EQ(result.levenshtein_distance, static_cast<int>(reference.distance)) << "round " << round;
        ASSERT_EQ(result.alignment1.raw(), text1) << "round " << round;
        ASSERT_EQ(result.alignment2.raw(), text2) << "round " << round;
        ASSERT_EQ(map, expected_map) << "round " << round;
    }
}

}  // namespace
}  // namespace quillan
