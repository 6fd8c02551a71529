/*
 * Stores small word lists in a trie and pins down what storing, the exact, prefix and fuzzy
 * lookups, suffix marks, segmentation, release and the text dumps give back, down to order, scores
 * and pass counts. The helpers fuzzy and to_parts turn heap-allocated results into plain maps and
 * vectors and free them, so the tests compare values and own nothing. The fuzzy lookup and the
 * segmentation are also checked on seeded random words against plain recursive versions written
 * here, so a change to the search rules has to be made in both places. The weight table belongs to
 * the class and not to one trie, which is why the fixture resets it after each test.
 */
#include "lexicon/LetterTrieNode.h"
#include "lexicon/suffix_trie_words.h"
#include "util/common_utils.h"

#include "support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quillan {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Parts = std::vector<std::string>;

// A root that releases its tree, and the weight table, whatever the test did.
class Trie : public LetterTrieNode {
public:
    Trie() = default;
    // Stores the words in the order given, and a repeated word is stored again: Trie{"ab", "ab",
    // "ac"} has a pass count of 3 at the root. Tests on counts, suffix marks and drawings rely on
    // that.
    Trie(std::initializer_list<const char*> words) {
        for (const char* w : words)
            store_string(Glib::ustring(w), 0);
    }
    // The argument of delete_tree is the node to spare. Passing this frees the nodes below while
    // the root, often a local variable, is left to its own destructor.
    ~Trie() override { delete_tree(this); }
};

class LetterTrieTest : public ::testing::Test {
protected:
    // A table set by one test would otherwise still price the substitutions of the next, where
    // tests such as FuzzyLookupEditKinds count on the default cost of 1.
    void TearDown() override { LetterTrieNode::set_weight_table(nullptr); }
};

// The node reached by spelling `path` from `root`.
const LetterTrieNode* node_at(const LetterTrieNode& root, const std::string& path) {
    const LetterTrieNode* node = &root;
    Glib::ustring u(path);
    // Steps by code point, so "mö" is two steps although it has three bytes. An empty path gives
    // the root and a broken path gives nullptr. Reaching a node does not mean that a word ends
    // there; ask is_leaf for that.
    for (gunichar c : u) {
        node = node->look_for_node(c);
        if (!node)
            return nullptr;
    }
    return node;
}

// The result of one fuzzy lookup in comparable form. The value edits is -1 when nothing was found.
// A score is the budget left over and not the cost: a budget of 1.0 and one edit of cost 0.2 give
// 0.8, so higher is better.
struct FuzzyOutcome {
    int edits;
    std::map<std::string, double> scores;
};

FuzzyOutcome fuzzy(LetterTrieNode& trie, const std::string& word, double budget, unsigned threshold = 0,
                   double weight_end = 1.0) {
    FuzzyMatchSet found;
    FuzzyOutcome out;
    out.edits = trie.lookup_string_fuzzy(Glib::ustring(word), 0, budget, found, threshold, weight_end);
    // The match set holds pointers to records, so one word could sit in it twice. Writing into the
    // map would hide the second record, hence the check before each assignment.
    for (FuzzyMatch* m : found) {
        EXPECT_EQ(out.scores.count(m->second.raw()), 0u) << "listed twice: " << m->second.raw();
        out.scores[m->second.raw()] = m->first;
    }
    // Frees the records and leaves the set empty. It has to come after the loop, which reads word
    // and score out of those records.
    LetterTrieNode::delete_mem(&found);
    EXPECT_TRUE(found.empty());
    return out;
}

// Takes over the result: after the call the list and its parts are freed and the caller must not
// touch the pointer again. A null result becomes an empty vector, so tests can match "no
// segmentation" with IsEmpty.
std::vector<Parts> to_parts(SegmentationList* result) {
    std::vector<Parts> out;
    if (!result)
        return out;
    for (auto* seg : *result) {
        Parts p;
        for (const auto& part : *seg)
            p.push_back(part.raw());
        out.push_back(p);
    }
    LetterTrieNode::delete_segment_result(result);
    return out;
}

std::vector<Parts> segment_sorted(LetterTrieNode& trie, const std::string& word) {
    return to_parts(trie.segment_sorted(Glib::ustring(word), 0));
}

// ---------------------------------------------------------------------------
// Sorted-vector searches
// ---------------------------------------------------------------------------

TEST(SortedVectorSearch, LowerBoundIsTheLastSmallerElement) {
    // The searches take the ordering and a function that gets the key out of an element. For plain
    // integers the element is its own key.
    auto key = [](int v) { return v; };
    auto less = [](int a, int b) { return a < b; };
    const std::vector<int> empty;
    EXPECT_EQ(vector_lower_bounds_binary_search(empty, 5, less, key), -1);
    EXPECT_EQ(vector_binary_search(empty, 5, less, key), -1);

    // Key 5 lies between 4 and 6: the last smaller element is 4 at index 1, and there is no exact
    // hit. Key 4 is itself at index 1, so its last smaller element is 2 at index 0. A key below
    // the whole vector gives -1, one above it the last index, here 4.
    const std::vector<int> v{2, 4, 6, 8, 10};
    struct Case {
        int key, lower, exact;
    } cases[] = {{1, -1, -1}, {2, -1, 0}, {3, 0, -1}, {4, 0, 1}, {5, 1, -1},
                 {7, 2, -1},  {8, 2, 3},  {9, 3, -1}, {10, 3, 4}, {11, 4, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(vector_lower_bounds_binary_search(v, c.key, less, key), c.lower) << "key " << c.key;
        EXPECT_EQ(vector_binary_search(v, c.key, less, key), c.exact) << "key " << c.key;
    }
}

TEST_F(LetterTrieTest, ChildrenStaySortedWhateverTheStoringOrder) {
    Trie trie;
    for (const char* w : {"e", "c", "a", "d", "b", "ä", "f"})
        trie.store_string(Glib::ustring(w), 0);
    std::vector<gunichar> letters;
    for (const LetterTrieNode* child : trie.get_children())
        letters.push_back(child->get_contents());
    // The order is that of code points and not of an alphabet: ä is 0xE4, which is 228, and so
    // comes after f, which is 102.
    EXPECT_THAT(letters, ElementsAre('a', 'b', 'c', 'd', 'e', 'f', 0xE4));
    for (const LetterTrieNode* child : trie.get_children())
        EXPECT_EQ(child->get_parent(), &trie);
}

// The index means what vector_lower_bounds_binary_search returns: the position of the last smaller
// sibling, or -1 when there is none. For c among a, b, d that is b at index 1. Another index would
// break the sorted order that the test above expects of the children.
TEST_F(LetterTrieTest, AddChildInsertsAfterTheGivenIndex) {
    Trie trie;
    auto* b = new LetterTrieNode('b');
    auto* a = new LetterTrieNode('a');
    auto* d = new LetterTrieNode('d');
    auto* c = new LetterTrieNode('c');
    // The children grow as b, then a b, then a b d, then a b c d. The indices in the calls refer
    // to the list as it stands at that moment.
    trie.add_child(b, -1);  // empty: appended
    trie.add_child(a, -1);  // front
    trie.add_child(d, 1);   // after the last index: appended
    trie.add_child(c, 1);   // between b and d
    std::vector<gunichar> letters;
    for (const LetterTrieNode* child : trie.get_children())
        letters.push_back(child->get_contents());
    EXPECT_THAT(letters, ElementsAre('a', 'b', 'c', 'd'));
    EXPECT_EQ(c->get_parent(), &trie);
    EXPECT_EQ(trie.look_for_node('c'), c);
    EXPECT_EQ(trie.look_for_node('e'), nullptr);
}

// ---------------------------------------------------------------------------
// Storing and exact lookups
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, PassCountsCountEveryStoredString) {
    Trie trie{"ab", "ab", "ac"};
    // The root counts one pass for each stored string, and each node counts the strings whose path
    // runs through it. "ab" was stored twice and "ac" once, so "a" has 2 + 1 = 3.
    EXPECT_EQ(trie.get_num(), 3);
    EXPECT_EQ(node_at(trie, "a")->get_num(), 3);
    EXPECT_EQ(node_at(trie, "ab")->get_num(), 2);
    EXPECT_EQ(node_at(trie, "ac")->get_num(), 1);
    // The leaf flag marks the end of a stored word and not the lack of children: with "dom" and
    // "domus" stored, the node of "dom" is a leaf and still has a child. Here no word ends at "a",
    // so it is none.
    EXPECT_FALSE(trie.is_leaf());
    EXPECT_FALSE(node_at(trie, "a")->is_leaf());
    EXPECT_TRUE(node_at(trie, "ab")->is_leaf());
    EXPECT_EQ(node_at(trie, "ab")->read_off().raw(), "ab");
}

TEST_F(LetterTrieTest, StoringFromAnIndexAndMultibyteLetters) {
    Trie trie;
    // The index skips characters of the argument, so only "domus" enters the trie. The lookup of
    // the whole "xxdomus" from 0 must therefore fail.
    trie.store_string(Glib::ustring("xxdomus"), 2);
    trie.store_string(Glib::ustring("möglich"), 0);
    EXPECT_TRUE(trie.lookup_string(Glib::ustring("domus"), 0));
    EXPECT_FALSE(trie.lookup_string(Glib::ustring("xxdomus"), 0));
    EXPECT_TRUE(trie.lookup_string(Glib::ustring("möglich"), 0));
    // One node holds the whole letter ö as code point 0xF6, although its UTF-8 form has two bytes.
    // Reading the path off again has to restore those bytes.
    EXPECT_EQ(node_at(trie, "mö")->get_contents(), 0xF6u);
    EXPECT_EQ(node_at(trie, "möglich")->read_off().raw(), "möglich");
}

// The whole tree as text: character, pass count and leaf flag of every node,
// children in order, and each child's parent.
std::string describe(const LetterTrieNode& node) {
    // A node for "a" whose one child ends the word "ab", stored once, reads "97:1(98:1L())". Two
    // tries with equal text therefore agree in shape, child order, counts and word ends, which
    // comparing lookups alone would not show.
    std::string out = std::to_string(node.get_contents()) + ":" + std::to_string(node.get_num()) +
                      (node.is_leaf() ? "L" : "") + "(";
    for (const LetterTrieNode* child : node.get_children()) {
        EXPECT_EQ(child->get_parent(), &node);
        out += describe(*child);
    }
    return out + ")";
}

// The bulk road gives the tree that storing each distinct string gives,
// also on a trie that already holds strings and for input out of order.
TEST_F(LetterTrieTest, SortedStoringBuildsTheSameTrie) {
    // A fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Letters of one, two and three bytes, so that neighbouring strings also share or lack parts
    // of a multibyte letter.
    const std::vector<std::string> alphabet{"a", "b", "c", "\xC3\xA6", "\xE2\x82\xAC"};
    // The fixed words bring in the empty string, a repeat, words that begin other words, and bytes
    // that are not UTF-8. The empty and the invalid one must leave no trace in either trie.
    std::vector<std::string> words{"", "a", "ab", "ab", "abc", "b", "\xFF\xFE", "ba"};
    for (int i = 0; i < 400; ++i) {
        std::string w;
        for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n)
            w += alphabet[rng() % alphabet.size()];
        words.push_back(w);
    }
    std::vector<std::string> sorted = words;
    // Sorts by bytes, which for valid UTF-8 is also the order of code points, so strings with a
    // common beginning stand next to each other.
    std::sort(sorted.begin(), sorted.end());
    // The bulk call counts a repeated string once, while store_string would count it again. The
    // trie built one by one is therefore fed from a set.
    const std::set<std::string> distinct(words.begin(), words.end());

    Trie one_by_one;
    for (const std::string& w : distinct)
        one_by_one.store_string(Glib::ustring(w), 0);
    Trie bulk;
    bulk.store_sorted_strings(sorted);
    EXPECT_EQ(describe(bulk), describe(one_by_one));

    // Strings already there, and one out of order.
    Trie before{"ca", "b"};
    // "ab" comes after "cb" and so breaks the order, yet must land under "a". "b" was already
    // stored before the call and is counted once more, which is why the expected trie lists it
    // twice.
    before.store_sorted_strings({"a", "b", "cb", "ab"});
    Trie expected{"ca", "b", "a", "b", "cb", "ab"};
    EXPECT_EQ(describe(before), describe(expected));
}

// The engine's suffix trie: forms and lemmas of at most 20 bytes, reversed
// by code points, each once.
TEST_F(LetterTrieTest, SuffixTrieWordsStoresReversedWordsOnce) {
    // The letters change places but the two bytes of æ stay in order; reversing bytes would give
    // invalid text. Input that is not valid UTF-8 gives an empty string.
    EXPECT_EQ(reverse_code_points("ros\xC3\xA6"), "\xC3\xA6sor");
    EXPECT_EQ(reverse_code_points("a\xFF"), "");
    SuffixTrieWords words;
    // Form and lemma are judged each on its own: the form of 21 bytes is dropped while its lemma
    // "longus" is kept, and the form of 20 bytes sits just on the limit.
    words.add_entry("rosa", "rosa");
    words.add_entry("rosae", "rosa");
    words.add_entry("rosae", "rosa");
    words.add_entry(std::string(21, 'x'), "longus");
    words.add_entry(std::string(20, 'y'), "longus");
    Trie trie;
    // Storing hands the collected words to the trie and empties the collection, as the size of 0
    // after it shows.
    words.store(trie);
    EXPECT_EQ(words.size(), 0u);
    EXPECT_TRUE(trie.lookup_string(Glib::ustring("asor"), 0));
    EXPECT_TRUE(trie.lookup_string(Glib::ustring("easor"), 0));
    EXPECT_TRUE(trie.lookup_string(Glib::ustring("sugnol"), 0));
    EXPECT_TRUE(trie.lookup_string(Glib::ustring(std::string(20, 'y')), 0));
    EXPECT_FALSE(trie.lookup_string(Glib::ustring(std::string(21, 'x')), 0));
    // rosa, rosae, longus and the 20 y: four words, rosae counted once.
    EXPECT_EQ(trie.get_num(), 4);
}

TEST_F(LetterTrieTest, ExactLookup) {
    Trie trie{"domus", "dom", "us"};
    // "do" fails because the path exists but no word ends there, "domusx" because the path ends
    // before the text does. An index at the end (5) or beyond it (99) finds nothing and is no
    // error.
    struct Case {
        const char* word;
        unsigned index;
        bool found;
    } cases[] = {{"domus", 0, true}, {"dom", 0, true},   {"do", 0, false},   {"domusx", 0, false},
                 {"xdom", 1, true},  {"us", 0, true},    {"u", 0, false},    {"Domus", 0, false},
                 {"domus", 5, false}, {"domus", 99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(trie.lookup_string(Glib::ustring(c.word), c.index), c.found) << c.word << " from " << c.index;
}

TEST_F(LetterTrieTest, PrefixLookupNeedsAProperPrefix) {
    // The result is the end position in the text and not the length of the prefix: "xxabcd" from
    // index 2 matches the three letters of "abc" and gives 2 + 3 = 5. With "abcdefg" both "abc"
    // and "abcdef" fit, and the first word end on the path wins.
    Trie trie{"abc", "ab.", "abcdef"};
    struct Case {
        const char* text;
        unsigned index;
        int end;
    } cases[] = {
        {"abc", 0, -1},       // the whole text is no proper prefix
        {"abcd", 0, 3},       // the shortest stored beginning
        {"abcdefg", 0, 3},    //
        {"ab. x", 0, 3},      //
        {"xxabcd", 2, 5},     // from an index
        {"ab", 0, -1},        //
        {"abx", 0, -1},       //
        {"zabc", 0, -1},      //
    };
    for (const auto& c : cases)
        EXPECT_EQ(trie.lookup_string_prefix(Glib::ustring(c.text), c.index), c.end) << c.text;
}

// ---------------------------------------------------------------------------
// Weights and the fuzzy lookup
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, WeightsAreSymmetricAndDefaultToOne) {
    EXPECT_EQ(LetterTrieNode::lookup_weight('c', 'e'), 1.0);
    // Each pair stands in the table once, in one order. The lookup must find it from both sides,
    // as the search may meet either letter in the query. Pairs not listed cost 1, as does each
    // pair when no table is set.
    std::map<Glib::ustring, double> table{{"ce", 0.2}, {"ou", 0.5}};
    LetterTrieNode::set_weight_table(&table);
    EXPECT_DOUBLE_EQ(LetterTrieNode::lookup_weight('c', 'e'), 0.2);
    EXPECT_DOUBLE_EQ(LetterTrieNode::lookup_weight('e', 'c'), 0.2);
    EXPECT_DOUBLE_EQ(LetterTrieNode::lookup_weight('u', 'o'), 0.5);
    EXPECT_DOUBLE_EQ(LetterTrieNode::lookup_weight('a', 'e'), 1.0);
    LetterTrieNode::set_weight_table(nullptr);
    EXPECT_EQ(LetterTrieNode::lookup_weight('c', 'e'), 1.0);
}

TEST_F(LetterTrieTest, FuzzyLookupWithoutBudgetFindsOnlyExactMatches) {
    Trie trie{"domus", "domum", "dominus"};
    // An edit needs a budget above zero before it is made, so with 0 only the exact path is left.
    // "domu" follows stored letters to its end but no word ends there, so it counts as not found.
    FuzzyOutcome exact = fuzzy(trie, "domus", 0.0);
    EXPECT_EQ(exact.edits, 0);
    EXPECT_EQ(exact.scores, (std::map<std::string, double>{{"domus", 0.0}}));
    FuzzyOutcome none = fuzzy(trie, "domu", 0.0);
    EXPECT_EQ(none.edits, -1);
    EXPECT_THAT(none.scores, IsEmpty());
}

TEST_F(LetterTrieTest, FuzzyLookupEditKinds) {
    // Each query is one edit away from "domus" except the last. "dmous" needs the swap as an edit
    // of its own: without it, the same repair would take two edits and the budget of 1 would not
    // do.
    Trie trie{"domus"};
    struct Case {
        const char* query;
        int edits;
    } cases[] = {
        {"domu", 1},    // insertion of a stored character
        {"domuss", 1},  // deletion of an input character
        {"dimus", 1},   // substitution
        {"dmous", 1},   // transposition of neighbours
        {"dmus", 1},    //
        {"dxmxs", -1},  // two edits are over a budget of 1
    };
    // One edit of cost 1 uses up the budget of 1, so the score of a hit is 0.0. The score of
    // "dxmxs" at budget 2 is 0.0 for the same reason, after two substitutions.
    for (const auto& c : cases) {
        FuzzyOutcome out = fuzzy(trie, c.query, 1.0);
        EXPECT_EQ(out.edits, c.edits) << c.query;
        if (c.edits == 1)
            EXPECT_EQ(out.scores, (std::map<std::string, double>{{"domus", 0.0}})) << c.query;
        else
            EXPECT_THAT(out.scores, IsEmpty()) << c.query;
    }
    FuzzyOutcome two = fuzzy(trie, "dxmxs", 2.0);
    EXPECT_EQ(two.edits, 2);
    EXPECT_EQ(two.scores, (std::map<std::string, double>{{"domus", 0.0}}));
}

TEST_F(LetterTrieTest, FuzzyLookupStopsAtTheFirstMatchOnAPath) {
    Trie trie{"dom", "domus"};
    // A path ends at the first word end reached with the query used up. "domus" would be two
    // insertions away and within the budget of 2, but the search does not go on below "dom". The
    // untouched budget of 2.0 becomes the score.
    FuzzyOutcome out = fuzzy(trie, "dom", 2.0);
    EXPECT_EQ(out.edits, 0);
    EXPECT_EQ(out.scores, (std::map<std::string, double>{{"dom", 2.0}}));
}

TEST_F(LetterTrieTest, FuzzyLookupUsesTheWeightTable) {
    Trie trie{"domine", "domina"};
    std::map<Glib::ustring, double> table{{"ce", 0.2}};

    // Without a table, c for e and c for a both cost 1, so both words end with a score of 0.
    FuzzyOutcome plain = fuzzy(trie, "dominc", 1.0);
    EXPECT_EQ(plain.edits, 1);
    EXPECT_EQ(plain.scores, (std::map<std::string, double>{{"domina", 0.0}, {"domine", 0.0}}));

    LetterTrieNode::set_weight_table(&table);
    // Now c for e costs 0.2 and leaves 1.0 - 0.2 = 0.8, while c for a is not in the table and
    // still costs 1. The scores rank the two words although both are one edit away.
    FuzzyOutcome weighted = fuzzy(trie, "dominc", 1.0);
    EXPECT_EQ(weighted.edits, 1);  // the count does not depend on the weights
    ASSERT_EQ(weighted.scores.size(), 2u);
    EXPECT_DOUBLE_EQ(weighted.scores["domine"], 0.8);
    EXPECT_DOUBLE_EQ(weighted.scores["domina"], 0.0);

    // An edit is allowed while the budget is above zero; it may end below.
    FuzzyOutcome small = fuzzy(trie, "dominc", 0.1);
    // The one edit starts from 0.1: 0.1 - 0.2 = -0.1 for "domine" and 0.1 - 1.0 = -0.9 for
    // "domina". Callers must therefore not take a negative score for a miss.
    ASSERT_EQ(small.scores.size(), 2u);
    EXPECT_DOUBLE_EQ(small.scores["domine"], -0.1);
    EXPECT_DOUBLE_EQ(small.scores["domina"], -0.9);
}

TEST_F(LetterTrieTest, FuzzyLookupKeepsTheBestScoreOfAWordFoundTwice) {
    // "abb" reaches "ab" by deleting the last b at the leaf (cost weight_end)
    // and by deleting the first b inside the word (cost 1).
    Trie trie{"ab"};
    // Dropping the last b at the leaf leaves 2.0 - 0.5 = 1.5, dropping the first one inside the
    // word leaves 2.0 - 1.0 = 1.0. One record remains, with the higher score of 1.5.
    FuzzyOutcome out = fuzzy(trie, "abb", 2.0, 0, 0.5);
    EXPECT_EQ(out.edits, 1);
    ASSERT_EQ(out.scores.size(), 1u);
    EXPECT_DOUBLE_EQ(out.scores["ab"], 1.5);

    // A record the caller already holds is updated, not doubled.
    FuzzyMatchSet found;
    // The records come from new because delete_mem releases them below together with those the
    // lookup adds.
    found.insert(new FuzzyMatch(-3.0, Glib::ustring("ab")));
    found.insert(new FuzzyMatch(9.0, Glib::ustring("zz")));
    // The exact match leaves the whole budget, so the held score of -3.0 rises to 1.0. "zz" is no
    // match and keeps its 9.0; the returned count speaks only of what this call found.
    EXPECT_EQ(trie.lookup_string_fuzzy(Glib::ustring("ab"), 0, 1.0, found, 0, 1.0), 0);
    std::map<std::string, double> scores;
    for (FuzzyMatch* m : found)
        scores[m->second.raw()] = m->first;
    EXPECT_EQ(scores, (std::map<std::string, double>{{"ab", 1.0}, {"zz", 9.0}}));
    LetterTrieNode::delete_mem(&found);
}

TEST_F(LetterTrieTest, FuzzyLookupMakesNoEditBeforeTheStartThreshold) {
    Trie trie{"domus"};
    // The threshold is the first input position where an edit may happen. The wrong letter of
    // "xomus" is at position 0, so a threshold of 1 rules out the repair. In "domux" it is at
    // position 4, and a threshold of 4 still allows it.
    EXPECT_EQ(fuzzy(trie, "xomus", 1.0, 0).edits, 1);
    EXPECT_EQ(fuzzy(trie, "xomus", 1.0, 1).edits, -1);
    EXPECT_EQ(fuzzy(trie, "domux", 1.0, 4).edits, 1);
}

// A word of `min_len` to `max_len` letters drawn from `letters`.
std::string random_text(std::mt19937& rng, const std::string& letters, std::size_t min_len, std::size_t max_len) {
    std::string w;
    // The + 1 makes max_len reachable: for 1 to 6 the remainder runs from 0 to 5. The caller must
    // give max_len no smaller than min_len, or the unsigned difference wraps round.
    std::size_t len = min_len + rng() % (max_len - min_len + 1);
    for (std::size_t k = 0; k < len; ++k)
        w += letters[rng() % letters.size()];
    return w;
}

// The fuzzy lookup exactly as defined, recursively: the reference for the
// search, which runs without recursion and collects the edit count on the way.
int reference_fuzzy(const LetterTrieNode* node, const std::u32string& s, std::size_t i, double t,
                     std::map<std::string, double>& found, unsigned threshold, double weight_end) {
    const std::size_t n = s.size();
    // The query is used up at a word end: record the word with its best score and stop, so longer
    // words below are not listed. When no word ends here, the search goes on, as insertions may
    // still reach one.
    if (i >= n && node->is_leaf()) {
        std::string w = node->read_off().raw();
        auto it = found.find(w);
        if (it == found.end())
            found[w] = t;
        else
            it->second = std::max(it->second, t);
        return 0;
    }
    // The value -1 stands for "nothing found" and must survive both helpers: adding 1 to it would
    // turn a miss into an exact match, and a plain minimum would let a miss beat each hit.
    auto plus_one = [](int r) { return r == -1 ? -1 : r + 1; };
    auto smaller = [](int a, int b) { return a == -1 ? b : (b == -1 ? a : std::min(a, b)); };
    int exact = -1, deletion = -1, substitution = -1, insertion = -1, transposition = -1;
    // Following the matching letter is free and is allowed before the threshold and with no budget
    // left. The edits below are tried as well, even when this way succeeds.
    if (i < n)
        if (const LetterTrieNode* next = node->look_for_node(s[i]))
            exact = reference_fuzzy(next, s, i + 1, t, found, threshold, weight_end);
    // The budget is tested before the edit and not after it, so the last edit may push it below
    // zero.
    if (t > 0 && i >= threshold) {
        // Drops an input letter and stays at the node. At a word end the letter is a surplus
        // ending, priced with weight_end; elsewhere it costs 1.
        if (i < n)
            deletion = plus_one(reference_fuzzy(node, s, i + 1, t - (node->is_leaf() ? weight_end : 1.0), found,
                                                threshold, weight_end));
        // Substitution goes to the child and uses up an input letter, insertion goes to the child
        // and uses none. The query "domu" thus reaches "domus" by inserting s with the input
        // already at its end. The matching child is left out of substitution, as it would pay for
        // what is free.
        for (const LetterTrieNode* child : node->get_children()) {
            if (i < n && child->get_contents() != s[i])
                substitution = smaller(substitution,
                                       reference_fuzzy(child, s, i + 1,
                                                       t - LetterTrieNode::lookup_weight(child->get_contents(), s[i]),
                                                       found, threshold, weight_end));
            insertion = smaller(insertion, reference_fuzzy(child, s, i, t - 1.0, found, threshold, weight_end));
        }
        // The loop has kept the smallest count among the children, and the edit made at this node
        // is added once for each kind.
        substitution = plus_one(substitution);
        insertion = plus_one(insertion);
        // Swapped neighbours: the trie must hold the next input letter first and the current one
        // below it. For "dmous" at position 1 the search goes down by o and then m, and continues
        // behind both letters.
        if (i + 1 < n)
            if (const LetterTrieNode* first = node->look_for_node(s[i + 1]))
                if (const LetterTrieNode* second = first->look_for_node(s[i]))
                    transposition =
                        plus_one(reference_fuzzy(second, s, i + 2, t - 1.0, found, threshold, weight_end));
    }
    // The first argument is the number of values that follow. Misses of -1 are skipped, so the
    // result is the fewest edits among the ways that found a word, or -1.
    return LetterTrieNode::min_positive(5, exact, deletion, substitution, insertion, transposition);
}

TEST_F(LetterTrieTest, FuzzyLookupAgreesWithTheDefinition) {
    // Costs below 1 for some pairs make score and edit count differ, so a search that derives one
    // from the other would fail here.
    std::map<Glib::ustring, double> table{{"ce", 0.2}, {"ab", 0.7}};
    LetterTrieNode::set_weight_table(&table);
    std::mt19937 rng(11);
    const std::string letters = "abce";
    int with_matches = 0;
    for (int round = 0; round < 300; ++round) {
        Trie trie;
        int words = 3 + static_cast<int>(rng() % 25);
        for (int w = 0; w < words; ++w)
            trie.store_string(Glib::ustring(random_text(rng, letters, 1, 6)), 0);
        const std::string query = random_text(rng, letters, 1, 8);
        // Budgets of 0, 0.5, 1, 1.5 and 2, so both the case without edits and scores below zero
        // come up.
        const double budget = 0.5 * static_cast<double>(rng() % 5);
        const unsigned threshold = rng() % 3;
        const double weight_end = rng() % 2 ? 1.0 : 0.5;

        std::map<std::string, double> expected;
        // Widens byte by byte, which gives code points only because the letters are ASCII.
        std::u32string cps(query.begin(), query.end());
        int expected_edits = reference_fuzzy(&trie, cps, 0, budget, expected, threshold, weight_end);
        FuzzyOutcome got = fuzzy(trie, query, budget, threshold, weight_end);
        SCOPED_TRACE("query " + query + " budget " + std::to_string(budget));
        EXPECT_EQ(got.edits, expected_edits);
        // Compares the doubles without tolerance: the search must keep the best score of a word
        // exactly as the definition does, not just nearly.
        EXPECT_EQ(got.scores, expected);
        with_matches += expected.empty() ? 0 : 1;
    }
    // Guards the test itself: rounds where both sides find nothing agree too easily, so more than
    // 100 of the 300 must have a match.
    EXPECT_GT(with_matches, 100);
}

// Cheap edits make many paths reach the same node at the same input position;
// the search keeps the best of them and still finds what the definition finds.
TEST_F(LetterTrieTest, FuzzyLookupWithCheapEditsAgreesWithTheDefinition) {
    std::map<Glib::ustring, double> table{{"ab", 0.05}, {"bc", 0.1}};
    LetterTrieNode::set_weight_table(&table);
    std::mt19937 rng(17);
    const std::string letters = "abc";
    for (int round = 0; round < 150; ++round) {
        Trie trie;
        for (int w = 0; w < 3 + static_cast<int>(rng() % 20); ++w)
            trie.store_string(Glib::ustring(random_text(rng, letters, 1, 6)), 0);
        const std::string query = random_text(rng, letters, 1, 7);
        // Budgets from 0.25 to 1.0. With steps of 0.05 a path can make many edits, so different
        // paths meet at the same node and position with different budgets left.
        const double budget = 0.25 * static_cast<double>(1 + rng() % 4);
        std::map<std::string, double> expected;
        std::u32string cps(query.begin(), query.end());
        const int expected_edits = reference_fuzzy(&trie, cps, 0, budget, expected, 0, 0.05);
        FuzzyOutcome got = fuzzy(trie, query, budget, 0, 0.05);
        SCOPED_TRACE("query " + query + " budget " + std::to_string(budget));
        EXPECT_EQ(got.edits, expected_edits);
        EXPECT_EQ(got.scores, expected);
    }
    // A free end deletion costs what the smallest edit costs.
    Trie chain{"a", "aa", "aaa", "aaaa", "aaaaa", "aaaaaa", "aaaaaaa", "aaaaaaaa"};
    const std::u32string twelve(12, U'a');
    std::map<std::string, double> expected;
    const int expected_edits = reference_fuzzy(&chain, twelve, 0, 1.0, expected, 0, 0.05);
    // The definition runs with an end weight of 0.05 and the search with 0.0, and both must agree:
    // the search raises a free edit to the least cost. The longest word has 8 letters, so 12
    // letters take at least 4 deletions, which leaves about 0.8.
    FuzzyOutcome got = fuzzy(chain, std::string(12, 'a'), 1.0, 0, 0.0);
    EXPECT_EQ(got.edits, expected_edits);
    EXPECT_EQ(got.scores, expected);
}

// With end-of-word deletions free, every stored word on the way is a place to
// drop one more letter: unremembered, the search over a, aa, aaa, ... for 40
// letters would try every subset of positions. It finishes, with the words
// that the cheapest deletions reach.
TEST_F(LetterTrieTest, FuzzyLookupWithFreeEndDeletionsIsPolynomial) {
    Trie trie;
    for (std::size_t length = 1; length <= 30; ++length)
        trie.store_string(Glib::ustring(std::string(length, 'a')), 0);
    FuzzyOutcome got = fuzzy(trie, std::string(40, 'a'), 1.0, 0, 0.0);
    // a^m needs 40 - m deletions, each at a stored word, each costing the
    // least an edit costs (0.05); an edit needs budget left before it.
    std::map<std::string, double> expected;
    // Repeats the subtraction step by step instead of multiplying, so that the rounding is that of
    // the search. The word of 30 letters needs 10 deletions and keeps about 0.5. That of 20
    // letters needs 20, the last made with about 0.05 left. Rounding decides whether a 21st is
    // still allowed, hence "at least 11" words below.
    for (std::size_t m = 1; m <= 30; ++m) {
        double budget = 1.0;
        bool reached = true;
        for (std::size_t k = 0; k < 40 - m && reached; ++k) {
            reached = budget > 0;
            budget -= 0.05;
        }
        if (reached)
            expected[std::string(m, 'a')] = budget;
    }
    // The fewest edits belong to the longest stored word: 40 - 30 = 10.
    EXPECT_EQ(got.edits, 10);
    EXPECT_EQ(got.scores, expected);
    EXPECT_GE(expected.size(), 11u);
}

TEST_F(LetterTrieTest, FreeEditsStillEndTheSearch) {
    // Zero weights would let the search roam without spending its budget.
    std::map<Glib::ustring, double> table{{"ab", 0.0}};
    LetterTrieNode::set_weight_table(&table);
    Trie trie{"abab", "baba", "aaaa", "bbbb"};
    std::string query(10000, 'a');
    // At the least cost of 0.05 a budget of 1 lasts for about twenty edits. The stored words have
    // four letters, so the other 9996 letters of the query cannot be dropped and the search must
    // end without a result.
    FuzzyOutcome out = fuzzy(trie, query, 1.0, 0, 0.0);
    EXPECT_EQ(out.edits, -1);
    EXPECT_THAT(out.scores, IsEmpty());
    // Short queries still find their words through the cheap edits.
    EXPECT_EQ(fuzzy(trie, "abba", 1.0, 0, 0.0).edits, 1);
}

TEST_F(LetterTrieTest, FuzzySegmentVariantRestartsAtTheRootAfterADeletion) {
    Trie trie{"domus", "magna"};
    auto run = [&trie](const char* query, std::map<std::string, double>& scores) {
        FuzzyMatchSet found;
        std::stack<LetterTrieNode*> stack;
        // The call also needs a stack and the root of the trie. The stack goes in empty and must
        // be empty afterwards, whether or not the search found anything.
        int edits = trie.lookup_string_fuzzy_segment(Glib::ustring(query), 0, 1.0, found, 0, 1.0, stack, &trie);
        EXPECT_TRUE(stack.empty());
        for (FuzzyMatch* m : found)
            scores[m->second.raw()] = m->first;
        LetterTrieNode::delete_mem(&found);
        return edits;
    };
    std::map<std::string, double> scores;
    // Deleting x costs the whole budget of 1 and "magna" then matches letter by letter, so its
    // score is 0.0. "domis" below does the same with a substitution.
    EXPECT_EQ(run("xmagna", scores), 1);
    EXPECT_EQ(scores, (std::map<std::string, double>{{"magna", 0.0}}));
    scores.clear();
    EXPECT_EQ(run("domis", scores), 1);
    EXPECT_EQ(scores, (std::map<std::string, double>{{"domus", 0.0}}));
}

// ---------------------------------------------------------------------------
// Suffix marks
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, FindSuffixMarksWhereThePathThinsOut) {
    // The path "ca" is passed nine times and "cab" twice. That drop is where the mark goes, so the
    // repeated first word and the many others with "ca" are what makes the test work.
    Trie trie{"cab", "cab", "caa", "cac", "cad", "cae", "caf", "cag", "cah"};
    struct Case {
        const char* word;
        unsigned index;
        const char* marked;
    } cases[] = {
        {"cab", 0, "ca|b"},
        {"cabz", 0, "ca|b"},   // as far as the trie has the path
        {"ca", 0, "ca"},       //
        {"xcab", 1, "ca|b"},   //
        {"zcab", 0, ""},       //
    };
    for (const auto& c : cases) {
        // The result is appended and not assigned: the text already there must remain, also for
        // "zcab", whose first letter is not in the trie and which adds nothing.
        Glib::ustring out("old:");
        trie.find_suffix(Glib::ustring(c.word), c.index, out);
        EXPECT_EQ(out.raw(), std::string("old:") + c.marked) << c.word;
    }

    // Never a mark before the first character: its parent is the root.
    Trie rare{"aa", "aa", "aa", "aa", "b"};
    // The count falls from 5 at the root to 1 at b, a drop that would earn a mark deeper in the
    // trie.
    Glib::ustring out;
    rare.find_suffix(Glib::ustring("b"), 0, out);
    EXPECT_EQ(out.raw(), "b");
}

TEST_F(LetterTrieTest, FindSuffixOnReversedWordsMarksEndings) {
    Trie trie;
    // Stored backwards, shared endings become shared beginnings. Eight of the nine words pass
    // through s and then u, but only "dominus" and "annus" go on with n. The mark falls there,
    // giving "su|nimod", which reads "domin|us" once turned round.
    for (const char* w : {"domus", "dominus", "amicus", "servus", "annus", "equus", "murus", "lupus", "amor"})
        trie.store_string(revert(Glib::ustring(w)), 0);
    Glib::ustring out;
    trie.find_suffix(revert(Glib::ustring("dominus")), 0, out);
    // Reversed: "sunimod"; "s" and "u" are shared by most words.
    EXPECT_EQ(revert(out).raw(), "domin|us");
}

// Read from the end of a word in place, the suffix walk marks what it marks
// on the reversed word: Latin, other scripts, unknown letters, a long word.
TEST_F(LetterTrieTest, FindSuffixFromTheEndIsThatOfTheReversedWord) {
    Trie trie;
    // The run of 3000 s makes a stored path far longer than a usual word, and Greek and Latin
    // letters of two bytes test stepping backwards over whole letters.
    const std::vector<std::string> stored = {"domus", "dominus", "amicus", "servus", "annus", "equus", "murus",
                                             "lupus", "amor", "\xC3\xA6quus", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82",
                                             "na\xC3\xAFvus", std::string(3000, 's')};
    for (const std::string& w : stored)
        trie.store_string(revert(Glib::ustring(w)), 0);
    std::vector<std::string> words = stored;
    for (const char* w : {"", "s", "us", "xus", "dominus", "pus", "\xC3\xA6", "\xE2\x82\xACus", "domin\xC3\xAFvus"})
        words.emplace_back(w);
    // One word runs past the end of the stored path of 3000 letters. The next one leaves it after
    // 2999 letters, as its first letter a is read last.
    words.push_back(std::string(5000, 's'));
    words.push_back("a" + std::string(2999, 's'));
    for (const std::string& w : words) {
        Glib::ustring expected("old:"), found("old:");
        trie.find_suffix(revert(Glib::ustring(w)), 0, expected);
        // Takes the word as it stands, in UTF-8, and reads it from its end. The marked text comes
        // out reversed nevertheless, the same as from find_suffix, so the caller has to turn it
        // round.
        trie.find_suffix_from_end(w, found);
        EXPECT_EQ(found.raw(), expected.raw()) << w.substr(0, 40);
    }
    Glib::ustring marked;
    trie.find_suffix_from_end("dominus", marked);
    EXPECT_EQ(revert(marked).raw(), "domin|us");
}

// ---------------------------------------------------------------------------
// Compound segmentation
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, SegmentationExamples) {
    // A part before the last needs at least three letters and the last at least two, so "dom" +
    // "us" is allowed. The next two tries break one rule each: "do" is too short as a first part
    // and "s" too short as a last one.
    Trie parts{"domus", "dom", "us"};
    EXPECT_THAT(segment_sorted(parts, "domus"), ElementsAre(Parts{"domus"}, Parts{"dom", "us"}));

    Trie short_first{"domus", "do", "mus"};
    EXPECT_THAT(segment_sorted(short_first, "domus"), ElementsAre(Parts{"domus"}));

    Trie short_last{"domu", "s"};
    EXPECT_THAT(segment_sorted(short_last, "domus"), IsEmpty());

    Trie none{"abc"};
    // No segmentation is a null pointer and not an empty list. This holds for an unknown beginning
    // and for a stored word with a rest that fits nothing.
    EXPECT_EQ(none.segment_sorted(Glib::ustring("xyz"), 0), nullptr);
    EXPECT_EQ(none.segment_sorted(Glib::ustring("abcx"), 0), nullptr);
}

TEST_F(LetterTrieTest, SegmentationsComeWithLongerFirstPartsFirst) {
    Trie trie{"abcdef", "abc", "def", "abcd", "ef", "de", "f"};
    // The order comes from segment itself: the search first extends the current part and only then
    // ends it. "abc" + "de" + "f" is missing, because "de" is too short inside and "f" too short
    // at the end.
    EXPECT_THAT(to_parts(trie.segment(Glib::ustring("abcdef"), 0, &trie, 0)),
                ElementsAre(Parts{"abcdef"}, Parts{"abcd", "ef"}, Parts{"abc", "def"}));
    // Sorting by number of parts is stable.
    Trie many{"abcdefgh", "abc", "defgh", "abcdef", "gh", "def", "abcde", "fgh"};
    // The split into three parts goes last. The three splits into two parts keep the order in
    // which segment found them, with the longer first part ahead.
    EXPECT_THAT(segment_sorted(many, "abcdefgh"),
                ElementsAre(Parts{"abcdefgh"}, Parts{"abcdef", "gh"}, Parts{"abcde", "fgh"}, Parts{"abc", "defgh"},
                            Parts{"abc", "def", "gh"}));
    // From an index, and called on an inner node: segment_sorted starts at the root.
    LetterTrieNode* inner = const_cast<LetterTrieNode*>(node_at(many, "abc"));
    // The search starts at the root although it is called on the node of "abc"; starting at that
    // node, it could not match the a at index 2. The index skips "xx", which appears in no part.
    EXPECT_THAT(to_parts(inner->segment_sorted(Glib::ustring("xxabcgh"), 2)), ElementsAre(Parts{"abc", "gh"}));
    EXPECT_THAT(to_parts(inner->segment_sorted(Glib::ustring("xxabcfgh"), 2)), ElementsAre(Parts{"abc", "fgh"}));
}

// The segmentation exactly as defined, without memo or bound: the reference
// for the memoised search.
SegmentationList* reference_segment(const LetterTrieNode* node, const std::u32string& s, std::size_t i,
                                    const LetterTrieNode* root, int depth) {
    // Text is left. List a holds the segmentations that extend the current part, list b those that
    // end it here. The depth counts the letters of the current part and starts again at 0 with
    // each new one.
    if (i < s.size()) {
        SegmentationList* a = nullptr;
        if (const LetterTrieNode* child = node->look_for_node(s[i]))
            a = reference_segment(child, s, i + 1, root, depth + 1);
        SegmentationList* b = nullptr;
        // A part may end here only if a stored word ends here and it has at least three letters.
        // The next part starts at the root with the same input position, as no letter has been
        // used up.
        if (node->is_leaf() && node != root && depth > 2) {
            b = reference_segment(root, s, i, root, 0);
            // The recursion returns the parts behind this one, so this part goes to the front of
            // each list. The segmentations are thus built from the last part to the first.
            if (b)
                for (auto* seg : *b)
                    seg->insert(seg->begin(), node->read_off());
        }
        // Lists of a before those of b give the order "longer part first". The pointers to the
        // parts move into a, so only the emptied shell of b is deleted; freeing its contents too
        // would leave a with dead pointers.
        if (a && b) {
            a->insert(a->end(), b->begin(), b->end());
            delete b;
            return a;
        }
        return a ? a : b;
    }
    // The text ends here. The last part must be a stored word of at least two letters: a node
    // right below the root, a word of one letter, is refused.
    if (node->is_leaf() && node != root && node->get_parent() != root)
        return new SegmentationList{new std::vector<Glib::ustring>{node->read_off()}};
    return nullptr;
}

TEST_F(LetterTrieTest, MemoisedSegmentationAgreesWithTheDefinition) {
    std::mt19937 rng(7);
    const std::string letters = "ab";
    int complete_rounds = 0, bounded_rounds = 0;
    for (int round = 0; round < 300; ++round) {
        // A random part of all words of 2 to 5 letters over {a, b}, and a
        // text made mostly of stored words, so that it has segmentations.
        Trie trie;
        std::vector<std::string> stored;
        for (int len = 2; len <= 5; ++len)
            for (int bits = 0; bits < (1 << len); ++bits) {
                // Keeps about half of the possible words, so that rounds differ in which splits
                // exist.
                if (rng() % 2)
                    continue;
                std::string word;
                // The bits of the number choose the letters, the lowest bit first: length 3 and
                // bits 5 (binary 101) give "bab". Counting up to 2^len reaches each word of that
                // length once.
                for (int k = 0; k < len; ++k)
                    word += letters[(bits >> k) & 1];
                trie.store_string(Glib::ustring(word), 0);
                stored.push_back(word);
            }
        // With no stored word the text below could not be built: the remainder by a size of zero
        // is undefined.
        if (stored.empty())
            continue;
        std::string text;
        std::size_t target = 4 + rng() % 22;
        while (text.size() < target)
            text += stored[rng() % stored.size()];
        // In about one round of four a stray letter follows, so that some texts have few
        // segmentations or none.
        if (rng() % 4 == 0)
            text += letters[rng() % letters.size()];
        std::u32string cps(text.begin(), text.end());

        std::vector<Parts> full = to_parts(reference_segment(&trie, cps, 0, &trie, 0));
        std::vector<Parts> got = to_parts(trie.segment(Glib::ustring(text), 0, &trie, 0));
        SCOPED_TRACE("text " + text);
        // Up to the limit the search must return the full list in the same order, before any
        // sorting.
        if (full.size() <= LetterTrieNode::kMaxSegmentations) {
            complete_rounds += full.empty() ? 0 : 1;
            EXPECT_EQ(got, full);
            continue;
        }
        ++bounded_rounds;
        // Bounded: the first segmentations in order, then the first with the
        // fewest parts when it is not among them.
        ASSERT_GE(got.size(), LetterTrieNode::kMaxSegmentations);
        // Beyond the limit the head of the list must still match the definition one by one. The
        // list may be longer by one entry, the shortest segmentation added behind it.
        std::vector<Parts> head(full.begin(), full.begin() + LetterTrieNode::kMaxSegmentations);
        EXPECT_EQ(std::vector<Parts>(got.begin(), got.begin() + LetterTrieNode::kMaxSegmentations), head);
        std::vector<Parts> sorted_full = full;
        std::stable_sort(sorted_full.begin(), sorted_full.end(),
                         [](const Parts& x, const Parts& y) { return x.size() < y.size(); });
        // Sorting brings the added entry to the front. It must be the first of those with the
        // fewest parts in the full list, so cutting the list short does not lose the best answer.
        std::vector<Parts> sorted_got = segment_sorted(trie, text);
        EXPECT_EQ(sorted_got.front(), sorted_full.front());
    }
    // Both kinds of case were met.
    EXPECT_GT(complete_rounds, 20);
    // The limits make sure that the seed yields both kinds: a test without bounded rounds would
    // say nothing about the bound.
    EXPECT_GT(bounded_rounds, 5);
}

TEST_F(LetterTrieTest, LongCompoundWithCountlessSegmentationsFinishes) {
    // Every split of 3000 letters into runs of 3, 4 or 5: far too many to list.
    Trie trie{"aaa", "aaaa", "aaaaa"};
    std::string word(3000, 'a');
    SegmentationList* result = trie.segment_sorted(Glib::ustring(word), 0);
    ASSERT_NE(result, nullptr);
    // The one above the limit is the segmentation with the fewest parts, added when it is not
    // among the first ones.
    EXPECT_LE(result->size(), LetterTrieNode::kMaxSegmentations + 1);
    // The fewest parts come first: 600 parts of five letters.
    ASSERT_EQ(result->front()->size(), 600u);
    for (const auto& part : *result->front())
        EXPECT_EQ(part.raw(), "aaaaa");
    // Entries taken from a cut search must still be complete: joined together, the parts give the
    // whole word.
    for (auto* seg : *result) {
        std::string joined;
        for (const auto& part : *seg)
            joined += part.raw();
        EXPECT_EQ(joined, word);
    }
    LetterTrieNode::delete_segment_result(result);
}

// ---------------------------------------------------------------------------
// Bad input on every lookup
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, BadInputGivesNoResult) {
    Trie trie{"domus", "dom", "us", "magna", "am"};
    std::string long_word;
    for (int k = 0; k < 2000; ++k)
        long_word += "domus";
    // Two of the bad texts begin with the stored "dom" or "domus". They must give nothing even so:
    // invalid UTF-8 is refused as a whole and not used up to the bad byte.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"unknown", "zzyzx"},
        {"empty", ""},
        {"long", "x" + long_word},
        {"invalid UTF-8", "dom\xff\xfeus"},
        {"truncated UTF-8", "domus\xc3"},
        {"surrogate", "dom\xed\xa0\x80us"},
    };
    for (const auto& [what, text] : inputs) {
        SCOPED_TRACE(what);
        Glib::ustring u(text);
        EXPECT_FALSE(trie.lookup_string(u, 0));
        EXPECT_EQ(trie.lookup_string_prefix(u, 0), -1);

        FuzzyMatchSet found;
        // For the empty text, one insertion uses up the budget of 1, and the shortest stored words
        // have two letters, so none is reached.
        EXPECT_EQ(trie.lookup_string_fuzzy(u, 0, 1.0, found, 0, 1.0), -1);
        EXPECT_TRUE(found.empty());
        std::stack<LetterTrieNode*> stack;
        EXPECT_EQ(trie.lookup_string_fuzzy_segment(u, 0, 1.0, found, 0, 1.0, stack, &trie), -1);
        EXPECT_TRUE(found.empty());
        LetterTrieNode::delete_mem(&found);

        Glib::ustring marked;
        trie.find_suffix(u, 0, marked);
        EXPECT_EQ(marked.raw(), "");
        // Both ways into the segmentation must refuse the input, the one that sorts and the one
        // that is given the root by its caller.
        EXPECT_EQ(trie.segment_sorted(u, 0), nullptr);
        EXPECT_EQ(trie.segment(u, 0, &trie, 0), nullptr);
    }
    // A long word that follows stored paths all along but ends unknown.
    Glib::ustring deep(long_word + "x");
    // The text is 10,000 good letters and one unknown one, so a segmentation fails only at the
    // very end. Trying each split of "domus" anew from there would never finish in time.
    EXPECT_FALSE(trie.lookup_string(deep, 0));
    EXPECT_EQ(trie.lookup_string_prefix(deep, 0), 3);  // "dom" is a proper prefix
    FuzzyMatchSet found;
    // A budget of 2 cannot drop the thousands of letters behind the first word.
    EXPECT_EQ(trie.lookup_string_fuzzy(deep, 0, 2.0, found, 0, 1.0), -1);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(trie.segment_sorted(deep, 0), nullptr);

    // Nothing is stored from an empty or invalid text.
    int before = trie.get_num();
    // An empty string must not mark the root as a word, or the empty beginning of each text would
    // count as a match. An index equal to the length leaves nothing to store either. The unchanged
    // count shows that none of the three calls passed the root.
    trie.store_string(Glib::ustring(""), 0);
    trie.store_string(Glib::ustring("ab\xff"), 0);
    trie.store_string(Glib::ustring("domus"), 5);
    EXPECT_EQ(trie.get_num(), before);
    EXPECT_FALSE(trie.is_leaf());
    EXPECT_EQ(trie.lookup_string_prefix(Glib::ustring("domusx"), 0), 3);
}

TEST_F(LetterTrieTest, VeryLongStoredStringsAreHandledWithoutDeepRecursion) {
    Trie trie;
    std::string word(10000, 'q');
    trie.store_string(Glib::ustring(word), 0);
    EXPECT_TRUE(trie.lookup_string(Glib::ustring(word), 0));
    // The text has one letter more than the stored word, so the whole word is a proper prefix and
    // ends at 10,000.
    EXPECT_EQ(trie.lookup_string_prefix(Glib::ustring(word + "q"), 0), 10000);
    Glib::ustring marked;
    trie.find_suffix(Glib::ustring(word), 0, marked);
    // The string was stored once, so each node on its path has the same count and no mark is set.
    EXPECT_EQ(marked.raw(), word);
    std::ostringstream os;
    // Drawn while the trie holds one chain. Each node has one child and int(1 * 0.5) + 1 = 1 of
    // them is drawn, which gives the 10,000 lines checked further down.
    trie.print_tree_structure_graphviz(os, 0, -1, 0.05, 0.5);
    const std::string drawing = os.str();
    // The fuzzy search goes as deep as the stored string.
    std::mt19937 rng(3);
    // A string without long runs, unlike the q chain. It must not begin with q: the two chains
    // would then share nodes and the line count at the end would be lower.
    std::string varied;
    for (int k = 0; k < 10000; ++k)
        varied += static_cast<char>('a' + rng() % 26);
    trie.store_string(Glib::ustring(varied), 0);
    FuzzyOutcome out = fuzzy(trie, varied, 1.0);
    EXPECT_EQ(out.edits, 0);
    EXPECT_EQ(out.scores.size(), 1u);
    EXPECT_EQ(std::count(drawing.begin(), drawing.end(), '\n'), 10000);
    std::ostringstream graph;
    trie.print_all(graph, 0, -1, "g", 1.0);
    const std::string whole = graph.str();
    // Two chains of 10,000 nodes: every edge and every node, and the frame.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 2 + 20000 + 20001);
    // delete_tree in the destructor must not recurse 10,000 levels deep either.
}

// ---------------------------------------------------------------------------
// Reading off, helpers and release
// ---------------------------------------------------------------------------

TEST_F(LetterTrieTest, ReadOff) {
    Trie trie{"dom", "magna"};
    const LetterTrieNode* dom = node_at(trie, "dom");
    const LetterTrieNode* mag = node_at(trie, "mag");
    EXPECT_EQ(trie.read_off().raw(), "");
    Glib::ustring s("us");
    // Puts the path of the node in front of the text it is given: "dom" before "us". The root has
    // no letter, so reading it off gives an empty string.
    dom->read_off_intern(s);
    EXPECT_EQ(s.raw(), "domus");
    std::stack<LetterTrieNode*> stack;
    stack.push(const_cast<LetterTrieNode*>(dom));
    stack.push(const_cast<LetterTrieNode*>(mag));
    // The nodes on the stack are read off from the bottom to the top and the node itself comes
    // last: "dom", "mag", "magna".
    EXPECT_EQ(node_at(trie, "magna")->read_off_stack(stack).raw(), "dommagmagna");
    EXPECT_EQ(stack.size(), 2u);  // taken by value
}

TEST(LetterTrieHelpers, MinPositiveIgnoresMinusOne) {
    // The first argument says how many values follow. The value 0 is a true result, an exact
    // match, and beats the others; -1 is skipped and comes back only when there is nothing else.
    EXPECT_EQ(LetterTrieNode::min_positive(4, -1, 4, 2, 7), 2);
    EXPECT_EQ(LetterTrieNode::min_positive(3, -1, 0, 5), 0);
    EXPECT_EQ(LetterTrieNode::min_positive(2, -1, -1), -1);
    EXPECT_EQ(LetterTrieNode::min_positive(0), -1);
}

TEST(LetterTrieHelpers, CompareNodesOrdersByNumberOfParts) {
    std::vector<Glib::ustring> one{"a"}, two{"a", "b"};
    // The comparison is strict, and two lists of equal length are not less than each other.
    // Sorting needs that, as a comparator that is true for equal elements has undefined results.
    EXPECT_TRUE(LetterTrieNode::compare_nodes(&one, &two));
    EXPECT_FALSE(LetterTrieNode::compare_nodes(&two, &one));
    EXPECT_FALSE(LetterTrieNode::compare_nodes(&one, &one));
}

TEST(LetterTrieHelpers, HashFunctorOrdersByMappedValue) {
    LetterTrieNode a('a'), b('b');
    std::map<LetterTrieNode*, int> counts{{&a, 5}};
    // The functor works on the map it is given a pointer to: comparing a node that is not in it
    // adds an entry, as the count of 1 at the end shows.
    HashFunctor f(&counts);
    EXPECT_TRUE(f(&b, &a));  // b is entered with 0
    EXPECT_FALSE(f(&a, &b));
    EXPECT_EQ(counts.count(&b), 1u);
}

// Counts its own destruction, to watch delete_tree.
class CountingNode : public LetterTrieNode {
public:
    CountingNode(gunichar c, int* deleted) : LetterTrieNode(c), m_deleted(deleted) {}
    // Runs when the tree deletes the node through a pointer to its base class, as the base
    // destructor is virtual.
    ~CountingNode() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(LetterTrieTest, DeleteTreeDeletesEveryDescendantButTheSparedOne) {
    int deleted = 0;
    LetterTrieNode root;
    auto* a = new CountingNode('a', &deleted);
    auto* b = new CountingNode('b', &deleted);
    auto* c = new CountingNode('c', &deleted);
    auto* d = new CountingNode('d', &deleted);
    // The tree is root with a and b, c below a, and d below c. The node to be spared thus has both
    // a parent that goes and a child that goes.
    root.add_child(a, -1);
    root.add_child(b, 0);
    a->add_child(c, -1);
    c->add_child(d, -1);

    // Sparing c does not spare what is below it: d is deleted and c loses its child. Its parent a
    // is gone too, so from here on the test owns c and has to delete it.
    root.delete_tree(c);
    EXPECT_EQ(deleted, 3);  // a, b and d; c is spared but emptied
    EXPECT_TRUE(root.get_children().empty());
    EXPECT_TRUE(c->get_children().empty());
    delete c;
    EXPECT_EQ(deleted, 4);

    // The root stays usable.
    root.store_string(Glib::ustring("ab"), 0);
    EXPECT_TRUE(root.lookup_string(Glib::ustring("ab"), 0));
    // The root is a local variable and is named as the node to spare, just as the destructor of
    // Trie does it.
    root.delete_tree(&root);
    EXPECT_TRUE(root.get_children().empty());
}

// ---------------------------------------------------------------------------
// Drawings
// ---------------------------------------------------------------------------

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline at the end of the text makes no extra empty line, so the number of entries is
    // the number of lines printed.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "0x" and hexadecimal digits: a pointer as the stream writes it.
bool is_address(const std::string& s) {
    return s.size() > 2 && s.compare(0, 2, "0x") == 0 &&
           s.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

// A drawing's node name: "L", the address, "/" and the character in quotes.
bool parse_node_name(const std::string& name, std::string& character) {
    // The address contains no slash, so the first one is the separator, even when the character
    // itself is a slash.
    std::size_t slash = name.find('/');
    if (name.empty() || name[0] != 'L' || slash == std::string::npos || !is_address(name.substr(1, slash - 1)))
        return false;
    if (name.size() < slash + 3 || name[slash + 1] != '"' || name.back() != '"')
        return false;
    // Cuts out what is between the quotes: in L0x1f/"a" the slash is at 5 and the length 9, so one
    // byte from position 7 on. A letter such as é gives two bytes.
    character = name.substr(slash + 2, name.size() - slash - 3);
    return true;
}

// A quoted Graphviz ID from `pos` on, a backslash taking the next character
// literally; `pos` ends behind the closing quote.
bool read_quoted_id(const std::string& line, std::size_t& pos, std::string& id) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    id.clear();
    for (++pos; pos < line.size(); ++pos) {
        // Undoes the escaping, so the caller sees the name with its inner quotes. An escaped quote
        // must be recognised before the test for the closing one, or the name would end too early.
        if (line[pos] == '\\' && pos + 1 < line.size())
            id += line[++pos];
        else if (line[pos] == '"')
            return ++pos, true;
        else
            id += line[pos];
    }
    return false;
}

// The full names hold the address and tell nodes apart even when they carry the same character.
// The characters are there for readable expectations.
struct Edge {
    std::string parent, parent_character, weight, child, child_character;
};

// "<parent>"--"<child>"[weight=<weight>];
bool parse_edge(const std::string& line, Edge& e) {
    std::size_t pos = 0;
    if (!read_quoted_id(line, pos, e.parent) || line.compare(pos, 2, "--") != 0)
        return false;
    pos += 2;
    if (!read_quoted_id(line, pos, e.child) || line.compare(pos, 8, "[weight=") != 0)
        return false;
    std::size_t close = line.find("];", pos);
    // Nothing may follow the closing "];", so two edges on one line or trailing text are refused.
    if (close == std::string::npos || close + 2 != line.size())
        return false;
    e.weight = line.substr(pos + 8, close - pos - 8);
    return parse_node_name(e.parent, e.parent_character) && parse_node_name(e.child, e.child_character);
}

TEST_F(LetterTrieTest, GraphvizEdgesWithWeights) {
    Trie trie{"ab", "ab", "ac", "ad", "ad", "ad", "é"};
    std::ostringstream os;
    // The arguments are the current depth, the depth limit (-1 for none), the factor for the
    // counts and the share of children to draw. The factor 0.05 turns the 6 passes of "a" into 0.3
    // and the 3 of "d" into 0.15.
    trie.print_tree_structure_graphviz(os, 0, -1, 0.05, 0.5);
    std::vector<std::string> lines = lines_of(os.str());

    std::vector<std::string> drawn, parent_ids, child_ids;
    for (const auto& line : lines) {
        Edge e;
        ASSERT_TRUE(parse_edge(line, e)) << line;
        drawn.push_back(e.parent_character + "--" + e.child_character + " " + e.weight);
        parent_ids.push_back(e.parent);
        child_ids.push_back(e.child);
    }
    // Root: 2 children, int(2 * 0.5) + 1 = 2 drawn, by descending count.
    // "a": 3 children, int(1.5) + 1 = 2 drawn: d (3) and b (2), not c (1).
    ASSERT_THAT(drawn, ElementsAre("root--a 0.3", "a--d 0.15", "a--b 0.1", "root--é 0.05"));
    // Each subtree follows its edge; a node keeps one name.
    EXPECT_EQ(parent_ids[1], child_ids[0]);
    // Both children drawn under "a" name the same parent, and the edge to é names the root again;
    // without stable names Graphviz would draw separate nodes.
    EXPECT_EQ(parent_ids[2], child_ids[0]);
    EXPECT_EQ(parent_ids[3], parent_ids[0]);
    EXPECT_NE(child_ids[1], child_ids[2]);

    // Depth limit, and all children with a negative ratio.
    std::ostringstream shallow;
    trie.print_tree_structure_graphviz(shallow, 0, 0, 1.0, -1.0);
    // A limit of 0 leaves the edges from the root to "a" and "é". Without it the three below "a"
    // are added, which makes the 5 checked next.
    EXPECT_EQ(lines_of(shallow.str()).size(), 2u);
    std::ostringstream all;
    trie.print_tree_structure_graphviz(all, 0, -1, 1.0, -1.0);
    EXPECT_EQ(lines_of(all.str()).size(), 5u);

    // A quote or a backslash as the character keeps the node name one quoted ID.
    Trie quotes{"\"\\"};
    std::ostringstream quoted;
    // The tree is one chain, a quote and a backslash below it. Each of them has to be escaped in
    // the output, or parse_edge would fail on the line.
    quotes.print_tree_structure_graphviz(quoted, 0, -1, 1.0, -1.0);
    std::vector<std::string> drawn_quotes;
    for (const auto& line : lines_of(quoted.str())) {
        Edge e;
        ASSERT_TRUE(parse_edge(line, e)) << line;
        drawn_quotes.push_back(e.parent_character + "--" + e.child_character + " " + e.weight);
    }
    EXPECT_THAT(drawn_quotes, ElementsAre("root--\" 1", "\"--\\ 1"));
}

TEST_F(LetterTrieTest, FurtherDumps) {
    Trie trie{"ab", "ac"};
    std::ostringstream tree;
    trie.print_tree_structure(tree, 0, -1);
    // Characters are printed as numbers, with three spaces for each level, and the root counts as
    // 0.
    EXPECT_EQ(tree.str(), "0\n   97 parent: 0\n      98 parent: 97\n      99 parent: 97\n");

    std::ostringstream paths;
    trie.print_tree_structure_graphviz_without_weights(paths, 0, -1, "root");
    // Here a line is a whole path from the root to a word end and not a single edge. With the
    // limit of 1 below, both paths are cut at "a" and give one common line.
    EXPECT_EQ(paths.str(), "root--a--b;\nroot--a--c;\n");
    std::ostringstream cut;
    trie.print_tree_structure_graphviz_without_weights(cut, 0, 1, "root");
    EXPECT_EQ(cut.str(), "root--a;\n");

    std::ostringstream graph;
    trie.print_all(graph, 0, -1, "g", 1.0);
    std::vector<std::string> lines = lines_of(graph.str());
    // Two lines for the frame, three edges and four nodes including the root.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "graph g{");
    EXPECT_EQ(lines.back(), "}");
    // Matches l<address>--l<address>; by position: the second address starts three characters
    // after the separator is found and stops before the semicolon.
    auto is_edge = [](const std::string& line) {
        std::size_t sep = line.find("--l");
        return line.size() > 4 && line[0] == 'l' && sep != std::string::npos && line.back() == ';' &&
               is_address(line.substr(1, sep - 1)) && is_address(line.substr(sep + 3, line.size() - sep - 4));
    };
    // Takes the text between [label=" (8 characters) and "]; (3 characters), hence the 11 in the
    // length. A line of another form gives "?", which matches no expected label and so shows up in
    // the failure.
    auto node_label = [](const std::string& line) {
        std::size_t open = line.find("[label=\"");
        if (line.empty() || line[0] != 'l' || open == std::string::npos || !is_address(line.substr(1, open - 1)) ||
            line.size() < open + 11 || line.compare(line.size() - 3, 3, "\"];") != 0)
            return std::string("?");
        return line.substr(open + 8, line.size() - open - 11);
    };
    // The edges come first and the nodes after them, which the fixed line numbers here and below
    // depend on.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(is_edge(lines[k])) << lines[k];
    std::vector<std::string> labels;
    for (int k = 4; k <= 7; ++k)
        labels.push_back(node_label(lines[k]));
    EXPECT_THAT(labels, ElementsAre("root", "a", "b", "c"));

    // Half of the edges: of a's two children only the first.
    std::ostringstream half;
    // The share is applied differently from the weighted drawing, where int(2 * 0.5) + 1 would
    // draw both children. The single child of the root is still printed, so two edges remain.
    trie.print_edges(half, 0, -1, 0.5);
    EXPECT_EQ(lines_of(half.str()).size(), 2u);
}

}  // namespace
}  // namespace quillan
