// The full-form lexicon type shared by the engine, the segmentation code, the
// features and the tools: word form -> the entries read for it.
#pragma once

#include <string>
#include <unordered_map>

namespace quillan {

class BaseLexicalEntry;

// A hash multimap, so that a lookup costs one hash and a few comparisons even
// for millions of forms. The entries of one word form must come back in the
// order they were added: add them with add_to_lexicon, never with insert/emplace.
// Nothing may rely on the iteration order over different word forms.
using Lexicon = std::unordered_multimap<std::string, BaseLexicalEntry*>;

// Adds `entry` under `word_form` after every entry already held for that form.
inline void add_to_lexicon(Lexicon& lexicon, const std::string& word_form, BaseLexicalEntry* entry) {
    auto range = lexicon.equal_range(word_form);
    if (range.first == range.second) {
        lexicon.emplace(word_form, entry);
        return;
    }
    auto last = range.first;
    for (auto it = range.first; it != range.second; ++it)
        last = it;
    lexicon.emplace_hint(last, word_form, entry);
}

}  // namespace quillan
