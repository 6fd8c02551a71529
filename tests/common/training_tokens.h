// An annotated sentence as the training-set creator hands it to the feature
// classes: one entry per token with its gold annotation, referring to the
// lexicon entries of its form (of its lower-cased form when the form itself
// has none), with the suffixes the suffix trie finds. The engine's tests and
// its benchmark write training lines through this, so their models see what
// the engine's own loaders give it (engine/engine_lexicon.h).
#pragma once

#include <memory>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_utils.h"
#include "util/common_utils.h"

namespace quillan::support {

// `Token` gives form, lemma, pos, gram_case, gender and number (strings).
template <class Token>
class TrainingSentenceTokens {
public:
    TrainingSentenceTokens(const std::vector<Token>& sentence, const Lexicon& lexicon, LetterTrieNode& suffix_trie) {
        for (const Token& token : sentence) {
            auto entry = std::make_unique<LexicalEntry>(token.lemma, token.form, token.pos);
            entry->set_case(token.gram_case);
            entry->set_gender(token.gender);
            entry->set_number(token.number);
            auto range = lexicon.equal_range(token.form);
            if (range.first == range.second)
                range = lexicon.equal_range(convert_lowercase(token.form));
            for (auto it = range.first; it != range.second; ++it)
                entry->push_back_referred_lexical_entry(it->second);
            tokens.push_back(entry.get());
            m_owned.push_back(std::move(entry));
        }
        extract_suffixes_from_lexical_entries(&suffix_trie, &tokens);
    }

    std::vector<LexicalEntry*> tokens;

private:
    std::vector<std::unique_ptr<LexicalEntry>> m_owned;
};

}  // namespace quillan::support
