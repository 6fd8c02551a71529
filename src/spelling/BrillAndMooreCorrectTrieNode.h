// The error model of a noisy-channel spelling corrector: substring rules "the
// correct side, as it should be written, was typed as the wrong side", each
// with its natural-log probability. The reversed correct sides form this trie;
// at each node where a correct side ends, a trie of the reversed wrong sides
// of its rules (owned by the node) holds the log-probabilities. Both sides are
// reversed so that a rule is matched backwards: along the dictionary path
// towards its root, and towards the start of the input.
//
// Rule file (XML): every element child of the root is a rule, whatever its name
// or the root's; attributes "wrong" (the typed side), "correct" and "logprob"
// (natural log, a decimal number); a missing attribute reads as "".
//
//   <rules>
//     <rule correct="a" wrong="a" logprob="-0.01"/>     a letter typed as it is
//     <rule correct="a" wrong="e" logprob="-5.2"/>      a typed for e
//     <rule correct="" wrong="x" logprob="-6"/>         x typed by mistake
//     <rule correct="ab" wrong="b" logprob="-6"/>       a left out before b
//   </rules>
//
// No change is implicit: a letter typed as it should be is matched only by an
// identity rule, so a working rule set holds one for every letter. A rule
// whose wrong side is empty never matches, and a log-probability of 1.5 or
// more, minus infinity or not a number is stored but never returned.
#pragma once

#include <glibmm/ustring.h>

#include <memory>
#include <string>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "spelling/BrillAndMooreWrongTrieNode.h"
#include "spelling/rule_match.h"

namespace quillan {

class BrillAndMooreLetterTrieNode;

class BrillAndMooreCorrectTrieNode : public LetterTrieNode {
public:
    explicit BrillAndMooreCorrectTrieNode(unsigned int letter);
    // Frees the node's wrong-side trie. The owner of a whole trie calls
    // delete_tree on its root (which deletes the descendants, each freeing its
    // own wrong-side trie) and then deletes the root.
    ~BrillAndMooreCorrectTrieNode() override;

    // As the letter trie's store_string, making nodes of this kind.
    void store_string(Glib::ustring str, unsigned int current_index) override;

    // Called on the root: stores every rule of the rule file, in document
    // order. The file is parsed without entity substitution, DTD loading or
    // network access; a missing or malformed file throws the XML library's
    // exception (xmlpp::exception).
    void create_letter_trie(const std::string& filename);

    // Stores one rule below this node: the reversed correct side from code
    // point `depth` on, every node on the path counting one more rule; at the
    // node where it ends, the reversed wrong side goes into that node's
    // wrong-side trie (made on first use) with the log-probability.
    void store_string_correct(const Glib::ustring& correct_reversed, unsigned int depth,
                              const Glib::ustring& wrong_reversed, double logprob);

    // The wrong-side trie of the rules whose correct side ends here, or null.
    BrillAndMooreWrongTrieNode* get_wrong_root_node() const { return m_wrong_root.get(); }

    // Called on the root with k = m = 0: every rule whose correct side is the
    // last k letters of the dictionary path ending at `dictionary_node` (the
    // dictionary root's letter never among them) and whose wrong side is the
    // m >= 1 input letters ending at position `index`, into `matches`.
    void lookup_logprob(BrillAndMooreLetterTrieNode* dictionary_node, Glib::ustring input, int index, int k, int m,
                        RuleMatchSet& matches);
    // The same over decoded input, appending (a rule may be appended twice).
    void lookup_logprob(const LetterTrieNode* dictionary_node, const std::u32string& input, int index, int k, int m,
                        std::vector<RuleMatch>& matches) const;

private:
    std::unique_ptr<BrillAndMooreWrongTrieNode> m_wrong_root;
};

}  // namespace quillan
