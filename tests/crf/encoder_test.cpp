/*
 * Holds the training objective and its gradient against slower, independent computations. A helper
 * rebuilds the loss from the encoder's own feature index by walking over the label paths, which is
 * affordable just for small data; the gradient is then compared with differences of the objective
 * at shifted weights. A larger data set serves to compare encoders that differ in their thread
 * count. The generators have fixed seeds, so a failing case can be run again.
 */
#include "crf/encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "crf_test_support.h"

namespace quillan::crf {
namespace {

using test::brute_log_z;
using test::path_score;
using test::random_data;
using test::random_vector;

// The objective computed the slow way: the state scores from the features, log Z over
// every label path.
double brute_objective(const DataSet& data, const Encoder& enc, const std::vector<double>& w, double c2) {
    const size_t L = enc.num_labels();
    const size_t F = enc.num_state_features();
    // The weights of the F state features come first and the transitions after them, so the tail
    // from F on is the L×L matrix that the path functions take.
    std::vector<double> trans(w.begin() + static_cast<std::ptrdiff_t>(F), w.end());
    double loss = 0.0;
    for (size_t s = 0; s < data.num_sequences(); ++s) {
        const size_t first = data.sequence_begin(s);
        const size_t T = data.sequence_begin(s + 1) - first;
        std::vector<double> state(T * L, 0.0);
        std::vector<uint32_t> gold(T);
        for (size_t t = 0; t < T; ++t) {
            gold[t] = data.item_label(first + t);
            for (size_t k = data.item_begin(first + t); k < data.item_begin(first + t + 1); ++k) {
                // The features of attribute a are the indices from feature_begin[a] up to
                // feature_begin[a + 1]; each adds weight times value to the cell of its label at
                // position t.
                uint32_t a = data.occurrence_attribute(k);
                for (uint32_t f = enc.feature_begin()[a]; f < enc.feature_begin()[a + 1]; ++f)
                    state[t * L + enc.feature_label()[f]] += w[f] * data.occurrence_value(k);
            }
        }
        // The gold path is one of those summed in log Z, so apart from rounding no sequence adds a
        // negative loss.
        loss += brute_log_z(state, trans, T, L) - path_score(state, trans, L, gold);
    }
    // The penalty runs over the whole vector, transitions included.
    for (double x : w)
        loss += c2 * x * x;
    return loss;
}

TEST(Encoder, FeaturesAreTheAttributeLabelPairsOfTheData) {
    DataSet data;
    data.append({"A", "B", "A"}, {{{"x"}, {"y"}}, {{"x"}}, {{"z"}}});
    Encoder enc(data, 1);
    // x seen with A and B, y with A, z with A; 2 labels → 4 transitions.
    EXPECT_EQ(enc.feature_begin(), (std::vector<uint32_t>{0, 2, 3, 4}));
    EXPECT_EQ(enc.feature_label(), (std::vector<uint32_t>{0, 1, 0, 0}));
    EXPECT_EQ(enc.num_weights(), 4u + 4u);
}

TEST(Encoder, ObjectiveAndGradientAgreeWithBruteForceAndFiniteDifferences) {
    std::mt19937 rng(5);
    for (bool values : {false, true}) {
        for (double c2 : {0.0, 0.7}) {
            DataSet data = random_data(rng, 6, 4, 3, 7, values);
            Encoder enc(data, 2);
            const size_t n = enc.num_weights();
            std::vector<double> w = random_vector(rng, n, 0.8);
            std::vector<double> g(n);
            double f = enc.evaluate(w.data(), g.data(), c2);
            EXPECT_NEAR(f, brute_objective(data, enc, w, c2), 1e-9 * std::max(1.0, std::fabs(f)));

            // Central differences: the error shrinks with h squared, while a much smaller h would
            // lose the digits in the subtraction of two nearly equal objectives.
            const double h = 1e-5;
            std::vector<double> scratch(n);
            for (size_t i = 0; i < n; ++i) {
                std::vector<double> wp = w, wm = w;
                wp[i] += h;
                wm[i] -= h;
                double numeric = (enc.evaluate(wp.data(), scratch.data(), c2) -
                                  enc.evaluate(wm.data(), scratch.data(), c2)) / (2 * h);
                EXPECT_NEAR(g[i], numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                    << "weight " << i << " values=" << values << " c2=" << c2;
            }
        }
    }
}

// The shards are summed in a fixed order: the same bits whatever the thread count.
TEST(Encoder, ResultDoesNotDependOnTheNumberOfThreads) {
    std::mt19937 rng(9);
    DataSet data = random_data(rng, 300, 12, 5, 200, true);
    Encoder one(data, 1);
    Encoder four(data, 4);
    Encoder many(data, 64);
    // Guards the test itself: with more than eight shards, four threads have over two each on
    // average, so the order in which they finish can vary.
    ASSERT_GT(one.num_shards(), 8u);
    EXPECT_EQ(four.threads(), 4u);
    std::vector<double> w = random_vector(rng, one.num_weights(), 0.5);
    std::vector<double> g1(w.size()), g4(w.size()), g64(w.size());
    double f1 = one.evaluate(w.data(), g1.data(), 0.3);
    double f4 = four.evaluate(w.data(), g4.data(), 0.3);
    double f64 = many.evaluate(w.data(), g64.data(), 0.3);
    // Exact equality is intended here. Floating-point addition is not associative, so summing in
    // order of completion could change the last bits.
    EXPECT_EQ(f1, f4);
    EXPECT_EQ(f1, f64);
    EXPECT_EQ(g1, g4);
    EXPECT_EQ(g1, g64);
    // And again with the same encoder: no state is carried from call to call.
    std::vector<double> again(w.size());
    EXPECT_EQ(four.evaluate(w.data(), again.data(), 0.3), f1);
    EXPECT_EQ(again, g1);
}

}  // namespace
}  // namespace quillan::crf
