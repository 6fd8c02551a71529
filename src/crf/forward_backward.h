// Forward-backward over a linear chain with scaled (not log-space) recursions: the
// per-position label scores and the transition scores are exponentiated once, each
// forward step is renormalised, and log Z is the sum of the logs of the normalisers.
// Should a step underflow entirely (weights in the hundreds), the sequence is redone
// in log space.
#pragma once

#include <cstddef>
#include <vector>

namespace quillan::crf {

// exp(transition score - max), ready for the recursions; computed once per weight
// vector and shared, read-only, by every thread.
class TransitionFactors {
public:
    // transitions: L×L scores, entry [i * L + j] for label i followed by label j.
    void assign(const double* transitions, size_t L);

    size_t labels() const { return m_labels; }
    const double* scores() const { return m_scores.data(); }
    // exp(score - max_score), row-major and transposed.
    const double* factors() const { return m_factors.data(); }
    const double* factors_transposed() const { return m_factors_t.data(); }
    double max_score() const { return m_max; }

private:
    size_t m_labels = 0;
    double m_max = 0.0;
    std::vector<double> m_scores;
    std::vector<double> m_factors;
    std::vector<double> m_factors_t;
};

class ForwardBackward {
public:
    // For one sequence of T positions with label scores `state` (T×L): writes
    // P(y_t = j | x) to marginals[t * L + j] and, when transition_counts is not null,
    // adds the expected number of times label i is followed by label j to
    // transition_counts[i * L + j]. Returns log Z. Buffers grow to the longest
    // sequence seen and are then reused.
    double compute(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                   double* transition_counts);

private:
    bool compute_scaled(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                        double* transition_counts, double& log_z);
    double compute_log_space(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                             double* transition_counts);

    std::vector<double> m_exp_state;  // T×L
    std::vector<double> m_alpha;      // T×L
    std::vector<double> m_beta;       // T×L
    std::vector<double> m_scale;      // T
    std::vector<double> m_work;       // L
    std::vector<double> m_pairs;      // L×L
};

}  // namespace quillan::crf
