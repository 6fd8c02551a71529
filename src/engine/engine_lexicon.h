// The lexicon as the engine loads it, for the engine and for whatever writes
// training lines for the engine's models: a model only tags well over the
// entries and suffix trie it was trained with, so both sides load them here.
#pragma once

#include <string>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_loader.h"

namespace quillan {

// Files the entries of `filename` in `lexicon`, in the line format of
// `language` ("la": the Latin format, otherwise the generic one). Possessives
// ("...'s", "...'") and forms holding a blank are left out: no tokenised text
// holds them. With `suffix_trie`, the forms and lemmas kept are stored in it
// reversed (SuffixTrieWords).
LexiconLoadResult load_engine_lexicon(const std::string& filename, const std::string& language, Lexicon& lexicon,
                                      LetterTrieNode* suffix_trie);

// A lexicon and its suffix trie loaded by load_engine_lexicon, owned.
struct EngineLexicon {
    // Throws std::runtime_error when the file cannot be read.
    EngineLexicon(const std::string& filename, const std::string& language);
    ~EngineLexicon();
    EngineLexicon(const EngineLexicon&) = delete;
    EngineLexicon& operator=(const EngineLexicon&) = delete;

    Lexicon lexicon;
    LetterTrieNode suffix_trie;
};

}  // namespace quillan
