// The endings of the current word form that a trie of reversed word forms
// knows: the longest known ending, cut into segments where the trie's paths
// thin out (lect|ion|i|bus), gives suffix=<last segment> and, when shorter
// than half the word form (in bytes), the last two and the last three
// segments joined: for lectionibus suffix=bus and suffix=ibus.
//
// Training text and tagging items carry the suffix attributes only when the
// matched ending begins with an ASCII letter. Without a trie the feature
// produces nothing.
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class LetterTrieNode;

class SuffixFeature : public SinkFeature<SuffixFeature> {
public:
    SuffixFeature();
    ~SuffixFeature() override;

    // The trie (root) is lent.
    void init(LetterTrieNode* pletter_trie_node);

private:
    friend class SinkFeature<SuffixFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    LetterTrieNode* m_pletter_trie_node;
};

}  // namespace quillan
