/*
 * Finds the best label path of a chain, either whole or while its positions arrive. Both decoders
 * fill score rows and back pointers through the same step function, then follow the pointers from
 * a last label to the front. The streaming one keeps two score rows plus the back pointers of
 * pending positions: extend adds rows, settle gives out the prefix on which the surviving paths
 * agree, and finish gives out the rest. reset must come before the first extend, since it sets the
 * label count and sizes the buffers.
 */
#include "crf/viterbi.h"

#include <algorithm>

namespace quillan::crf {

// cur must not overlap prev, which is still read while cur is written. With L = 2, prev {1, 2} and
// transitions {0, 3, 1, 0}, predecessor 0 gives cur {1, 4}; predecessor 1 then offers {3, 2},
// leaving cur {3, 4} and back {1, 0} before the state scores.
void viterbi_step(const double* prev, const double* transitions, const double* state_row, size_t L, double* cur,
                  uint32_t* back) {
    // Previous label in the outer loop: each pass reads one row of transitions.
    for (size_t j = 0; j < L; ++j) {
        cur[j] = prev[0] + transitions[j];
        back[j] = 0;
    }
    for (size_t i = 1; i < L; ++i) {
        const double p = prev[i];
        const double* row = transitions + i * L;
        for (size_t j = 0; j < L; ++j) {
            double s = p + row[j];
            if (s > cur[j]) {
                cur[j] = s;
                back[j] = static_cast<uint32_t>(i);
            }
        }
    }
    // The position's own score is the same for every predecessor, so adding it last cannot change
    // the choice.
    for (size_t j = 0; j < L; ++j)
        cur[j] += state_row[j];
}

namespace {

// The label of the highest score (the lowest such label).
uint32_t best_label(const double* scores, size_t L) {
    uint32_t y = 0;
    for (size_t j = 1; j < L; ++j)
        if (scores[j] > scores[y])
            y = static_cast<uint32_t>(j);
    return y;
}

}  // namespace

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
    for (size_t t = 1; t < T; ++t)
        viterbi_step(best + (t - 1) * L, transitions, state + t * L, L, best + t * L, back + t * L);

    const double* last = best + (T - 1) * L;
    uint32_t y = best_label(last, L);
    double score = last[y];
    // At t = 0 the pointer read is the 0 stored above; the result is not used.
    for (size_t t = T; t-- > 0;) {
        path[t] = y;
        y = back[t * L + y];
    }
    return score;
}

void StreamingViterbi::reset(size_t L) {
    m_L = L;
    m_started = false;
    m_last.assign(L, 0.0);
    m_next.assign(L, 0.0);
    m_back.clear();
    m_pending = 0;
    m_seen.assign(L, 0);
}

void StreamingViterbi::extend(const double* state, const double* transitions, size_t n) {
    const size_t L = m_L;
    if (n == 0 || L == 0)
        return;
    m_back.resize((m_pending + n) * L);
    size_t t = 0;
    if (!m_started) {
        // The first position has no predecessor.
        std::copy(state, state + L, m_last.begin());
        std::fill(m_back.begin() + static_cast<std::ptrdiff_t>(m_pending * L),
                  m_back.begin() + static_cast<std::ptrdiff_t>((m_pending + 1) * L), 0u);
        m_started = true;
        ++m_pending;
        t = 1;
    }
    for (; t < n; ++t, ++m_pending) {
        viterbi_step(m_last.data(), transitions, state + t * L, L, m_next.data(), m_back.data() + m_pending * L);
        // The new row becomes the predecessor of the next step without a copy.
        m_last.swap(m_next);
    }
}

size_t StreamingViterbi::settle(std::vector<uint32_t>& labels) {
    const size_t L = m_L;
    if (m_pending == 0)
        return 0;
    // Walk back from every label of the last position; the set of labels the
    // paths pass through only shrinks. The latest position where it holds one
    // label is where every future path agrees.
    m_alive.resize(L);
    for (size_t j = 0; j < L; ++j)
        m_alive[j] = static_cast<uint32_t>(j);
    size_t row = m_pending - 1;
    while (m_alive.size() > 1) {
        if (row == 0)
            return 0;
        const uint32_t* back = m_back.data() + row * L;
        m_previous.clear();
        for (uint32_t label : m_alive) {
            const uint32_t p = back[label];
            if (!m_seen[p]) {
                m_seen[p] = 1;
                m_previous.push_back(p);
            }
        }
        // Clears just the marks set in this round, so m_seen is all zero again without a pass over
        // L entries.
        for (uint32_t p : m_previous)
            m_seen[p] = 0;
        m_alive.swap(m_previous);
        --row;
    }
    // If 5 positions are pending and the paths meet at row 2, this gives out 3 labels and keeps 2
    // rows.
    emit(row + 1, m_alive.front(), labels);
    return row + 1;
}

void StreamingViterbi::finish(std::vector<uint32_t>& labels) {
    if (m_pending == 0)
        return;
    emit(m_pending, best_label(m_last.data(), m_L), labels);
    m_started = false;
}

void StreamingViterbi::emit(size_t count, uint32_t last_label, std::vector<uint32_t>& labels) {
    const size_t L = m_L;
    m_path.resize(count);
    uint32_t y = last_label;
    for (size_t row = count; row-- > 0;) {
        m_path[row] = y;
        y = m_back[row * L + y];
    }
    labels.insert(labels.end(), m_path.begin(), m_path.end());
    // The first row kept still points to the last position given out; a later emit reads that
    // pointer but drops it.
    m_back.erase(m_back.begin(), m_back.begin() + static_cast<std::ptrdiff_t>(count * L));
    m_pending -= count;
}

}  // namespace quillan::crf
