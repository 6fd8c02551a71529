// The best label path of a linear chain, given per-position label scores and label
// transition scores (both in log space, so a path's score is a plain sum).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillan::crf {

// One step of the recursion: cur[j] = max over i of (prev[i] + transitions[i * L + j])
// plus state_row[j], with back[j] the i that gave it (the lower label among equal
// scores). Both decoders below take every step through this function, so that they
// compute the same numbers.
void viterbi_step(const double* prev, const double* transitions, const double* state_row, size_t L, double* cur,
                  uint32_t* back);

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

// The best path of a chain whose positions arrive in pieces, with exactly the labels
// Viterbi::decode gives the whole chain. The label of a position is fixed as soon as
// the best paths to every label of the last position known pass through the same
// label there: whatever follows can only extend one of those paths. Only the back
// pointers of the positions not yet fixed are kept, so a chain of any length is
// decoded in memory that follows how far its paths stay apart (in text, usually a
// few tokens).
class StreamingViterbi {
public:
    // Starts a new chain over L labels (at least one).
    void reset(size_t L);
    // Appends n positions: state holds n×L scores, transitions as for Viterbi::decode.
    void extend(const double* state, const double* transitions, size_t n);
    // Appends to `labels` the labels of the positions that are now fixed, in order,
    // after those appended before; gives how many it appended.
    size_t settle(std::vector<uint32_t>& labels);
    // The chain ends: appends the labels of every position not yet fixed.
    void finish(std::vector<uint32_t>& labels);
    // Positions appended and not yet given out.
    size_t pending() const { return m_pending; }

private:
    // Gives out the labels of the first `count` pending positions, the last of them
    // labelled `last_label`.
    void emit(size_t count, uint32_t last_label, std::vector<uint32_t>& labels);

    size_t m_L = 0;
    bool m_started = false;
    std::vector<double> m_last;      // best scores at the last position
    std::vector<double> m_next;
    std::vector<uint32_t> m_back;    // back pointers of the pending positions, L per position
    size_t m_pending = 0;
    std::vector<uint32_t> m_alive;   // scratch of settle()
    std::vector<uint32_t> m_previous;
    std::vector<unsigned char> m_seen;
    std::vector<uint32_t> m_path;
};

}  // namespace quillan::crf
