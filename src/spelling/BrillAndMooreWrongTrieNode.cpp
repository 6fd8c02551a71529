/*
 * Stores the typed sides of rules and matches them against the input from right to left.
 * store_string_wrong puts a log-probability on the node where a reversed side ends; a lookup
 * follows the input backwards and collects every rule it passes, copying k through unchanged and
 * counting m up.
 */
#include "spelling/BrillAndMooreWrongTrieNode.h"

#include "util/common_utils.h"

namespace quillan {

BrillAndMooreWrongTrieNode::BrillAndMooreWrongTrieNode(unsigned int letter) : LetterTrieNode(letter) {}

BrillAndMooreWrongTrieNode::~BrillAndMooreWrongTrieNode() = default;

void BrillAndMooreWrongTrieNode::store_string(Glib::ustring str, unsigned int current_index) {
    std::u32string letters;
    // A root ignores a string with nothing left, while store_string_wrong accepts one and sets the
    // root's own value.
    if (!decode_code_points(str, letters) || (m_pparent == nullptr && current_index >= letters.size()))
        return;
    store_path<BrillAndMooreWrongTrieNode>(letters, current_index);
}

void BrillAndMooreWrongTrieNode::store_string_wrong(const Glib::ustring& wrong_reversed, unsigned int depth,
                                                    double logprob) {
    std::u32string letters;
    if (!decode_code_points(wrong_reversed, letters))
        return;
    store_path<BrillAndMooreWrongTrieNode>(letters, depth)->m_logprob = logprob;
}

void BrillAndMooreWrongTrieNode::lookup_logprob(Glib::ustring input, int index, int k, int m,
                                                RuleMatchSet& matches) {
    std::u32string letters;
    if (!decode_code_points(input, letters))
        return;
    std::vector<RuleMatch> found;
    lookup_logprob(letters, index, k, m, found);
    matches.insert(found.begin(), found.end());
}

void BrillAndMooreWrongTrieNode::lookup_logprob(const std::u32string& input, int index, int k, int m,
                                                std::vector<RuleMatch>& matches) const {
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= input.size())
        return;
    const LetterTrieNode* node = this;
    // Each round steps down before reading a value, so the root's is skipped and m is at least 1
    // at a match. With rules for "b" and "ab", the input "cab" and index 2, the walk appends m = 1
    // at b and m = 2 at a, then stops at c.
    for (int i = index; i >= 0; --i) {
        node = node->look_for_node(input[static_cast<std::size_t>(i)]);
        if (node == nullptr)
            return;
        ++m;
        // Every node of a wrong-side trie is made by store_path of this class.
        const double logprob = static_cast<const BrillAndMooreWrongTrieNode*>(node)->m_logprob;
        // Nodes in the middle of a longer wrong side still hold 2.0; they add nothing, but the
        // walk goes on through them.
        if (is_valid_logprob(logprob))
            matches.push_back(RuleMatch{{k, m}, logprob});
    }
}

}  // namespace quillan
