// The language-model interface used to score candidate words: base-10
// log-probabilities of a word given its context, and of whole sentences.
#pragma once

#include "lm/Vocab.h"
#include "lm/lm_types.h"

namespace quillan::lm {

// Counts that sentenceProb adds to, so that a caller can see which words were
// left out of a sentence's probability.
struct TextStats {
    unsigned numSentences = 0;
    unsigned numWords = 0;   // indexes of the sentences as given (added marks not counted)
    unsigned numOOVs = 0;    // words scored as unknown and left out of the sum
    unsigned zeroProbs = 0;  // known words of probability zero, left out of the sum
    double prob = 0;         // sum of the sentence log-probabilities
};

class LM {
public:
    explicit LM(Vocab& vocab) : m_vocab(vocab) {}
    virtual ~LM() = default;
    LM(const LM&) = delete;
    LM& operator=(const LM&) = delete;

    // log10 P(word | context). The context lists the preceding words, most
    // recent first, and ends with Vocab_None. LogP_Zero when the model gives
    // the word no probability.
    virtual LogP wordProb(VocabIndex word, const VocabIndex* context) const = 0;
    // The most context words wordProb reads (the model's order less one).
    virtual unsigned contextWords() const = 0;

    // log10 probability of a sentence: the indexes up to the first Vocab_None,
    // read after the sentence start "<s>" (added unless the sentence begins
    // with it) and followed by the sentence end "</s>" (added unless it ends
    // with it). "<s>" is context only and never scored. A word mapped to
    // "<unk>" while the vocabulary does not treat "<unk>" as a word, and any
    // word of probability zero, is left out of the sum and counted in `stats`.
    LogP sentenceProb(const VocabIndex* sentence, TextStats& stats) const;
    LogP sentenceProb(const VocabIndex* sentence) const;

    const Vocab& vocab() const { return m_vocab; }

protected:
    // Counts one look-up for wordProbCalls(); every wordProb calls it.
    static void countWordProb();

    Vocab& m_vocab;
};

// The wordProb look-ups every model has made on the calling thread so far:
// what a caller counts to see the work a choice takes.
unsigned long long wordProbCalls();

}  // namespace quillan::lm
