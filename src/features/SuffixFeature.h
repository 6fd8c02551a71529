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

#include "features/CrfFeature.h"

namespace quillan {

class LetterTrieNode;

class SuffixFeature : public CrfFeature {
public:
    SuffixFeature();
    ~SuffixFeature() override;

    // The trie (root) is lent.
    void init(LetterTrieNode* pletter_trie_node);

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink>
    void produce(Sink& sink, const std::string& word_form);

    LetterTrieNode* m_pletter_trie_node;
};

}  // namespace quillan
