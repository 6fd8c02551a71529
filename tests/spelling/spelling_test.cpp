// The spelling-error rule tries and the dictionary search.
#include <libxml++/exceptions/exception.h>
#include <log4cpp/Priority.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "spelling/BrillAndMooreCorrectTrieNode.h"
#include "spelling/BrillAndMooreLetterTrieNode.h"
#include "support/test_support.h"
#include "util/common_utils.h"

namespace quillan {
namespace {

// The logarithm of probability zero. The tests use it as an invalid rule value, as a threshold
// that no score falls below, and as the result when the input cannot be searched.
constexpr double NEG_INF = -std::numeric_limits<double>::infinity();

// A trie root and everything below it, freed as the tries' owners free them.
template <typename Node>
struct Trie {
    std::unique_ptr<Node> root = std::make_unique<Node>(0);
    // The destructor body runs before root is destroyed, so delete_tree must leave the root node
    // itself to the unique_ptr.
    ~Trie() { root->delete_tree(nullptr); }
    Node* operator->() { return root.get(); }
    Node* get() { return root.get(); }
};

struct Rules : Trie<BrillAndMooreCorrectTrieNode> {
    // Both sides are stored from the last letter to the first, because a lookup starts at a
    // position and compares backwards: "do" for "da" is found at the o and the a.
    void add(const std::string& correct, const std::string& wrong, double logprob) {
        root->store_string_correct(revert(correct), 0, revert(wrong), logprob);
    }
    // A rule for every letter typed as it should be.
    void identities(const std::string& letters, double logprob) {
        // Goes byte by byte, so the letters must be ASCII; a longer character would be torn into
        // invalid pieces.
        for (char letter : letters)
            add(std::string(1, letter), std::string(1, letter), logprob);
    }
};

struct Dictionary : Trie<BrillAndMooreLetterTrieNode> {
    explicit Dictionary(const std::vector<std::string>& words) {
        for (const std::string& word : words)
            root->store_string(word, 0);
    }
    // Follows the prefix by characters, not bytes, so a two-byte letter is one step. A prefix
    // missing from the trie throws, which ends the test with a message instead of a null pointer.
    BrillAndMooreLetterTrieNode* node(const Glib::ustring& prefix) {
        LetterTrieNode* node = root.get();
        for (gunichar letter : prefix) {
            node = node->look_for_node(letter);
            if (node == nullptr)
                throw std::invalid_argument("no dictionary node for " + prefix.raw());
        }
        return static_cast<BrillAndMooreLetterTrieNode*>(node);
    }
};

// The search's results as word -> score, freeing the records.
struct Results {
    FuzzyMatchSet set;
    // The set holds pointers to match records, so a Results must live as long as its matches are
    // read.
    ~Results() { LetterTrieNode::delete_mem(&set); }
    // A word reported twice would collapse into one map entry here. Tests that care about
    // duplicates check the size of the set as well.
    std::map<std::string, double> words() const {
        std::map<std::string, double> words;
        for (const FuzzyMatch* match : set)
            words[match->second.raw()] = match->first;
        return words;
    }
};

TEST(SpellingRules, LookupFindsTheRulesThatFitAtAPlace) {
    Rules rules;
    rules.add("do", "da", -0.01);
    rules.add("ro", "da", -0.02);
    Dictionary dictionary({"erdogo", "erdo"});
    RuleMatchSet matches;
    // Position 3 is the last letter of "erda", counted from 0. The path to the node ends in "do",
    // so the rule for "ro" does not fit although its wrong side does. The key {2, 2} holds the
    // lengths of the correct and the wrong side.
    rules->lookup_logprob(dictionary.node("erdo"), "erda", 3, 0, 0, matches);
    EXPECT_EQ(matches, (RuleMatchSet{{{2, 2}, -0.01}}));
}

TEST(SpellingRules, EmptySidesAndInvalidLogProbabilities) {
    Rules rules;
    rules.add("", "t", -2.0);     // a t typed by mistake: found everywhere with k = 0
    rules.add("a", "", -1.0);     // nothing typed for a: never found
    rules.add("a", "a", -0.5);
    rules.add("a", "a", -0.1);    // the later log-probability stays
    // Values above 0, minus infinity and NaN are no usable log-probabilities. The lookup at b
    // below must find nothing, yet these four rules still count in the root's number.
    for (double invalid : {1.5, 7.0, NEG_INF, std::nan("")})
        rules.add("b", "b", invalid);
    Dictionary dictionary({"ab"});

    RuleMatchSet at_a;
    rules->lookup_logprob(dictionary.node("a"), "at", 0, 0, 0, at_a);
    EXPECT_EQ(at_a, (RuleMatchSet{{{1, 1}, -0.1}}));
    RuleMatchSet at_t;
    rules->lookup_logprob(dictionary.node("a"), "at", 1, 0, 0, at_t);
    EXPECT_EQ(at_t, (RuleMatchSet{{{0, 1}, -2.0}}));
    RuleMatchSet at_b;
    rules->lookup_logprob(dictionary.node("ab"), "ab", 1, 0, 0, at_b);
    EXPECT_TRUE(at_b.empty());
    // The empty wrong side sits on the root of a's wrong-side trie.
    const LetterTrieNode* a = rules->look_for_node('a');
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<const BrillAndMooreCorrectTrieNode*>(a)->get_wrong_root_node()->get_logprob(), -1.0);
    // Counts: every rule passes the root; "a" was given three times.
    EXPECT_EQ(rules->get_num(), 8);
    EXPECT_EQ(a->get_num(), 3);

    // A correct side longer than the dictionary path, a wrong side longer
    // than the input before the position: no match.
    Rules long_sides;
    // "xab" needs three letters where the dictionary path has two; "zab" needs three typed letters
    // where the input up to position 1 has two.
    long_sides.add("xab", "ab", -1.0);
    long_sides.add("b", "zab", -1.0);
    RuleMatchSet none;
    long_sides->lookup_logprob(dictionary.node("ab"), "ab", 1, 0, 0, none);
    EXPECT_TRUE(none.empty());
}

TEST(SpellingRules, RuleFile) {
    test::TempDir dir;
    // Element names do not matter, as <anything> shows; the attributes make the rule. The comment
    // and the loose text between elements must be skipped.
    const std::string file = dir.write(
        "rules.xml", "<rules><!-- letters -->\n"
                     "<rule correct=\"\xc3\xa6\" wrong=\"ae\" logprob=\"-3\"/>text\n"
                     "<anything correct=\"e\" wrong=\"e\" logprob=\"-0.05\"/>\n"
                     "<rule correct=\"a\" wrong=\"a\"/>\n"
                     "</rules>");
    Rules rules;
    rules->create_letter_trie(file);
    Dictionary dictionary({"\xc3\xa6", "a"});
    RuleMatchSet matches;
    rules->lookup_logprob(dictionary.node("\xc3\xa6"), "ae", 1, 0, 0, matches);
    // Lengths are in letters: one correct letter, though it takes two bytes, against two typed
    // ones.
    EXPECT_EQ(matches, (RuleMatchSet{{{1, 2}, -3.0}}));
    matches.clear();
    rules->lookup_logprob(dictionary.node("a"), "a", 0, 0, 0, matches);
    EXPECT_EQ(matches, (RuleMatchSet{{{1, 1}, 0.0}}));  // a missing logprob reads as 0

    Rules broken;
    EXPECT_THROW(broken->create_letter_trie(dir.write("broken.xml", "<rules><rule")), xmlpp::exception);
    EXPECT_THROW(broken->create_letter_trie(dir.file("absent.xml")), xmlpp::exception);

    // A rule file that declares entities is refused, naming the file.
    std::string bomb = test::entity_bomb_prolog("rules") + "<rules>";
    // Each rule refers to the deepest entity twice, so expanding even one would already need
    // gigabytes.
    for (int k = 0; k < 3000; ++k)
        bomb += "<rule correct=\"&l9;\" wrong=\"&l9;\" logprob=\"-1\"/>";
    const std::string bomb_file = dir.write("bomb.xml", bomb + "</rules>");
    Rules refused;
    // Written as try and catch because the message has to be checked as well as the type.
    try {
        refused->create_letter_trie(bomb_file);
        ADD_FAILURE() << "read";
    } catch (const xmlpp::exception& e) {
        EXPECT_NE(std::string(e.what()).find(bomb_file), std::string::npos) << e.what();
    }
}

TEST(SpellingSearch, ReportedWordIsNotSearchedBelow) {
    Rules rules;
    rules.identities("cart", -0.01);
    rules.add("", "t", -2.0);
    Dictionary dictionary({"car", "cart"});
    Results results;
    // "car" scores three matched letters and one inserted t: 3 * -0.01 - 2.0 = -2.03, above the
    // threshold of -5. The search stops there, so the better "cart" is not found. The return value
    // is 0.0 when a word was reported.
    EXPECT_EQ(dictionary->lookup_string_fuzzy_brill_moore("cart", 0, -5.0, rules.get(), results.set), 0.0);
    const auto words = results.words();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_NEAR(words.at("car"), -2.03, 1e-12);
    // The inserted t extends car's own row: entry 4 from its entry 3.
    EXPECT_NEAR(dictionary.node("car")->get_scores().at(3), -0.03, 1e-12);
    EXPECT_EQ(dictionary.node("cart")->get_scores().size(), 1u);  // never visited

    // A stricter threshold passes car by and reaches cart.
    Results strict;
    EXPECT_EQ(dictionary->lookup_string_fuzzy_brill_moore("cart", 0, -1.0, rules.get(), strict.set), 0.0);
    EXPECT_EQ(strict.words().count("car"), 0u);
    // Four matched letters at -0.01 each.
    EXPECT_NEAR(strict.words().at("cart"), -0.04, 1e-12);

    // A word end below the threshold is not reported; its score comes back.
    Dictionary car({"car"});
    Results none;
    EXPECT_NEAR(car->lookup_string_fuzzy_brill_moore("cart", 0, -1.0, rules.get(), none.set), -2.03, 1e-12);
    EXPECT_TRUE(none.set.empty());
}

TEST(SpellingSearch, TwoInputsReportAWordOnceWithTheHigherScore) {
    Rules rules;
    rules.identities("cart", -0.01);
    rules.add("r", "t", -3.0);
    Dictionary dictionary({"car"});
    Results results;
    dictionary->lookup_string_fuzzy_brill_moore("cat", 0, -10.0, rules.get(), results.set);
    // c and a match and the r was typed as t: -0.01 - 0.01 - 3.0 = -3.02.
    EXPECT_NEAR(results.words().at("car"), -3.02, 1e-12);
    dictionary->lookup_string_fuzzy_brill_moore("car", 0, -10.0, rules.get(), results.set);
    // The weaker input is searched once more to show that it does not overwrite the higher score.
    dictionary->lookup_string_fuzzy_brill_moore("cat", 0, -10.0, rules.get(), results.set);
    ASSERT_EQ(results.set.size(), 1u);
    EXPECT_NEAR(results.words().at("car"), -0.03, 1e-12);
}

TEST(SpellingSearch, ThresholdOfMinusInfinityStillCutsOffWhereNoRuleApplies) {
    Rules rules;
    rules.identities("ab", -0.01);
    Dictionary dictionary({"ab", "xyz"});
    Results results;
    // No score is below this threshold, so comparing with it cannot end the search; a row without
    // any applicable rule has to.
    dictionary->lookup_string_fuzzy_brill_moore("ab", 0, NEG_INF, rules.get(), results.set);
    EXPECT_EQ(results.words().count("ab"), 1u);
    // A visited node has one entry per input letter and one for the empty start, 2 + 1 = 3. An
    // unvisited node keeps a single entry.
    EXPECT_EQ(dictionary.node("x")->get_scores().size(), 3u);   // visited
    EXPECT_EQ(dictionary.node("xy")->get_scores().size(), 1u);  // cut off

    // No letters, or text that is not UTF-8: nothing is reported.
    for (const std::string& input : {std::string(), std::string("a\xff", 2)}) {
        Results none;
        EXPECT_EQ(dictionary->lookup_string_fuzzy_brill_moore(input, 0, NEG_INF, rules.get(), none.set), NEG_INF);
        EXPECT_TRUE(none.set.empty());
    }
}

TEST(SpellingSearch, PerMatchLinesOnlyWhenDebugIsOn) {
    Rules rules;
    rules.identities("ab", -0.5);
    Dictionary dictionary({"ab"});
    // The category is static and shared with the other tests, so its priority and appenders are
    // put back at the end.
    log4cpp::Category& category = BrillAndMooreLetterTrieNode::m_main_cat;
    log4cpp::StringQueueAppender appender("spelling-test");
    category.addAppender(appender);
    const int saved = category.getPriority();

    category.setPriority(log4cpp::Priority::INFO);
    Results quiet;
    dictionary->lookup_string_fuzzy_brill_moore("ab", 0, -5.0, rules.get(), quiet.set);
    EXPECT_TRUE(appender.getQueue().empty());

    category.setPriority(log4cpp::Priority::DEBUG);
    Results verbose;
    dictionary->lookup_string_fuzzy_brill_moore("ab", 0, -5.0, rules.get(), verbose.set);
    std::string lines;
    for (; !appender.getQueue().empty(); appender.getQueue().pop())
        lines += appender.getQueue().front();
    // Two matched letters at -0.5 each give the total of -1.
    EXPECT_NE(lines.find("matching correct :b to b logprob: -0.5 total: -1"), std::string::npos) << lines;
    EXPECT_NE(lines.find("storing in index 2: -1"), std::string::npos) << lines;
    // The index is an unsigned 64-bit number, so -1 is printed as 2^64 - 1.
    EXPECT_NE(lines.find("index 2: 18446744073709551615"), std::string::npos) << lines;  // i - m - 1 = -1

    category.setPriority(saved);
    // The appender lives on the stack and was added by reference, so it must be detached before it
    // goes out of scope.
    category.removeAppender(&appender);
}

}  // namespace
}  // namespace quillan
