/*
 * Loads the engine's lexicon in a single pass that also feeds the suffix trie. The filter passed
 * to load_lexicon decides for each entry whether its form is kept and, if a trie is wanted,
 * collects the form and lemma, which go into the trie after the file is read. EngineLexicon wraps
 * that load and frees both structures.
 */
#include "engine/engine_lexicon.h"

#include <stdexcept>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/lexicon_utils.h"
#include "lexicon/suffix_trie_words.h"

namespace quillan {

LexiconLoadResult load_engine_lexicon(const std::string& filename, const std::string& language, Lexicon& lexicon,
                                      LetterTrieNode* suffix_trie) {
    SuffixTrieWords trie_words;
    auto filter = [&trie_words, suffix_trie](const BaseLexicalEntry& entry, const std::string& word_form) {
        const bool possessive = (word_form.size() >= 2 && word_form.compare(word_form.size() - 2, 2, "'s") == 0) ||
                                (!word_form.empty() && word_form.back() == '\'');
        if (possessive || word_form.find(' ') != std::string::npos)
            return false;
        if (suffix_trie != nullptr)
            trie_words.add_entry(word_form, entry.get_lemma());
        return true;
    };
    const LexiconFormat format = language == "la" ? LexiconFormat::latin_tagger : LexiconFormat::generic;
    const LexiconLoadResult result = load_lexicon(filename, format, lexicon, filter);
    if (suffix_trie != nullptr)
        trie_words.store(*suffix_trie);
    return result;
}

EngineLexicon::EngineLexicon(const std::string& filename, const std::string& language) {
    bool opened = false;
    try {
        opened = load_engine_lexicon(filename, language, lexicon, &suffix_trie).opened;
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was loaded
        // so far is freed here before the exception goes on.
        delete_lexicon_entries(lexicon);
        suffix_trie.delete_tree(&suffix_trie);
        throw;
    }
    if (!opened)
        throw std::runtime_error("cannot read the lexicon " + filename);
}

EngineLexicon::~EngineLexicon() {
    delete_lexicon_entries(lexicon);
    suffix_trie.delete_tree(&suffix_trie);
}

}  // namespace quillan
