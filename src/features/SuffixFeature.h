// The endings of the current word form that a trie of reversed word forms
// knows: the longest known ending, cut into segments where the trie's paths
// thin out (lect|ion|i|bus), gives suffix=<last segment> and, when shorter
// than half the word form (in bytes), the last two and the last three
// segments joined: for lectionibus suffix=bus and suffix=ibus.
//
// Training text and tagging items carry the suffix attributes only when the
// matched ending begins with an ASCII letter. Without a trie the feature
// produces nothing.
//
// Finding the endings of a word form (reversing it, walking the trie) costs
// thousands of instructions and most word forms of a text recur, so the
// texts found for each word form are kept (up to kRemembered forms, then
// they are all forgotten); init() forgets them (as must a caller that
// changes the trie).
#pragma once

#include <string>
#include <unordered_map>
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
    // The attribute texts of a word form, in order.
    const std::vector<std::string>& texts_of(const std::string& word_form);
    std::vector<std::string> find_texts(const std::string& word_form) const;

    static constexpr std::size_t kRemembered = std::size_t{1} << 16;

    LetterTrieNode* m_pletter_trie_node;
    std::unordered_map<std::string, std::vector<std::string>> m_remembered;
    // A form longer than this is not remembered (its texts go here).
    static constexpr std::size_t kLongestRemembered = 256;
    std::vector<std::string> m_unremembered;
};

}  // namespace quillan
