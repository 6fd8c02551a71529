// Forward-backward over a linear chain with scaled (not log-space) recursions: the
// per-position label scores and the transition scores are exponentiated once, each
// forward step is renormalised, and log Z is the sum of the logs of the normalisers.
// Should a step underflow entirely (weights in the hundreds), the sequence is redone
// in log space.
#pragma once

#include <cstddef>
#include <vector>

// The hot loops of training are compiled twice, for AVX2 and for the plain
// instruction set, and the processor picks one when the program starts. The code
// multiplies and adds one value at a time in a fixed order, so both give the same
// bits. Clang cannot clone the templates these functions instantiate, so a
// clang build keeps the plain version only; so do the sanitizer builds, whose
// instrumented version picker would run before the sanitizer's runtime is set
// up (under ThreadSanitizer every program that trains crashed at start).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define QUILLAN_CRF_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUILLAN_CRF_VECTOR_CLONES
#endif

namespace quillan::crf {

// exp(transition score - max), ready for the recursions; computed once per weight
// vector and shared, read-only, by every thread.
class TransitionFactors {
public:
    // transitions: L×L scores, entry [i * L + j] for label i followed by label j.
    void assign(const double* transitions, size_t L);

    size_t labels() const { return m_labels; }
    // The length of a row of label values in the recursions: L rounded up to a
    // multiple of eight (lanes::padded).
    size_t stride() const { return m_stride; }
    const double* scores() const { return m_scores.data(); }
    // exp(score - max_score), row-major and transposed: L rows of stride() entries,
    // zero past L.
    const double* factors() const { return m_factors.data(); }
    const double* factors_transposed() const { return m_factors_t.data(); }
    double max_score() const { return m_max; }

private:
    size_t m_labels = 0;
    size_t m_stride = 0;
    double m_max = 0.0;
    std::vector<double> m_scores;
    std::vector<double> m_factors;
    std::vector<double> m_factors_t;
};

class ForwardBackward {
public:
    // For one sequence of T positions with label scores `state` (T rows of
    // tf.stride() entries, those past L ignored): writes P(y_t = j | x) to
    // marginals[t * stride + j] (0 past L) and, when transition_counts is not null,
    // adds the expected number of times label i is followed by label j to
    // transition_counts[i * L + j]. Returns log Z. Buffers grow to the longest
    // sequence seen and are then reused.
    double compute(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                   double* transition_counts);

private:
    QUILLAN_CRF_VECTOR_CLONES bool compute_scaled(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                        double* transition_counts, double& log_z);
    double compute_log_space(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                             double* transition_counts);

    std::vector<double> m_exp_state;  // T×stride
    std::vector<double> m_alpha;      // T×stride
    std::vector<double> m_beta;       // T×stride
    std::vector<double> m_scale;      // T
    std::vector<double> m_work;       // stride
    std::vector<double> m_pairs;      // L×stride
};

}  // namespace quillan::crf
