// Marks the tokens of a sentence that a stored multi-word name covers. Names
// are kept as word sequences in a syllable trie; from every token on, the
// shortest stored name that the sentence continues with marks its tokens.
#pragma once

#include <glibmm/ustring.h>

#include <set>
#include <vector>

#include "SyllableTrieNode.h"

namespace quillan {

class WordFormContainer;

class NERecognizer {
public:
    NERecognizer();
    // Frees the name trie; the marked tokens are the caller's.
    virtual ~NERecognizer();
    NERecognizer(const NERecognizer&) = delete;
    NERecognizer& operator=(const NERecognizer&) = delete;

    // Stores the blank-separated words of `name` (runs of blanks and blanks at
    // either end count as one separator). A name without words is not stored:
    // as the empty sequence it would begin every sentence and hide every name.
    void store(const Glib::ustring& name);

    // Adds to the marked set the tokens of `sentence` covered by stored names,
    // compared by word form. Token is LexicalEntry or WordFormContainer. A
    // null sentence marks nothing.
    template <typename Token>
    void tag(const std::vector<Token*>* sentence);

    // Empties the marked set.
    void reset();
    // The tokens marked since the last reset, by address.
    std::set<WordFormContainer*>* get_ne_areas();

private:
    SyllableTrieNode m_names;
    std::set<WordFormContainer*> m_marked;
};

}  // namespace quillan
