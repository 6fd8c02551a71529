#include "crf/forward_backward.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillan::crf {

namespace {

double log_sum_exp(const double* v, size_t n) {
    double m = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i)
        m = std::max(m, v[i]);
    if (!std::isfinite(m))
        return m;
    double s = 0.0;
    for (size_t i = 0; i < n; ++i)
        s += std::exp(v[i] - m);
    return m + std::log(s);
}

// Σ a[i]·b[i] with four partial sums: independent chains keep the floating-point
// units busy where the compiler does not vectorise.
inline double dot(const double* __restrict a, const double* __restrict b, size_t n) {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < n; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}

}  // namespace

void TransitionFactors::assign(const double* transitions, size_t L) {
    m_labels = L;
    m_scores.assign(transitions, transitions + L * L);
    m_max = L ? *std::max_element(m_scores.begin(), m_scores.end()) : 0.0;
    m_factors.resize(L * L);
    m_factors_t.resize(L * L);
    for (size_t i = 0; i < L; ++i)
        for (size_t j = 0; j < L; ++j) {
            double f = std::exp(m_scores[i * L + j] - m_max);
            m_factors[i * L + j] = f;
            m_factors_t[j * L + i] = f;
        }
}

double ForwardBackward::compute(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                                double* transition_counts) {
    const size_t L = tf.labels();
    if (T == 0 || L == 0)
        return 0.0;
    if (m_alpha.size() < T * L) {
        m_exp_state.resize(T * L);
        m_alpha.resize(T * L);
        m_beta.resize(T * L);
    }
    if (m_scale.size() < T)
        m_scale.resize(T);
    if (m_work.size() < L) {
        m_work.resize(L);
        m_pairs.resize(L * L);
    }
    double log_z = 0.0;
    if (compute_scaled(tf, state, T, marginals, transition_counts, log_z))
        return log_z;
    return compute_log_space(tf, state, T, marginals, transition_counts);
}

bool ForwardBackward::compute_scaled(const TransitionFactors& tf, const double* state, size_t T, double* marginals,
                                     double* transition_counts, double& log_z) {
    const size_t L = tf.labels();
    const double* E = tf.factors();
    const double* ET = tf.factors_transposed();
    double* es = m_exp_state.data();
    double* alpha = m_alpha.data();
    double* beta = m_beta.data();
    double* scale = m_scale.data();
    double* work = m_work.data();

    // Shift each position's scores by their maximum before exponentiating; the shifts
    // go back into log Z.
    double log_shift = 0.0;
    for (size_t t = 0; t < T; ++t) {
        const double* s = state + t * L;
        double m = s[0];
        for (size_t j = 1; j < L; ++j)
            m = std::max(m, s[j]);
        if (!std::isfinite(m))
            return false;
        log_shift += m;
        double* e = es + t * L;
        for (size_t j = 0; j < L; ++j)
            e[j] = std::exp(s[j] - m);
    }

    // Forward, each step normalised to sum 1.
    double log_scale = 0.0;
    for (size_t t = 0; t < T; ++t) {
        double* a = alpha + t * L;
        const double* e = es + t * L;
        if (t == 0) {
            std::copy(e, e + L, a);
        } else {
            const double* prev = alpha + (t - 1) * L;
            for (size_t j = 0; j < L; ++j)
                a[j] = dot(ET + j * L, prev, L) * e[j];
        }
        double c = 0.0;
        for (size_t j = 0; j < L; ++j)
            c += a[j];
        if (!(c > 0.0) || !std::isfinite(c))
            return false;
        scale[t] = c;
        const double inv = 1.0 / c;
        for (size_t j = 0; j < L; ++j)
            a[j] *= inv;
        log_scale += std::log(c);
    }

    log_z = log_scale + log_shift + static_cast<double>(T - 1) * tf.max_score();
    if (!std::isfinite(log_z))
        return false;

    // Backward with the same normalisers. The expected count of the pair (i, j) at
    // positions (t, t + 1) is alpha[t][i] · E[i][j] · u[j] with u = e[t + 1] · beta[t + 1]
    // / scale[t + 1]; E[i][j] is the same at every position, so the products
    // alpha[t][i] · u[j] are summed first and multiplied by E once per sequence.
    double* pairs = m_pairs.data();
    if (transition_counts)
        std::fill(pairs, pairs + L * L, 0.0);
    double* last = beta + (T - 1) * L;
    std::fill(last, last + L, 1.0);
    for (size_t t = T - 1; t-- > 0;) {
        const double* e = es + (t + 1) * L;
        const double* bn = beta + (t + 1) * L;
        const double inv = 1.0 / scale[t + 1];
        for (size_t j = 0; j < L; ++j)
            work[j] = e[j] * bn[j] * inv;
        double* b = beta + t * L;
        for (size_t i = 0; i < L; ++i)
            b[i] = dot(E + i * L, work, L);
        if (transition_counts) {
            const double* a = alpha + t * L;
            for (size_t i = 0; i < L; ++i) {
                const double p = a[i];
                double* __restrict row = pairs + i * L;
                for (size_t j = 0; j < L; ++j)
                    row[j] += p * work[j];
            }
        }
    }
    if (transition_counts)
        for (size_t k = 0; k < L * L; ++k)
            transition_counts[k] += E[k] * pairs[k];

    for (size_t k = 0; k < T * L; ++k)
        marginals[k] = alpha[k] * beta[k];
    return true;
}

double ForwardBackward::compute_log_space(const TransitionFactors& tf, const double* state, size_t T,
                                          double* marginals, double* transition_counts) {
    const size_t L = tf.labels();
    const double* trans = tf.scores();
    double* alpha = m_alpha.data();
    double* beta = m_beta.data();
    double* work = m_work.data();

    for (size_t j = 0; j < L; ++j)
        alpha[j] = state[j];
    for (size_t t = 1; t < T; ++t)
        for (size_t j = 0; j < L; ++j) {
            for (size_t i = 0; i < L; ++i)
                work[i] = alpha[(t - 1) * L + i] + trans[i * L + j];
            alpha[t * L + j] = state[t * L + j] + log_sum_exp(work, L);
        }
    const double log_z = log_sum_exp(alpha + (T - 1) * L, L);

    std::fill(beta + (T - 1) * L, beta + T * L, 0.0);
    for (size_t t = T - 1; t-- > 0;)
        for (size_t i = 0; i < L; ++i) {
            for (size_t j = 0; j < L; ++j)
                work[j] = trans[i * L + j] + state[(t + 1) * L + j] + beta[(t + 1) * L + j];
            beta[t * L + i] = log_sum_exp(work, L);
        }

    for (size_t k = 0; k < T * L; ++k)
        marginals[k] = std::exp(alpha[k] + beta[k] - log_z);
    if (transition_counts)
        for (size_t t = 0; t + 1 < T; ++t)
            for (size_t i = 0; i < L; ++i)
                for (size_t j = 0; j < L; ++j)
                    transition_counts[i * L + j] += std::exp(alpha[t * L + i] + trans[i * L + j] +
                                                             state[(t + 1) * L + j] + beta[(t + 1) * L + j] - log_z);
    return log_z;
}

}  // namespace quillan::crf
