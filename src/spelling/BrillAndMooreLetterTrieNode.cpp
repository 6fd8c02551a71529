/*
 * Scores dictionary words against an input by filling one row of prefix scores per trie node. The
 * public lookup decodes the input, packs it with the rules and results into a Search, and starts
 * the recursion; each node combines the rules that fit there with rows already filled at itself or
 * its ancestors. Because the rows live in the nodes, a parent has to be scored before its
 * children, and one trie can serve only one search at a time.
 */
#include "spelling/BrillAndMooreLetterTrieNode.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "util/common_utils.h"
#include "util/logging_utils.h"

namespace quillan {

log4cpp::Category& BrillAndMooreLetterTrieNode::m_main_cat =
    setup_deferred_logger(BRILL_AND_MOORE_LETTER_TRIE_NODE_LOGPATH, "brill_and_moore_letter_trie_node");

namespace {

constexpr double kNegInf = -std::numeric_limits<double>::infinity();
// Scores are log-probabilities (at most 0); 2.0 marks a value not yet set.
constexpr double kUnset = 2.0;

// Tests for a range rather than for equality: real scores lie near or below 0, well under 1.5.
// Minus infinity counts as set, since it is a result meaning impossible.
bool is_unset(double value) { return value > 1.5; }

// The unset mark has to be replaced outright, because as the larger number 2.0 would win every
// std::max against a real score.
double keep_larger(double current, double candidate) {
    return is_unset(current) ? candidate : std::max(current, candidate);
}

std::string utf8_of(const std::u32string& letters) {
    std::string text;
    // g_unichar_to_utf8 writes at most six bytes and no terminating zero, so the returned length
    // decides how much is appended.
    char buffer[8];
    for (char32_t c : letters)
        text.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(c), buffer)));
    return text;
}

}  // namespace

// The state of one search, shared by every node it visits.
struct BrillAndMooreLetterTrieNode::Search {
    const std::u32string& input;
    double threshold;
    const BrillAndMooreCorrectTrieNode* rules;
    FuzzyMatchSet& results;
    // The records of `results` by word, so that a word is reported once.
    std::unordered_map<std::string, FuzzyMatch*> by_word;
    // The rules that fit at one position, refilled for each.
    std::vector<RuleMatch> matches;
    bool debug;

    // Different paths cannot spell the same word, but the caller's set may already hold it from an
    // earlier search. In that case the existing record is raised to the better score and no second
    // one is allocated. by_word only points at records and never frees them.
    void report(const LetterTrieNode* node, double score) {
        const Glib::ustring word = node->read_off();
        auto known = by_word.find(word.raw());
        if (known != by_word.end()) {
            known->second->first = std::max(known->second->first, score);
            return;
        }
        auto* record = new FuzzyMatch(score, word);
        results.insert(record);
        by_word.emplace(word.raw(), record);
    }
};

BrillAndMooreLetterTrieNode::BrillAndMooreLetterTrieNode(unsigned int letter)
    : LetterTrieNode(letter), m_vec_probs(1, 0.0) {}

BrillAndMooreLetterTrieNode::~BrillAndMooreLetterTrieNode() = default;

void BrillAndMooreLetterTrieNode::store_string(Glib::ustring word, unsigned int index) {
    std::u32string letters;
    if (!decode_code_points(word, letters))
        return;
    store_path<BrillAndMooreLetterTrieNode>(letters, index);
}

LetterTrieNode* BrillAndMooreLetterTrieNode::get_ancestor(int n) {
    LetterTrieNode* node = this;
    for (; n > 0 && node != nullptr; --n)
        node = node->get_parent();
    return node;
}

double BrillAndMooreLetterTrieNode::lookup_string_fuzzy_brill_moore(const Glib::ustring& input,
                                                                    unsigned int /*depth*/, double threshold,
                                                                    BrillAndMooreCorrectTrieNode* rules,
                                                                    FuzzyMatchSet& results) {
    // Decoded once: the search reads input letters by position at every node.
    std::u32string letters;
    if (!decode_code_points(input, letters))
        return kNegInf;
    Search state{letters, threshold, rules, results, {}, {}, m_main_cat.isDebugEnabled()};
    // Records already in the caller's set are indexed first, so that report can find them by word.
    for (FuzzyMatch* record : results)
        state.by_word.emplace(record->second.raw(), record);
    return search(state);
}

// Fills this node's row, then decides whether to report, cut off or descend. Every ancestor was
// visited earlier in the same search, so the rows read here belong to the current input; rows in
// subtrees that were cut off may be left from an earlier one, but nothing reads them.
double BrillAndMooreLetterTrieNode::search(Search& state) {
    const std::size_t n = state.input.size();
    // Resetting the whole row drops scores of an earlier input and gives it the n + 1 entries that
    // descendants index for this one.
    m_vec_probs.assign(n + 1, kNegInf);
    double node_value;

    if (m_pparent == nullptr) {
        // The empty dictionary prefix yields the empty input with certainty.
        m_vec_probs[0] = 0.0;
        node_value = m_is_leaf ? 0.0 : kUnset;
    } else {
        if (state.debug)
            m_main_cat.debug("parent: " + convert_to_string(static_cast<const void*>(m_pparent)));
        // Holds the best candidate over all input positions, for the cut-off below, whereas
        // best_here covers a single position. A node can thus be worth descending from even when
        // its score for the whole input is poor.
        double best_candidate = kUnset;
        for (std::size_t i = 1; i <= n; ++i) {
            state.matches.clear();
            // Entry i stands for the first i letters, so the last letter a rule may cover is at
            // position i - 1.
            if (state.rules != nullptr)
                state.rules->lookup_logprob(this, state.input, static_cast<int>(i) - 1, 0, 0, state.matches);
            if (state.matches.empty())
                continue;
            // Without debugging, duplicates and order can stay as they are, because only the
            // maximum of the candidates is kept.
            if (state.debug) {
                // The order and the once-only of the rule set, for the log.
                std::sort(state.matches.begin(), state.matches.end());
                state.matches.erase(std::unique(state.matches.begin(), state.matches.end()), state.matches.end());
            }
            double best_here = kUnset;
            for (const RuleMatch& match : state.matches) {
                const int k = match.first.first;
                const int m = match.first.second;
                const double logprob = match.second;
                // A correct side is matched only along the path: the ancestor exists.
                auto* ancestor = static_cast<BrillAndMooreLetterTrieNode*>(get_ancestor(k));
                if (ancestor == nullptr)
                    continue;
                // The lookup walks at most i letters, so i - m is never negative. With k = 0 the
                // row is this node's own, and since m is at least 1 the entry was settled in an
                // earlier round. For the word "a", the input "ax" and the rules a for a (-0.01)
                // and x for nothing (-6), entry 1 becomes 0.0 - 0.01 = -0.01 and entry 2 becomes
                // -0.01 - 6 = -6.01.
                const double read = ancestor->m_vec_probs.at(i - static_cast<std::size_t>(m));
                const double candidate = logprob + read;
                if (state.debug) {
                    std::u32string correct;
                    // Climbing meets the letters last to first, so each goes in at the front.
                    for (const LetterTrieNode* node = this; node != ancestor; node = node->get_parent())
                        correct.insert(correct.begin(), static_cast<char32_t>(node->get_contents()));
                    m_main_cat.debug("index back1: " + convert_to_string(k));
                    m_main_cat.debug("index 2: " + convert_to_string(static_cast<std::uint64_t>(
                                                       static_cast<std::int64_t>(i) - m - 1)));
                    m_main_cat.debug("node content: " + convert_to_string(ancestor->get_contents()));
                    m_main_cat.debug("probs: " + convert_list_to_string(ancestor->m_vec_probs.begin(),
                                                                        ancestor->m_vec_probs.end(), ","));
                    m_main_cat.debug("parent: " + convert_to_string(static_cast<const void*>(ancestor->get_parent())));
                    m_main_cat.debug("reading from index " + convert_to_string(i - static_cast<std::size_t>(m)) +
                                     ": " + convert_to_string(read));
                    m_main_cat.debug("matching correct :" + utf8_of(correct) + " to " +
                                     utf8_of(state.input.substr(i - static_cast<std::size_t>(m),
                                                                static_cast<std::size_t>(m))) +
                                     " logprob: " + convert_to_string(logprob) +
                                     " total: " + convert_to_string(candidate));
                }
                best_here = keep_larger(best_here, candidate);
                best_candidate = keep_larger(best_candidate, candidate);
            }
            // An unset 2.0 or a clearly positive sum fails this test and leaves the entry at minus
            // infinity.
            if (best_here <= 1e-5) {
                m_vec_probs[i] = best_here;
                if (state.debug)
                    m_main_cat.debug("storing in index " + convert_to_string(i) + ": " + convert_to_string(best_here));
            }
        }

        node_value = m_is_leaf ? m_vec_probs[n] : kUnset;
        // Reporting needs a score strictly above the threshold, while the cut-off below lets a
        // best candidate equal to it continue.
        if (m_is_leaf && node_value > state.threshold) {
            state.report(this, node_value);
            // 0.0 tells the callers that a word was reported: with scores at most 0 it wins each
            // keep_larger on the way up.
            return 0.0;
        }
        // Below a node where no rule applied, or whose best candidate is under
        // the threshold, nothing can pass: the subtree is cut off.
        if (!(best_candidate < 1.5 && best_candidate >= state.threshold))
            return is_unset(node_value) ? kNegInf : node_value;
    }

    // The children come last because their rules read this node's finished row through
    // get_ancestor.
    for (LetterTrieNode* child : m_vec_ptrie_nodes) {
        // Every node of a dictionary trie is made by store_path of this class.
        const double result = static_cast<BrillAndMooreLetterTrieNode*>(child)->search(state);
        node_value = keep_larger(node_value, result);
    }
    // The unset mark must not leave the node, or the parent would take 2.0 for the best score.
    return is_unset(node_value) ? kNegInf : node_value;
}

}  // namespace quillan
