#include "lm/LM.h"

#include <cmath>
#include <vector>

namespace quillan::lm {

namespace {
thread_local unsigned long long t_word_prob_calls = 0;
}  // namespace

unsigned long long wordProbCalls() { return t_word_prob_calls; }

void LM::countWordProb() { ++t_word_prob_calls; }

LogP LM::sentenceProb(const VocabIndex* sentence, TextStats& stats) const {
    std::size_t length = 0;
    while (sentence != nullptr && sentence[length] != Vocab_None)
        ++length;

    // The whole sentence, reversed, so that the context of the word at
    // position i is simply the tail starting at i + 1.
    std::vector<VocabIndex> reversed;
    reversed.reserve(length + 3);
    if (length == 0 || sentence[length - 1] != m_vocab.seIndex())
        reversed.push_back(m_vocab.seIndex());
    for (std::size_t i = length; i-- > 0;)
        reversed.push_back(sentence[i]);
    if (length == 0 || sentence[0] != m_vocab.ssIndex())
        reversed.push_back(m_vocab.ssIndex());
    reversed.push_back(Vocab_None);

    LogP total = 0;
    // The last element is the end mark; the one before it the sentence start.
    for (std::size_t i = reversed.size() - 2; i-- > 0;) {
        const VocabIndex word = reversed[i];
        if (word == m_vocab.ssIndex())
            continue;
        if (word == m_vocab.unkIndex() && !m_vocab.unkIsWord()) {
            ++stats.numOOVs;
            continue;
        }
        const LogP prob = wordProb(word, &reversed[i + 1]);
        if (std::isinf(prob) && prob < 0) {
            if (word == m_vocab.unkIndex())
                ++stats.numOOVs;
            else
                ++stats.zeroProbs;
            continue;
        }
        total += prob;
    }
    ++stats.numSentences;
    stats.numWords += static_cast<unsigned>(length);
    stats.prob += total;
    return total;
}

LogP LM::sentenceProb(const VocabIndex* sentence) const {
    TextStats stats;
    return sentenceProb(sentence, stats);
}

}  // namespace quillan::lm
