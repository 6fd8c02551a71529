/*
 * Computes log Z, the label marginals and the expected transition counts of one sequence. The
 * first attempt works with probabilities, rescaled at each position and handled in whole padded
 * rows; if a value leaves the range it can handle, the same results are computed from logarithms,
 * with many more calls to exp. The transition scores are loaded into a TransitionFactors
 * beforehand, which can then serve many sequences. Both ways share the object's work buffers, so
 * two threads must not use one object at once.
 */
#include "crf/forward_backward.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "crf/lanes.h"

namespace quillan::crf {

namespace {

// Takes the maximum out first, so the largest exponent is 0: for 1000 and 1000 it gives 1000 + log
// 2, where exp(1000) would overflow.
double log_sum_exp(const double* v, size_t n) {
    double m = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i)
        m = std::max(m, v[i]);
    // If all entries are minus infinity, the subtraction below would give NaN, so m is the answer
    // as it stands.
    if (!std::isfinite(m))
        return m;
    double s = 0.0;
    for (size_t i = 0; i < n; ++i)
        s += std::exp(v[i] - m);
    return m + std::log(s);
}

}  // namespace

void TransitionFactors::assign(const double* transitions, size_t L) {
    m_labels = L;
    m_stride = lanes::padded(L);
    m_scores.assign(transitions, transitions + L * L);
    m_max = L ? *std::max_element(m_scores.begin(), m_scores.end()) : 0.0;
    m_factors.assign(L * m_stride, 0.0);
    // The transposed copy lets the backward pass combine whole rows, as the forward pass does.
    m_factors_t.assign(L * m_stride, 0.0);
    for (size_t i = 0; i < L; ++i)
        for (size_t j = 0; j < L; ++j) {
            // Taking out the largest score keeps each factor at most 1: scores 2 and 0 become 1
            // and about 0.135. compute_scaled adds the maximum back to log Z.
            double f = std::exp(m_scores[i * L + j] - m_max);
            m_factors[i * m_stride + j] = f;
            m_factors_t[j * m_stride + i] = f;
        }
}

double ForwardBackward::compute(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                                double* transition_counts) {
    const size_t L = tf.labels();
    const size_t S = tf.stride();
    // An empty sequence has log Z 0, and its outputs are left untouched.
    if (T == 0 || L == 0)
        return 0.0;
    if (m_alpha.size() < T * S) {
        m_exp_state.resize(T * S);
        m_alpha.resize(T * S);
        m_beta.resize(T * S);
    }
    if (m_scale.size() < T)
        m_scale.resize(T);
    if (m_work.size() < S || m_pairs.size() < L * S) {
        m_work.resize(S);
        m_pairs.resize(L * S);
    }
    double log_z = 0.0;
    if (compute_scaled(tf, state, T, marginals, transition_counts, log_z))
        return log_z;
    // The failed attempt returned before touching transition_counts, so nothing is counted twice.
    return compute_log_space(tf, state, T, marginals, transition_counts);
}

bool ForwardBackward::compute_scaled(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                                     double* transition_counts, double& log_z) {
    const size_t L = tf.labels();
    const size_t S = tf.stride();
    const double* __restrict E = tf.factors();
    const double* __restrict ET = tf.factors_transposed();
    double* __restrict es = m_exp_state.data();
    double* __restrict alpha = m_alpha.data();
    double* __restrict beta = m_beta.data();
    double* __restrict scale = m_scale.data();
    double* __restrict work = m_work.data();

    // Shift each position's scores by their maximum before exponentiating; the shifts
    // go back into log Z. The entries past L are set to 0, so that the padding of
    // every row below stays 0.
    double log_shift = 0.0;
    for (size_t t = 0; t < T; ++t) {
        const double* s = state + t * S;
        double m = s[0];
        for (size_t j = 1; j < L; ++j)
            m = std::max(m, s[j]);
        if (!std::isfinite(m))
            return false;
        log_shift += m;
        double* e = es + t * S;
        const lanes::Vec shift = lanes::broadcast(m);
        for (size_t j = 0; j < S; j += lanes::kWidth)
            lanes::store(e + j, lanes::exp_nonpositive(lanes::load(s + j) - shift));
        for (size_t j = L; j < S; ++j)
            e[j] = 0.0;
    }

    // Forward, each step normalised to sum 1: alpha[t] is the combination of the rows
    // of E weighted by alpha[t - 1], times e[t].
    double log_scale = 0.0;
    for (size_t t = 0; t < T; ++t) {
        double* __restrict a = alpha + t * S;
        const double* __restrict e = es + t * S;
        if (t == 0) {
            std::copy(e, e + S, a);
        } else {
            lanes::combine_rows(alpha + (t - 1) * S, E, L, S, a);
            for (size_t j = 0; j < S; j += lanes::kWidth)
                lanes::store(a + j, lanes::load(a + j) * lanes::load(e + j));
        }
        double c = 0.0;
        for (size_t j = 0; j < L; ++j)
            c += a[j];
        // The sum is 0 when all the products underflow; the negated test also catches NaN.
        if (!(c > 0.0) || !std::isfinite(c))
            return false;
        scale[t] = c;
        const lanes::Vec inv = lanes::broadcast(1.0 / c);
        for (size_t j = 0; j < S; j += lanes::kWidth)
            lanes::store(a + j, lanes::load(a + j) * inv);
        // The product of the normalisers is Z of the shifted scores; summing logarithms keeps that
        // product in range on long sequences.
        log_scale += std::log(c);
    }

    // Each of the T - 1 transitions had the maximum taken out, so for T = 3 it comes back twice.
    log_z = log_scale + log_shift + static_cast<double>(T - 1) * tf.max_score();
    if (!std::isfinite(log_z))
        return false;

    // Backward with the same normalisers. The expected count of the pair (i, j) at
    // positions (t, t + 1) is alpha[t][i] · E[i][j] · u[j] with u = e[t + 1] · beta[t + 1]
    // / scale[t + 1]; E[i][j] is the same at every position, so the products
    // alpha[t][i] · u[j] are summed first and multiplied by E once per sequence.
    double* __restrict pairs = m_pairs.data();
    if (transition_counts)
        std::fill(pairs, pairs + L * S, 0.0);
    double* last = beta + (T - 1) * S;
    std::fill(last, last + S, 1.0);
    // Runs from T - 2 down to 0, and not at all for a single position.
    for (size_t t = T - 1; t-- > 0;) {
        const double* __restrict e = es + (t + 1) * S;
        const double* __restrict bn = beta + (t + 1) * S;
        const lanes::Vec inv = lanes::broadcast(1.0 / scale[t + 1]);
        for (size_t j = 0; j < S; j += lanes::kWidth)
            lanes::store(work + j, lanes::load(e + j) * lanes::load(bn + j) * inv);
        // Gives beta[t][i] as the sum over j of E[i][j] · u[j]; the sum runs along a row of E,
        // hence the transposed factors.
        lanes::combine_rows(work, ET, L, S, beta + t * S);
        if (transition_counts) {
            const double* __restrict a = alpha + t * S;
            for (size_t i = 0; i < L; ++i)
                lanes::add_scaled(pairs + i * S, work, a[i], S);
        }
    }
    // Added to what the caller already has, so counts can gather over several sequences.
    if (transition_counts)
        for (size_t i = 0; i < L; ++i)
            for (size_t j = 0; j < L; ++j)
                transition_counts[i * L + j] += E[i * S + j] * pairs[i * S + j];

    // Both passes used the same normalisers, so the products at a position sum to 1 without a
    // division. The padding comes out as 0 because alpha is 0 there.
    for (size_t k = 0; k < T * S; k += lanes::kWidth)
        lanes::store(marginals + k, lanes::load(alpha + k) * lanes::load(beta + k));
    return true;
}

double ForwardBackward::compute_log_space(const TransitionFactors& tf, const double* state, size_t T,
                                          double* marginals, double* transition_counts) {
    const size_t L = tf.labels();
    const size_t S = tf.stride();
    const double* trans = tf.scores();
    double* alpha = m_alpha.data();
    double* beta = m_beta.data();
    double* work = m_work.data();

    for (size_t j = 0; j < L; ++j)
        alpha[j] = state[j];
    for (size_t t = 1; t < T; ++t)
        for (size_t j = 0; j < L; ++j) {
            // Collects the scores of all paths that reach label j from a label i one position
            // earlier.
            for (size_t i = 0; i < L; ++i)
                work[i] = alpha[(t - 1) * S + i] + trans[i * L + j];
            alpha[t * S + j] = state[t * S + j] + log_sum_exp(work, L);
        }
    const double log_z = log_sum_exp(alpha + (T - 1) * S, L);

    // The final beta of 1 is 0 as a logarithm.
    std::fill(beta + (T - 1) * S, beta + T * S, 0.0);
    for (size_t t = T - 1; t-- > 0;)
        for (size_t i = 0; i < L; ++i) {
            for (size_t j = 0; j < L; ++j)
                work[j] = trans[i * L + j] + state[(t + 1) * S + j] + beta[(t + 1) * S + j];
            beta[t * S + i] = log_sum_exp(work, L);
        }

    // alpha + beta - log_z is the log probability of label j at position t. The padding is set to
    // 0 as in the scaled method, because the encoder adds whole rows.
    for (size_t t = 0; t < T; ++t)
        for (size_t j = 0; j < S; ++j)
            marginals[t * S + j] = j < L ? std::exp(alpha[t * S + j] + beta[t * S + j] - log_z) : 0.0;
    if (transition_counts)
        for (size_t t = 0; t + 1 < T; ++t)
            for (size_t i = 0; i < L; ++i)
                for (size_t j = 0; j < L; ++j)
                    transition_counts[i * L + j] += std::exp(alpha[t * S + i] + trans[i * L + j] +
                                                             state[(t + 1) * S + j] + beta[(t + 1) * S + j] - log_z);
    return log_z;
}

}  // namespace quillan::crf
