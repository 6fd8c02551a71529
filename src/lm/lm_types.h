// Basic types of the back-off language models: word indexes, base-10
// log-probabilities and the marks that end an index sequence.
#pragma once

#include <cstdint>
#include <limits>

namespace quillan::lm {

// Index of a word in a Vocab.
using VocabIndex = std::uint32_t;

// Ends an index sequence (a sentence or a context); also the answer of
// Vocab::getIndex for a word it does not hold, unless told otherwise.
inline constexpr VocabIndex Vocab_None = std::numeric_limits<VocabIndex>::max();

// A base-10 log-probability.
using LogP = float;

// The log-probability of an event of probability zero.
inline constexpr LogP LogP_Zero = -std::numeric_limits<LogP>::infinity();

}  // namespace quillan::lm
