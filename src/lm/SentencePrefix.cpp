#include "lm/SentencePrefix.h"

#include <algorithm>
#include <cmath>

namespace quillan::lm {

namespace {

// `context` (most recent first, ended by Vocab_None) with `word` put in front
// and cut to `most` words, into `out`.
void context_after(VocabIndex word, const std::vector<VocabIndex>& context, unsigned most,
                   std::vector<VocabIndex>& out) {
    out.clear();
    if (most > 0)
        out.push_back(word);
    for (std::size_t i = 0; out.size() < most && i < context.size() && context[i] != Vocab_None; ++i)
        out.push_back(context[i]);
    out.push_back(Vocab_None);
}

}  // namespace

SentencePrefix::SentencePrefix(const LM* lm) : m_lm(lm) {
    if (m_lm != nullptr)
        m_context_words = m_lm->contextWords();
    clear();
}

void SentencePrefix::clear() {
    m_total = 0;
    m_size = 0;
    m_context.clear();
    if (m_lm != nullptr && m_context_words > 0)
        m_context.push_back(m_lm->vocab().ssIndex());
    m_context.push_back(Vocab_None);
}

void SentencePrefix::add_term(LogP& total, VocabIndex word, const VocabIndex* context) const {
    const Vocab& vocab = m_lm->vocab();
    if (word == vocab.ssIndex())
        return;
    if (word == vocab.unkIndex() && !vocab.unkIsWord())
        return;
    const LogP prob = m_lm->wordProb(word, context);
    if (std::isinf(prob) && prob < 0)
        return;
    total += prob;
}

void SentencePrefix::push_back(VocabIndex word) {
    if (m_lm == nullptr) {
        ++m_size;
        return;
    }
    // A sentence that begins with "<s>" gets no second one: that "<s>" is
    // the context already there.
    if (!(m_size == 0 && word == m_lm->vocab().ssIndex())) {
        add_term(m_total, word, m_context.data());
        context_after(word, m_context, m_context_words, m_scratch);
        m_context.swap(m_scratch);
    }
    ++m_size;
}

LogP SentencePrefix::prob_with(VocabIndex last) const {
    if (m_lm == nullptr)
        return 0;
    const Vocab& vocab = m_lm->vocab();
    LogP total = m_total;
    add_term(total, last, m_context.data());
    if (last != vocab.seIndex()) {
        if (m_size == 0 && last == vocab.ssIndex())
            m_scratch = m_context;  // the sentence is "<s>" alone
        else
            context_after(last, m_context, m_context_words, m_scratch);
        add_term(total, vocab.seIndex(), m_scratch.data());
    }
    return total;
}

}  // namespace quillan::lm
