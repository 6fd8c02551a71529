// A node of a wrong-side trie of the spelling-error rules: the reversed wrong
// sides (the text as typed) of the rules that share one correct side, each end
// node carrying its rule's natural-log probability.
#pragma once

#include <glibmm/ustring.h>

#include <string>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "spelling/rule_match.h"

namespace quillan {

class BrillAndMooreWrongTrieNode : public LetterTrieNode {
public:
    // 2.0: no rule ends at a node.
    static constexpr double kNoRule = 2.0;

    explicit BrillAndMooreWrongTrieNode(unsigned int letter);
    ~BrillAndMooreWrongTrieNode() override;

    // As the letter trie's store_string, making nodes of this kind (no rule
    // ends at them).
    void store_string(Glib::ustring str, unsigned int current_index) override;

    // Stores the reversed wrong side from code point `depth` on below this
    // node: every node on the path counts one more string; the last becomes an
    // end node whose log-probability the rule's replaces. An empty remainder
    // sets this node's own log-probability (a lookup never reads a root's).
    void store_string_wrong(const Glib::ustring& wrong_reversed, unsigned int depth, double logprob);

    // Walks the input backwards from position `index`: at every node reached
    // where a rule with a valid log-probability ends, ((k, m + the letters
    // walked), log-probability) goes into `matches`.
    void lookup_logprob(Glib::ustring input, int index, int k, int m, RuleMatchSet& matches);
    // The same over decoded input, appending (a rule may be appended twice).
    void lookup_logprob(const std::u32string& input, int index, int k, int m, std::vector<RuleMatch>& matches) const;

    double get_logprob() const { return m_logprob; }

private:
    double m_logprob = kNoRule;
};

}  // namespace quillan
