// A sentence that grows a word at a time, scored as it grows: the log10
// probability of the words so far followed by one more word and the sentence
// end costs a few look-ups, whatever the number of words before it.
//
// prob_with(w) equals LM::sentenceProb of the words pushed so far followed by
// w, bit for bit: the same terms (the same contexts, the same words left out)
// added in the same order. A choice that scores every word of a sentence
// against all the words before it is thereby linear in the sentence's length,
// not quadratic.
#pragma once

#include <cstddef>
#include <vector>

#include "lm/LM.h"
#include "lm/lm_types.h"

namespace quillan::lm {

class SentencePrefix {
public:
    // `lm` (may be null: every probability is then 0) must outlive the object.
    explicit SentencePrefix(const LM* lm = nullptr);

    // Forgets the words: an empty sentence.
    void clear();
    // Appends a word (never Vocab_None).
    void push_back(VocabIndex word);
    std::size_t size() const { return m_size; }

    // sentenceProb of the words so far followed by `last` (never Vocab_None).
    LogP prob_with(VocabIndex last) const;

private:
    // Adds the term of `word` after `context` to `total`, as sentenceProb does.
    void add_term(LogP& total, VocabIndex word, const VocabIndex* context) const;

    const LM* m_lm;
    unsigned m_context_words = 0;  // the most context the model reads
    // The words before the next one, most recent first, at most
    // m_context_words of them (the sentence start among them), then Vocab_None.
    std::vector<VocabIndex> m_context;
    LogP m_total = 0;  // the terms of the words so far
    std::size_t m_size = 0;
    mutable std::vector<VocabIndex> m_scratch;
};

}  // namespace quillan::lm
