#include "crf/forward_backward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "crf_test_support.h"

namespace quillan::crf {
namespace {

using test::brute_log_z;
using test::for_each_path;
using test::path_score;
using test::random_vector;

struct BruteForce {
    double log_z;
    std::vector<double> marginals;  // T×L
    std::vector<double> pairs;      // L×L, summed over positions
};

BruteForce brute_force(const std::vector<double>& state, const std::vector<double>& trans, size_t T, size_t L) {
    BruteForce b;
    b.log_z = brute_log_z(state, trans, T, L);
    b.marginals.assign(T * L, 0.0);
    b.pairs.assign(L * L, 0.0);
    for_each_path(T, L, [&](const std::vector<uint32_t>& p) {
        double prob = std::exp(path_score(state, trans, L, p) - b.log_z);
        for (size_t t = 0; t < T; ++t) {
            b.marginals[t * L + p[t]] += prob;
            if (t > 0)
                b.pairs[p[t - 1] * L + p[t]] += prob;
        }
    });
    return b;
}

// Scores of ordinary size use the scaled recursions; scores in the thousands make
// every scaled step underflow and send the sequence to the log-space path.
TEST(ForwardBackward, AgreesWithBruteForceOverAllPaths) {
    std::mt19937 rng(42);
    ForwardBackward fb;  // one object for all cases: buffers are reused across sizes
    for (double scale : {0.5, 3.0, 2000.0}) {
        for (int round = 0; round < 40; ++round) {
            const size_t T = 1 + rng() % 5;
            const size_t L = 1 + rng() % 4;
            std::vector<double> state = random_vector(rng, T * L, scale);
            std::vector<double> trans = random_vector(rng, L * L, scale);
            TransitionFactors tf;
            tf.assign(trans.data(), L);
            std::vector<double> marginals(T * L, -1.0);
            std::vector<double> pairs(L * L, 0.25);  // counts are added to what is there
            double log_z = fb.compute(tf, state.data(), T, marginals.data(), pairs.data());

            BruteForce b = brute_force(state, trans, T, L);
            const double tol = 1e-9 * std::max(1.0, std::fabs(b.log_z));
            EXPECT_NEAR(log_z, b.log_z, tol) << "T=" << T << " L=" << L << " scale=" << scale;
            for (size_t t = 0; t < T; ++t) {
                double sum = 0.0;
                for (size_t j = 0; j < L; ++j) {
                    EXPECT_NEAR(marginals[t * L + j], b.marginals[t * L + j], 1e-9);
                    sum += marginals[t * L + j];
                }
                EXPECT_NEAR(sum, 1.0, 1e-9);
            }
            for (size_t k = 0; k < L * L; ++k)
                EXPECT_NEAR(pairs[k] - 0.25, b.pairs[k], 1e-9);
        }
    }
}

TEST(ForwardBackward, TransitionCountsAreOptional) {
    std::mt19937 rng(3);
    const size_t T = 4, L = 3;
    std::vector<double> state = random_vector(rng, T * L, 1.0);
    std::vector<double> trans = random_vector(rng, L * L, 1.0);
    TransitionFactors tf;
    tf.assign(trans.data(), L);
    std::vector<double> marginals(T * L);
    ForwardBackward fb;
    EXPECT_NEAR(fb.compute(tf, state.data(), T, marginals.data(), nullptr), brute_log_z(state, trans, T, L), 1e-12);
}

}  // namespace
}  // namespace quillan::crf
