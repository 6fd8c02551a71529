// The best label path of a linear chain, given per-position label scores and label
// transition scores (both in log space, so a path's score is a plain sum).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillan::crf {

class Viterbi {
public:
    // state: T×L scores, row t = position t; transitions: L×L, entry [i * L + j] scores
    // label i followed by label j. Writes the best path to path[0..T) and returns its
    // score. Among equal scores the lower label wins, so the result is reproducible.
    // Buffers are kept from call to call.
    double decode(const double* state, const double* transitions, size_t T, size_t L, uint32_t* path);

private:
    std::vector<double> m_best;      // T×L: best score of a path ending in (t, label)
    std::vector<uint32_t> m_back;    // T×L: the previous label on that path
};

}  // namespace quillan::crf
