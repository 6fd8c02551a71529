#include "crf/viterbi.h"

namespace quillan::crf {

double Viterbi::decode(const double* state, const double* transitions, size_t T, size_t L, uint32_t* path) {
    if (T == 0 || L == 0)
        return 0.0;
    if (m_best.size() < T * L) {
        m_best.resize(T * L);
        m_back.resize(T * L);
    }
    double* best = m_best.data();
    uint32_t* back = m_back.data();

    for (size_t j = 0; j < L; ++j) {
        best[j] = state[j];
        back[j] = 0;
    }
    for (size_t t = 1; t < T; ++t) {
        const double* prev = best + (t - 1) * L;
        double* cur = best + t * L;
        uint32_t* bp = back + t * L;
        // Previous label in the outer loop: each pass reads one row of transitions.
        for (size_t j = 0; j < L; ++j) {
            cur[j] = prev[0] + transitions[j];
            bp[j] = 0;
        }
        for (size_t i = 1; i < L; ++i) {
            const double p = prev[i];
            const double* row = transitions + i * L;
            for (size_t j = 0; j < L; ++j) {
                double s = p + row[j];
                if (s > cur[j]) {
                    cur[j] = s;
                    bp[j] = static_cast<uint32_t>(i);
                }
            }
        }
        const double* st = state + t * L;
        for (size_t j = 0; j < L; ++j)
            cur[j] += st[j];
    }

    const double* last = best + (T - 1) * L;
    uint32_t y = 0;
    for (size_t j = 1; j < L; ++j)
        if (last[j] > last[y])
            y = static_cast<uint32_t>(j);
    double score = last[y];
    for (size_t t = T; t-- > 0;) {
        path[t] = y;
        y = back[t * L + y];
    }
    return score;
}

}  // namespace quillan::crf
