// The vocabulary of a language model: a two-way table between words and
// indexes. Every vocabulary holds the sentence marks "<s>" and "</s>" and the
// unknown-word token "<unk>" from the start.
#pragma once

#include "lm/lm_types.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace quillan::lm {

class Vocab {
public:
    Vocab();

    // The index of `word`, added when new.
    VocabIndex addWord(const std::string& word);

    // The index of `word`, or `unk` when the vocabulary does not hold it.
    VocabIndex getIndex(const std::string& word, VocabIndex unk = Vocab_None) const;

    // The word of an index, or "" for an index the vocabulary does not have.
    const std::string& getWord(VocabIndex index) const;

    VocabIndex unkIndex() const { return m_unk; }
    VocabIndex ssIndex() const { return m_sentence_start; }
    VocabIndex seIndex() const { return m_sentence_end; }

    // Whether "<unk>" is scored as an ordinary word (an open-vocabulary
    // model). When false, words mapped to "<unk>" count as out-of-vocabulary
    // and are left out of sentence probabilities. Off by default.
    bool& unkIsWord() { return m_unk_is_word; }
    bool unkIsWord() const { return m_unk_is_word; }

    std::size_t numWords() const { return m_words.size(); }

    // Adds the words of a vocabulary file (plain or gzip): the first
    // white-space separated field of every non-blank line. Gives false when the
    // file cannot be read; error() then says why and nothing was added.
    bool read(const std::string& filename);

    const std::string& error() const { return m_error; }

private:
    std::vector<std::string> m_words;
    std::unordered_map<std::string, VocabIndex> m_index;
    VocabIndex m_unk;
    VocabIndex m_sentence_start;
    VocabIndex m_sentence_end;
    bool m_unk_is_word = false;
    std::string m_error;
};

}  // namespace quillan::lm
