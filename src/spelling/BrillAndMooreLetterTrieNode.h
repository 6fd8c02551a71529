// A dictionary trie searched for the words a possibly misspelt input could
// have been typed from, under the substring error model of
// BrillAndMooreCorrectTrieNode (a noisy-channel corrector after Brill and
// Moore).
//
// The search walks the dictionary depth first. At every node it fills a row
// of scores, one per input prefix: entry i is the best natural-log probability
// of typing the first i input letters when the node's dictionary prefix was
// meant (minus infinity: impossible). A rule ((k, m), p) that fits at input
// position i extends the row of the node k levels up at entry i - m by p. A
// word end whose score for the whole input passes the threshold is reported,
// and nothing below it is searched; a node where no rule applies, or whose
// best candidate falls below the threshold, cuts off its subtree.
#pragma once

#include <glibmm/ustring.h>
#include <log4cpp/Category.hh>

#include <string>
#include <unordered_map>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "spelling/BrillAndMooreCorrectTrieNode.h"

namespace quillan {

const std::string BRILL_AND_MOORE_LETTER_TRIE_NODE_LOGPATH = "logs/brill_and_moore_letter_trie_node.log";

class BrillAndMooreLetterTrieNode : public LetterTrieNode {
public:
    // The category "brill_and_moore_letter_trie_node", made when the library
    // loads (its file opened at the first message: setup_deferred_logger).
    // The search's per-node and per-match lines go to DEBUG.
    static log4cpp::Category& m_main_cat;

    // A dictionary root is made with letter 0.
    explicit BrillAndMooreLetterTrieNode(unsigned int letter);
    ~BrillAndMooreLetterTrieNode() override;

    // Stores `word` from code point `index` on below this node, one node per
    // code point; every node on the path counts one more word and the last is
    // marked as a word end (the root itself for the empty word). Text that is
    // not valid UTF-8 is not stored.
    void store_string(Glib::ustring word, unsigned int index) override;

    void set_parent(LetterTrieNode* parent) { m_pparent = parent; }

    // This node for n = 0, else the node n levels up; null when the path ends first.
    LetterTrieNode* get_ancestor(int n);

    // Called on the root with depth 0 and the root of the rule trie: adds to
    // `results` each dictionary word whose score for `input` is above
    // `threshold` (a natural-log probability), once, with the higher score
    // when it is already there. The records are the caller's: free them with
    // LetterTrieNode::delete_mem. Gives 0.0 when a word was reported at or
    // below the node searched, else the best score of the word ends visited
    // without being reported, else minus infinity.
    double lookup_string_fuzzy_brill_moore(const Glib::ustring& input, unsigned int depth, double threshold,
                                           BrillAndMooreCorrectTrieNode* rules, FuzzyMatchSet& results);

    // The score row of the last search that visited the node.
    const std::vector<double>& get_scores() const { return m_vec_probs; }

private:
    struct Search;
    double search(Search& search);

    std::vector<double> m_vec_probs;
};

}  // namespace quillan
