// The suffix trie of a lexicon: its word forms and lemmas, each with its code
// points reversed, so that a walk from the root reads a word's ending first.
// The tagging engine builds it at start-up and the features read it; whoever
// writes training lines for the engine's models builds the same trie the
// same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillan {

class LetterTrieNode;

class SuffixTrieWords {
public:
    // Longer words stay out of the trie, which bounds its depth.
    static constexpr std::size_t kMaxWordBytes = 20;

    // Takes a word (a form or a lemma, UTF-8) of at most kMaxWordBytes
    // bytes; longer ones are passed over.
    void add(const std::string& word);
    // The word form and the lemma of an entry. The entries of a lemma follow
    // each other in a lexicon: a lemma repeated from the entry before is
    // passed over here rather than sorted out later.
    void add_entry(const std::string& word_form, const std::string& lemma);

    // Stores every distinct word, reversed, in `trie` (from index 0) and
    // forgets the words. One pass over the sorted words: a search per letter
    // of a million words would take seconds.
    void store(LetterTrieNode& trie);

    std::size_t size() const { return m_reversed.size(); }

private:
    // A reversed word in place, so that a million of them sort without a
    // string or a pointer to follow apiece.
    struct Word {
        char text[kMaxWordBytes];
        std::uint32_t length;
    };

    std::vector<Word> m_reversed;
    std::string m_last_lemma;
};

// `word` with its code points in reverse order; "" for text that is not
// valid UTF-8 (which no trie stores).
std::string reverse_code_points(const std::string& word);

}  // namespace quillan
