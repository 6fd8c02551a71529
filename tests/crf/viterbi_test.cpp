#include "crf/viterbi.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A chain fed in random pieces, with the labels taken as they settle, gives
// the labels of the whole chain decoded at once, ties included.
TEST(StreamingViterbi, PiecesGiveTheWholeChainsPath) {
    std::mt19937 rng(5);
    Viterbi whole;
    StreamingViterbi stream;
    for (int round = 0; round < 400; ++round) {
        const size_t T = 1 + rng() % 40;
        const size_t L = 1 + rng() % 5;
        // Scores on a coarse grid make equal scores (and so ties) common.
        std::vector<double> state(T * L), trans(L * L);
        for (double& x : state)
            x = static_cast<double>(static_cast<int>(rng() % 7) - 3);
        for (double& x : trans)
            x = static_cast<double>(static_cast<int>(rng() % 5) - 2);
        std::vector<uint32_t> expected(T, 99);
        whole.decode(state.data(), trans.data(), T, L, expected.data());

        stream.reset(L);
        std::vector<uint32_t> labels;
        for (size_t t = 0; t < T;) {
            const size_t n = std::min(T - t, static_cast<size_t>(1 + rng() % 6));
            stream.extend(state.data() + t * L, trans.data(), n);
            t += n;
            const size_t before = labels.size();
            const size_t settled = stream.settle(labels);
            EXPECT_EQ(settled, labels.size() - before);
            EXPECT_EQ(labels.size() + stream.pending(), t);
        }
        stream.finish(labels);
        EXPECT_EQ(stream.pending(), 0u);
        EXPECT_EQ(labels, expected) << "round " << round << ", T=" << T << " L=" << L;
    }
}

// Where one label is certain, every path goes through it: what lies before is
// given out and no longer kept.
TEST(StreamingViterbi, ACertainPositionSettlesEverythingBeforeIt) {
    const size_t L = 3;
    const std::vector<double> trans(L * L, 0.0);
    // Positions 0-2 are ambiguous, position 3 is certainly label 2.
    const std::vector<double> state = {1, 1, 0, 0, 1, 1, 1, 0, 1, -50, -50, 9};
    StreamingViterbi stream;
    stream.reset(L);
    std::vector<uint32_t> labels;
    stream.extend(state.data(), trans.data(), 3);
    // With zero transitions every label of the last position keeps its own past.
    EXPECT_EQ(stream.settle(labels), 2u);
    stream.extend(state.data() + 3 * L, trans.data(), 1);
    stream.settle(labels);
    EXPECT_EQ(labels.size(), 3u);
    EXPECT_EQ(stream.pending(), 1u);
    stream.finish(labels);
    EXPECT_EQ(labels, (std::vector<uint32_t>{0, 1, 0, 2}));
}

}  // namespace
}  // namespace quillan::crf
