// A back-off n-gram model read from an ARPA file (plain or gzip).
//
// ARPA layout: optional text before a line "\data\"; then lines
// "ngram N=COUNT"; then for each order N a section "\N-grams:" whose lines are
// "LOGPROB W1 ... WN [BACKOFF]" (fields separated by white space, base-10
// logarithms); the file ends with "\end\".
//
// log10 P(w | h) is the value of the n-gram (h, w) when the model holds it;
// otherwise the back-off weight of h (0 when h has none) plus log10 P(w | h'),
// h' being h without its oldest word; a word without a unigram has
// probability zero. The history is at most order - 1 words long.
#pragma once

#include "lm/LM.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace quillan::lm {

class Ngram : public LM {
public:
    // Order 0 is taken as 1 (unigrams only), an order above 64 as 64.
    // Sections of a higher order than the model's are skipped when reading.
    Ngram(Vocab& vocab, unsigned order);

    // Reads an ARPA file; words of the file that the vocabulary lacks are added
    // to it. Gives false, with error() saying why and the model left empty,
    // when the file cannot be opened or decompressed, has no "\data\" header,
    // a malformed section header, or ends before "\end\". A malformed n-gram
    // line is skipped with a warning on standard error naming file and line.
    bool read(const std::string& filename);

    LogP wordProb(VocabIndex word, const VocabIndex* context) const override;
    unsigned contextWords() const override { return m_order - 1; }

    unsigned order() const { return m_order; }
    // Number of n-grams held of one order.
    std::size_t numNgrams(unsigned order) const;
    const std::string& error() const { return m_error; }

private:
    struct Entry {
        LogP prob = LogP_Zero;
        LogP bow = 0;
    };
    struct KeyHash {
        std::size_t operator()(const std::vector<VocabIndex>& key) const noexcept;
    };
    // Key: the words of the n-gram, oldest first.
    using Table = std::unordered_map<std::vector<VocabIndex>, Entry, KeyHash>;

    bool read_stream(std::istream& in, const std::string& filename);
    const Entry* find(const std::vector<VocabIndex>& key) const;

    unsigned m_order;
    Table m_ngrams;
    // The unigrams again, by word index (LogP_Zero where none is listed):
    // the engine's lemma choice asks for little else.
    std::vector<Entry> m_unigrams;
    std::vector<std::size_t> m_counts;  // per order, index 0 unused
    std::string m_error;
};

}  // namespace quillan::lm
