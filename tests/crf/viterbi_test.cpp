#include "crf/viterbi.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "crf_test_support.h"

namespace quillan::crf {
namespace {

using test::for_each_path;
using test::path_score;
using test::random_vector;

TEST(Viterbi, FindsTheBestOfAllPaths) {
    std::mt19937 rng(11);
    Viterbi viterbi;
    for (int round = 0; round < 300; ++round) {
        const size_t T = 1 + rng() % 6;
        const size_t L = 1 + rng() % 4;
        std::vector<double> state = random_vector(rng, T * L, 2.0);
        std::vector<double> trans = random_vector(rng, L * L, 2.0);

        double best = -std::numeric_limits<double>::infinity();
        std::vector<uint32_t> best_path;
        for_each_path(T, L, [&](const std::vector<uint32_t>& p) {
            double s = path_score(state, trans, L, p);
            if (s > best) {
                best = s;
                best_path = p;
            }
        });

        std::vector<uint32_t> path(T, 99);
        double score = viterbi.decode(state.data(), trans.data(), T, L, path.data());
        EXPECT_EQ(path, best_path) << "T=" << T << " L=" << L;
        EXPECT_NEAR(score, best, 1e-9);
    }
}

TEST(Viterbi, EqualScoresGoToTheLowerLabel) {
    const size_t T = 3, L = 3;
    std::vector<double> state(T * L, 0.0), trans(L * L, 0.0);
    std::vector<uint32_t> path(T, 99);
    Viterbi viterbi;
    viterbi.decode(state.data(), trans.data(), T, L, path.data());
    EXPECT_EQ(path, (std::vector<uint32_t>{0, 0, 0}));

    // Transitions decide against the locally best label.
    state = {0, 1, 0,  0, 0, 0,  0, 0, 0};
    trans = {0, -5, 0,  -5, -5, -5,  0, 0, 0};
    viterbi.decode(state.data(), trans.data(), T, L, path.data());
    EXPECT_EQ(path, (std::vector<uint32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace quillan::crf
