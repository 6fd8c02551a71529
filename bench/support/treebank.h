// The Latin treebank (ldt-2.1 in the corpora folder) as benchmarks use it: its
// sentences in document order, their running text, and a tagging lexicon made
// from its annotations.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_utils.h"
#include "treebank_reader.h"

namespace quillan::bench {

using TreebankWord = corpus::TreebankWord;
using TreebankSentence = corpus::TreebankSentence;

// The corpora folder the build was configured with (QUILLAN_CORPORA_DIR).
std::string corpora_dir();
// Its treebank folder (ldt-2.1), or "" when it is absent.
std::string treebank_dir();

// Every sentence of every treebank file (files in name order), without the
// words the annotators added for elided ones, and without the sentences that
// hold nothing else (support/treebank_reader.h). Throws on a file that cannot
// be parsed or that declares entities.
std::vector<TreebankSentence> read_treebank(const std::string& dir);

// The words of the sentences joined with blanks, one sentence a line.
std::string running_text(const std::vector<TreebankSentence>& sentences);

// The treebank as the tagging engine would hold it: a lexicon with one entry
// per distinct (form, lemma, tag) reading, carrying the engine's part of
// speech, case, number and gender; a suffix trie of the reversed word forms;
// attachment scores between the prepositions and the verbs of each sentence;
// and every sentence as tokens referring to all readings of their form, with
// what the lemmatizer and the rules leave on a token (best lemma and part of
// speech, stemming suffix, rule part of speech of prepositions).
class TaggedTreebank {
public:
    explicit TaggedTreebank(const std::vector<TreebankSentence>& sentences);
    ~TaggedTreebank();
    TaggedTreebank(const TaggedTreebank&) = delete;
    TaggedTreebank& operator=(const TaggedTreebank&) = delete;

    const Lexicon& lexicon() const { return m_lexicon; }
    LetterTrieNode* suffix_trie() { return &m_trie; }
    const AttachmentMap& attachments() const { return m_attachments; }
    std::size_t reading_count() const { return m_entries.size(); }
    std::size_t token_count() const { return m_tokens.size(); }

    // The sentences as the tagger's containers and as the training writer's entries.
    std::vector<std::vector<WordFormContainer*>>& sentences() { return m_sentences; }
    std::vector<std::vector<LexicalEntry*>>& training_sentences() { return m_training; }

    // Clears what the lemmatizer left, as in an engine run without it.
    void drop_lemmatizer_output();

private:
    std::vector<std::unique_ptr<LexicalEntry>> m_entries;
    std::vector<std::unique_ptr<LexicalEntry>> m_tokens;
    std::vector<std::vector<WordFormContainer*>> m_sentences;
    std::vector<std::vector<LexicalEntry*>> m_training;
    Lexicon m_lexicon;
    LetterTrieNode m_trie;
    AttachmentMap m_attachments;
};

}  // namespace quillan::bench
