/*
 * Checks the forward-backward computation against an enumeration of the label paths, and the
 * vector exponential it relies on against std::exp. Scores go in as rows padded to the stride of
 * the transition factors, while the reference works on dense rows of L entries, so the tests copy
 * between the two layouts. Outputs are filled beforehand with values that reveal whether an entry
 * was overwritten, added to or left alone.
 */
#include "crf/forward_backward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "crf/lanes.h"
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

// Visits L^T paths, at most 11^5 = 161051 with the sizes used below, so T and L have to stay
// small.
BruteForce brute_force(const std::vector<double>& state, const std::vector<double>& trans, size_t T, size_t L) {
    BruteForce b;
    b.log_z = brute_log_z(state, trans, T, L);
    b.marginals.assign(T * L, 0.0);
    b.pairs.assign(L * L, 0.0);
    for_each_path(T, L, [&](const std::vector<uint32_t>& p) {
        // Subtracting log Z before the exponential keeps the argument at or below zero up to
        // rounding. With scores in the thousands, exp of the bare score would overflow.
        double prob = std::exp(path_score(state, trans, L, p) - b.log_z);
        for (size_t t = 0; t < T; ++t) {
            b.marginals[t * L + p[t]] += prob;
            // Position 0 has no predecessor, so the pair counts sum to T - 1, and to nothing when
            // T is 1.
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
            const size_t L = 1 + rng() % 11;  // rows of one and of two blocks of lanes
            std::vector<double> state = random_vector(rng, T * L, scale);
            std::vector<double> trans = random_vector(rng, L * L, scale);
            TransitionFactors tf;
            tf.assign(trans.data(), L);
            // Rows of stride() entries; what lies past L is ignored, and comes back 0.
            const size_t S = tf.stride();
            ASSERT_GE(S, L);
            // The huge filler would swamp the result if a lane past L entered a sum.
            std::vector<double> padded_state(T * S, 1e300);
            for (size_t t = 0; t < T; ++t)
                std::copy(state.begin() + static_cast<std::ptrdiff_t>(t * L),
                          state.begin() + static_cast<std::ptrdiff_t>((t + 1) * L), padded_state.begin() + static_cast<std::ptrdiff_t>(t * S));
            // No probability is negative, so an entry that compute leaves unwritten shows up as
            // -1.
            std::vector<double> marginals(T * S, -1.0);
            std::vector<double> pairs(L * L, 0.25);  // counts are added to what is there
            double log_z = fb.compute(tf, padded_state.data(), T, marginals.data(), pairs.data());

            BruteForce b = brute_force(state, trans, T, L);
            const double tol = 1e-9 * std::max(1.0, std::fabs(b.log_z));
            EXPECT_NEAR(log_z, b.log_z, tol) << "T=" << T << " L=" << L << " scale=" << scale;
            for (size_t t = 0; t < T; ++t) {
                double sum = 0.0;
                for (size_t j = 0; j < L; ++j) {
                    EXPECT_NEAR(marginals[t * S + j], b.marginals[t * L + j], 1e-9);
                    sum += marginals[t * S + j];
                }
                EXPECT_NEAR(sum, 1.0, 1e-9);
                for (size_t j = L; j < S; ++j)
                    EXPECT_EQ(marginals[t * S + j], 0.0);
            }
            // Unlike the marginals, the pair counts are dense L×L without padding; taking off the
            // 0.25 leaves what compute added.
            for (size_t k = 0; k < L * L; ++k)
                EXPECT_NEAR(pairs[k] - 0.25, b.pairs[k], 1e-9);
        }
    }
}

// A null pointer for the counts skips them and must leave log Z as it is.
TEST(ForwardBackward, TransitionCountsAreOptional) {
    std::mt19937 rng(3);
    const size_t T = 4, L = 3;
    std::vector<double> state = random_vector(rng, T * L, 1.0);
    std::vector<double> trans = random_vector(rng, L * L, 1.0);
    TransitionFactors tf;
    tf.assign(trans.data(), L);
    const size_t S = tf.stride();
    std::vector<double> padded_state(T * S, 0.0);
    for (size_t t = 0; t < T; ++t)
        for (size_t j = 0; j < L; ++j)
            padded_state[t * S + j] = state[t * L + j];
    std::vector<double> marginals(T * S);
    ForwardBackward fb;
    EXPECT_NEAR(fb.compute(tf, padded_state.data(), T, marginals.data(), nullptr), brute_log_z(state, trans, T, L),
                1e-12);
}

// The exponential of the recursions against the library's, over the range they
// use, with the values it must give exactly.
TEST(Lanes, ExpOfNonPositiveValuesIsWithinTwoUlpsOfTheLibrarys) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> wide(-720.0, 0.0), narrow(-1.0, 0.0);
    // Chosen edges: both zeros, a value so small that the result rounds to 1, multiples of ln 2,
    // and -707.9, just inside the range that must not give 0.
    std::vector<double> xs = {0.0, -0.0, -1e-300, -0.5 * std::log(2.0), -std::log(2.0), -1.0, -100.0, -707.9};
    for (int i = 0; i < 20000; ++i)
        xs.push_back(i % 2 ? wide(rng) : narrow(rng));
    // Each load reads a full block, so without this filling the last one would run past the end of
    // xs.
    while (xs.size() % lanes::kWidth)
        xs.push_back(-2.0);
    double worst = 0.0;
    for (size_t i = 0; i < xs.size(); i += lanes::kWidth) {
        double out[lanes::kWidth];
        lanes::store(out, lanes::exp_nonpositive(lanes::load(xs.data() + i)));
        for (size_t k = 0; k < lanes::kWidth; ++k) {
            const double x = xs[i + k];
            const double want = std::exp(x);
            // The library still gives tiny positive values down here, whereas the vector version
            // must give exactly 0, so no error in ulps is taken.
            if (x < -708.0) {
                EXPECT_EQ(out[k], 0.0) << x;
                continue;
            }
            // The distance from want to the next double above it; 2 * want + 1 merely gives a
            // direction that is upwards for any want ≥ 0.
            const double ulp = std::nextafter(want, 2.0 * want + 1.0) - want;
            worst = std::max(worst, std::fabs(out[k] - want) / ulp);
        }
    }
    EXPECT_LE(worst, 2.0);
    // The four initialisers need at least four lanes; minus infinity stands for an impossible
    // score and must give 0, not NaN.
    double special[lanes::kWidth] = {0.0, -std::numeric_limits<double>::infinity(), -709.0, -1e308};
    lanes::store(special, lanes::exp_nonpositive(lanes::load(special)));
    EXPECT_EQ(special[0], 1.0);
    EXPECT_EQ(special[1], 0.0);
    EXPECT_EQ(special[2], 0.0);
    EXPECT_EQ(special[3], 0.0);
}

}  // namespace
}  // namespace quillan::crf
