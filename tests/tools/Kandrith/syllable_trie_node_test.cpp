// The trie over unit sequences: counting, exact and prefix lookups, suffix
// marks, the bounded edit search and segmentation.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Kandrith/SyllableTrieNode.h"

namespace {

using quillan::SyllableFuzzyMatchSet;
using quillan::SyllableSegmentation;
using quillan::SyllableSegmentationList;
using quillan::SyllableSequence;
using quillan::SyllableTrieNode;

SyllableSequence units(const std::string& words) {
    SyllableSequence out;
    std::istringstream in(words);
    std::string word;
    while (in >> word)
        out.emplace_back(word);
    return out;
}

// A root that frees its tree.
struct Trie {
    SyllableTrieNode root;
    explicit Trie(const std::vector<std::string>& sequences = {}) {
        for (const auto& s : sequences)
            root.store_string(units(s), 0);
    }
    ~Trie() { root.delete_tree(nullptr); }
    const SyllableTrieNode* node(const std::string& path) const {
        const SyllableTrieNode* n = &root;
        for (const auto& unit : units(path))
            n = n ? n->look_for_node(unit) : nullptr;
        return n;
    }
};

// The fuzzy results as (text, budget left), freed.
std::map<std::string, int> take(SyllableFuzzyMatchSet& results) {
    std::map<std::string, int> out;
    for (auto* record : results)
        out[record->second.raw()] = record->first;
    SyllableTrieNode::delete_mem(&results);
    return out;
}

std::vector<SyllableSegmentation> take(SyllableSegmentationList* list) {
    std::vector<SyllableSegmentation> out;
    if (list)
        for (auto* s : *list)
            out.push_back(*s);
    SyllableTrieNode::delete_segment_result(list);
    return out;
}

TEST(SyllableTrieNode, ExactAndShortestPrefixLookups) {
    Trie trie({"p q", "p q r"});
    struct Case {
        std::string input;
        std::size_t start;
        int prefix;
    };
    for (const Case& c : std::vector<Case>{{"p q r", 0, 2}, {"x p q r", 1, 3}, {"p", 0, -1}, {"q p", 0, -1},
                                           {"x p q r", 0, -1}, {"p q", 0, 2}, {"p x q", 0, -1}}) {
        EXPECT_EQ(trie.root.lookup_string_prefix(units(c.input), c.start), c.prefix) << c.input << " @" << c.start;
    }
    EXPECT_TRUE(trie.root.lookup_string(units("p q"), 0));
    EXPECT_FALSE(trie.root.lookup_string(units("p"), 0));
    EXPECT_TRUE(trie.root.lookup_string(units("p q r"), 0));
    EXPECT_TRUE(trie.root.lookup_string(units("x p q r"), 1));
    EXPECT_FALSE(trie.root.lookup_string(units("p q r s"), 0));

    // The empty sequence marks the root: every prefix lookup ends at once.
    trie.root.store_string(SyllableSequence{}, 0);
    EXPECT_TRUE(trie.root.is_end());
    EXPECT_EQ(trie.root.lookup_string_prefix(units("p q r"), 1), 1);
    EXPECT_EQ(trie.root.get_num(), 3);
}

TEST(SyllableTrieNode, PassCountsReadOffAndSuffixMarks) {
    Trie trie({"p q", "p q", "p q", "p r"});
    EXPECT_EQ(trie.root.get_num(), 4);
    EXPECT_EQ(trie.node("p")->get_num(), 4);
    EXPECT_EQ(trie.node("p q")->get_num(), 3);
    EXPECT_EQ(trie.node("p r")->get_num(), 1);
    EXPECT_FALSE(trie.node("p")->is_end());
    EXPECT_TRUE(trie.node("p q")->is_end());
    EXPECT_EQ(trie.node("p q")->get_parent(), trie.node("p"));
    EXPECT_EQ(trie.node("p r")->read_off().raw(), "pr");
    Glib::ustring text = "-tail";
    trie.node("p r")->read_off_intern(text);
    EXPECT_EQ(text.raw(), "pr-tail");

    struct Case {
        std::string input;
        std::string marked;
    };
    for (const Case& c : std::vector<Case>{{"p r", "p|r"}, {"p q", "pq"}, {"p q z", "pq"}, {"z p", ""}}) {
        Glib::ustring out = ">";
        trie.root.find_suffix(units(c.input), 0, out);
        EXPECT_EQ(out.raw(), ">" + c.marked) << c.input;
    }
}

TEST(SyllableTrieNode, FuzzyLookupTable) {
    struct Case {
        std::vector<std::string> stored;
        std::string input;
        int budget;
        std::size_t threshold;
        int edits;
        std::map<std::string, int> recorded;
    };
    const std::vector<Case> cases = {
        {{"p q r"}, "p x r", 1, 0, 1, {{"pqr", 0}}},    // substitution
        {{"p q r"}, "p x r", 1, 2, -1, {}},             // no edit before position 2
        {{"p q r"}, "p q", 1, 0, 1, {{"pqr", 0}}},      // a trie unit after the input ended
        {{"p q r"}, "p q", 0, 0, -1, {}},
        {{"p q"}, "q p", 1, 0, 1, {{"pq", 0}}},         // transposition
        {{"p q r"}, "p q r", 0, 0, 0, {{"pqr", 0}}},    // exact with no budget
        {{"p q r"}, "p q r", 2, 0, 0, {{"pqr", 2}}},    // the most budget left is kept
        // An input unit is left out only where the trie goes on.
        {{"p q"}, "p q x", 1, 0, -1, {}},
        {{"p q", "p q r"}, "p q x", 1, 0, 1, {{"pq", 0}, {"pqr", 0}}},
        {{"p q r"}, "p y q r", 1, 0, 1, {{"pqr", 0}}},
        {{"p q", "p q r"}, "p q", 1, 0, 0, {{"pq", 1}}},  // a stored end stops the search
        {{"a b c", "x y z"}, "a y c", 2, 0, 1, {{"abc", 1}, {"xyz", 0}}},
        {{"a b c", "x y z"}, "x b c", 3, 0, 1, {{"abc", 2}, {"xyz", 1}}},
    };
    for (const Case& c : cases) {
        Trie trie(c.stored);
        SyllableFuzzyMatchSet results;
        EXPECT_EQ(trie.root.lookup_string_fuzzy(units(c.input), 0, c.budget, results, c.threshold), c.edits)
            << c.input << " budget " << c.budget;
        EXPECT_EQ(take(results), c.recorded) << c.input << " budget " << c.budget;
    }
}

TEST(SyllableTrieNode, FuzzyLookupRaisesAnExistingRecordOnce) {
    // "ab"+"c" and "a"+"bc" read off alike: one record for the text.
    Trie trie({"ab c", "a bc"});
    SyllableFuzzyMatchSet results;
    results.insert(new quillan::SyllableFuzzyMatch(-5, Glib::ustring("abc")));
    EXPECT_EQ(trie.root.lookup_string_fuzzy(units("ab c"), 0, 2, results, 0), 0);
    EXPECT_EQ(take(results), (std::map<std::string, int>{{"abc", 2}}));
}

TEST(SyllableTrieNode, SegmentationTable) {
    struct Case {
        std::vector<std::string> stored;
        std::string input;
        std::vector<SyllableSegmentation> sorted;
    };
    const std::vector<Case> cases = {
        {{"a b c", "d"}, "a b c d", {{"abc", "d"}}},
        {{"a b", "c d"}, "a b c d", {}},  // a piece before the last needs three units
        {{"a b c", "a b c d", "d"}, "a b c d", {{"abcd"}, {"abc", "d"}}},
        {{"a b c", "a b c d e f", "d e f", "d"}, "a b c d e f", {{"abcdef"}, {"abc", "def"}}},
        {{"x"}, "", {}},
    };
    for (const Case& c : cases) {
        Trie trie(c.stored);
        EXPECT_EQ(take(trie.root.segment_sorted(units(c.input), 0)), c.sorted) << c.input;
    }
    // Longer pieces first in the unsorted list; a piece may begin below the root.
    Trie trie({"a b c", "a b c d e f", "d e f", "d e", "f"});
    EXPECT_EQ(take(trie.root.segment(units("a b c d e f"), 0, &trie.root, 0)),
              (std::vector<SyllableSegmentation>{{"abcdef"}, {"abc", "def"}}));
    EXPECT_EQ(take(trie.node("a b")->segment(units("a b c d e f"), 2, &trie.root, 2)),
              (std::vector<SyllableSegmentation>{{"abcdef"}, {"abc", "def"}}));
    SyllableTrieNode::delete_segment_result(nullptr);
}

TEST(SyllableTrieNode, BoundedSearchesOnLongInput) {
    // Every split of 600 units into pieces of three or more is a segmentation:
    // far too many to list, so the list is cut, and the fewest come along.
    Trie trie({"a a a", "a a a a", "a a a a a"});
    SyllableSequence input(600, Glib::ustring("a"));
    auto segmentations = take(trie.root.segment_sorted(input, 0));
    ASSERT_FALSE(segmentations.empty());
    EXPECT_LE(segmentations.size(), SyllableTrieNode::kMaxSegmentations + 1);
    EXPECT_EQ(segmentations.front().size(), 120u);  // 600 / 5
    for (const auto& s : segmentations) {
        std::string joined;
        for (const auto& piece : s)
            joined += piece;
        EXPECT_EQ(joined, std::string(600, 'a'));
    }

    // An edit search over a long input with a large budget settles each state
    // once instead of trying every placement of the edits.
    Trie words({"a b", "b a", "a a b b"});
    SyllableSequence long_input;
    for (int i = 0; i < 2000; ++i)
        long_input.emplace_back(i % 3 == 0 ? "a" : "b");
    SyllableFuzzyMatchSet results;
    EXPECT_EQ(words.root.lookup_string_fuzzy(long_input, 0, 40, results, 0), -1);
    EXPECT_TRUE(take(results).empty());
    // From 1996 on the input is b b a b: two edits from a b and a a b b; three
    // from b a, whose leaf cannot leave out the last b.
    EXPECT_EQ(words.root.lookup_string_fuzzy(long_input, 1996, 40, results, 0), 2);
    EXPECT_EQ(take(results), (std::map<std::string, int>{{"ab", 38}, {"ba", 37}, {"aabb", 38}}));
}

TEST(SyllableTrieNode, RandomInsertionOrderKeepsChildrenSortedAndDistinct) {
    std::vector<std::string> words = {"Ab",  "ab",    "b",    "ä",  "z",     "Z",   "éa",     "e\xcc\x81" "b",
                                      "",    "ß",     "ss",   "ω",  "日本", "a b", "ab\xc2\xb7", "0",
                                      "10",  "9",     "aa",   "a"};
    for (int i = 0; i < 60; ++i)
        words.push_back("w" + std::to_string(i * 7919 % 1000));
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(words.begin(), words.end(), random);
        Trie trie;
        for (const auto& w : words) {
            trie.root.store_string(SyllableSequence{Glib::ustring(w)}, 0);
            trie.root.store_string(SyllableSequence{Glib::ustring("k"), Glib::ustring(w)}, 0);
        }
        for (const SyllableTrieNode* parent : {&trie.root, trie.root.look_for_node("k")}) {
            const auto& children = parent->get_children();
            for (std::size_t i = 1; i < children.size(); ++i)
                EXPECT_TRUE(quillan::compare_strings(children[i - 1]->get_contents(), children[i]->get_contents()))
                    << "round " << round << ": " << children[i - 1]->get_contents().raw() << " before "
                    << children[i]->get_contents().raw();
            for (const auto& w : words)
                ASSERT_NE(parent->look_for_node(Glib::ustring(w)), nullptr) << w;
        }
        // Two spellings of one letter compare equal and share a node.
        EXPECT_EQ(trie.root.look_for_node("e\xcc\x81" "b"), trie.root.look_for_node("éb"));
    }
}

TEST(SyllableTrieNode, InvalidUnitsAreNeitherStoredNorFoundAndDeleteTreeKeepsASubtree) {
    Trie trie({"p q"});
    trie.root.store_string(SyllableSequence{Glib::ustring("p"), Glib::ustring(std::string("\xff"))}, 0);
    EXPECT_EQ(trie.root.get_num(), 1);
    EXPECT_EQ(trie.root.look_for_node(Glib::ustring(std::string("\xc3"))), nullptr);
    EXPECT_EQ(trie.root.lookup_string_prefix(SyllableSequence{Glib::ustring(std::string("\xc3"))}, 0), -1);

    trie.root.store_string(units("x y z"), 0);
    SyllableTrieNode* kept = trie.root.look_for_node("x");
    trie.root.delete_tree(kept);
    EXPECT_TRUE(trie.root.get_children().empty());
    // The kept subtree is whole and still readable; free it as its owner.
    EXPECT_TRUE(kept->lookup_string(units("y z"), 0));
    kept->delete_tree(nullptr);
    delete kept;
}

TEST(SyllableTrieNode, MinPositiveAndSegmentationOrder) {
    EXPECT_EQ(quillan::min_positive_syllable(5, -1, 3, -1, 2, 7), 2);
    EXPECT_EQ(quillan::min_positive_syllable(3, -1, -1, -1), -1);
    EXPECT_EQ(quillan::min_positive_syllable(2, 0, -1), 0);
    SyllableSegmentation one{"a"}, two{"a", "b"};
    EXPECT_TRUE(quillan::compare_nodes_syllables(&one, &two));
    EXPECT_FALSE(quillan::compare_nodes_syllables(&two, &one));
    EXPECT_FALSE(quillan::compare_nodes_syllables(&one, &one));
}

}  // namespace
