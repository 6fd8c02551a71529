/*
 * Trains small CRF models with LbfgsTrainer and judges them from outside: by what the saved and
 * reloaded model predicts, which attributes survive regularisation, whether the thread count
 * changes the model, and how training stops or fails. The data is either built so that each word
 * gives its label away or drawn at random. The tests that draw data seed their own generator, so a
 * failure repeats with the same sequences. The last test covers setting parameters from strings,
 * without training.
 */
#include "crf/lbfgs_trainer.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/encoder.h"
#include "crf_test_support.h"
#include "support/test_support.h"

namespace quillan::crf {
namespace {

// Labels follow from the attributes; a noise attribute appears at random.
DataSet separable_data(std::mt19937& rng, size_t sequences) {
    const std::vector<std::string> labels = {"DET", "NOUN", "VERB"};
    DataSet data;
    for (size_t s = 0; s < sequences; ++s) {
        size_t T = 2 + rng() % 6;
        CRFSuite::StringList ys;
        CRFSuite::ItemSequence items(T);
        for (size_t t = 0; t < T; ++t) {
            size_t y = rng() % 3;
            ys.push_back(labels[y]);
            // The label is part of the word: y = 0 with suffix 3 gives "word=DET3". Each of the
            // twelve possible words therefore occurs with one label only, which makes the data
            // separable.
            items[t].emplace_back("word=" + labels[y] + std::to_string(rng() % 4));
            if (rng() % 2)
                items[t].emplace_back("noise");
        }
        data.append(ys, items);
    }
    return data;
}

// Turns the ids of sequence s back into the strings the tagger takes. Both levels are half-open
// ranges that end where the next one begins, so s must be below num_sequences().
CRFSuite::ItemSequence items_of(const DataSet& data, size_t s) {
    CRFSuite::ItemSequence items;
    for (size_t i = data.sequence_begin(s); i < data.sequence_begin(s + 1); ++i) {
        CRFSuite::Item item;
        for (size_t k = data.item_begin(i); k < data.item_begin(i + 1); ++k)
            item.emplace_back(std::string(data.attributes().at(data.occurrence_attribute(k))),
                              data.occurrence_value(k));
        items.push_back(item);
    }
    return items;
}

TEST(LbfgsTrainer, LearnsASeparableProblemPerfectly) {
    std::mt19937 rng(1);
    DataSet data = separable_data(rng, 40);
    TrainingParameters params;
    params.c2 = 0.1;
    std::vector<IterationReport> reports;
    TrainingResult result = LbfgsTrainer::train(data, params, [&](const IterationReport& r) { reports.push_back(r); });
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().iteration, result.iterations);
    // Strictly less, so training must report at least two iterations.
    EXPECT_LT(reports.back().objective, reports.front().objective);

    quillan::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(result.model.save(dir.file("toy.model"), error)) << error;
    CRFSuite::Tagger tagger;
    ASSERT_TRUE(tagger.open(dir.file("toy.model")));
    for (size_t s = 0; s < data.num_sequences(); ++s) {
        CRFSuite::StringList predicted = tagger.tag(items_of(data, s));
        // Labels are stored per item across the whole data set, so position t has to be shifted by
        // the start of its sequence.
        for (size_t t = 0; t < predicted.size(); ++t)
            EXPECT_EQ(predicted[t], data.labels().at(data.item_label(data.sequence_begin(s) + t)));
    }
}

TEST(LbfgsTrainer, L1LeavesUselessWeightsAtExactlyZero) {
    std::mt19937 rng(2);
    DataSet data = separable_data(rng, 60);
    const uint32_t noise = data.attributes().find("noise");
    // Were the noise absent from the data, its absence from the sparse model would prove nothing.
    ASSERT_NE(noise, Dictionary::npos);

    TrainingParameters l2;
    TrainingResult dense = LbfgsTrainer::train(data, l2);
    Encoder enc(data, 1);
    EXPECT_EQ(dense.model.num_features(), enc.num_state_features());  // L2 alone zeroes nothing

    TrainingParameters l1;
    l1.c1 = 5.0;
    // The default c2 is 1, so it must be cleared to leave L1 as the only penalty.
    l1.c2 = 0.0;
    TrainingResult sparse = LbfgsTrainer::train(data, l1);
    EXPECT_LT(sparse.model.num_features(), enc.num_state_features());
    // A penalty that removed every weight would also pass the check above.
    EXPECT_GT(sparse.model.num_features(), 0u);
    // The noise carries no information: every one of its weights is exactly zero,
    // so the model leaves the attribute out.
    EXPECT_EQ(sparse.model.attributes().find("noise"), Dictionary::npos);
    EXPECT_NE(sparse.model.attributes().find("word=DET0"), Dictionary::npos);
}

TEST(LbfgsTrainer, TheModelFileIsTheSameForOneAndFourThreads) {
    std::mt19937 rng(3);
    DataSet data = test::random_data(rng, 400, 10, 6, 300, true);
    TrainingParameters params;
    params.max_iterations = 25;
    params.threads = 1;
    TrainingResult one = LbfgsTrainer::train(data, params);
    // Only the thread count changes between the two runs.
    params.threads = 4;
    TrainingResult four = LbfgsTrainer::train(data, params);
    // Without this, a run that fell back to one thread would pass the comparison unnoticed.
    EXPECT_EQ(four.threads, 4u);
    EXPECT_EQ(one.iterations, four.iterations);
    // Floating-point sums depend on the order of addition, so equal bytes require a result that
    // does not depend on how the work is split.
    EXPECT_EQ(one.model.serialize(), four.model.serialize());

    quillan::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(one.model.save(dir.file("one.model"), error));
    ASSERT_TRUE(four.model.save(dir.file("four.model"), error));
    EXPECT_EQ(quillan::test::read_file(dir.file("one.model")), quillan::test::read_file(dir.file("four.model")));
}

TEST(LbfgsTrainer, StopsAtTheIterationLimit) {
    std::mt19937 rng(4);
    DataSet data = test::random_data(rng, 30, 6, 4, 40, false);
    TrainingParameters params;
    params.max_iterations = 3;
    params.epsilon = 0.0;
    params.period = 0;
    int calls = 0;
    TrainingResult r = LbfgsTrainer::train(data, params, [&](const IterationReport&) { ++calls; });
    EXPECT_EQ(r.iterations, 3);
    // One report for each iteration, and none for the starting point.
    EXPECT_EQ(calls, 3);
}

TEST(LbfgsTrainer, RefusesAnEmptyDataSet) {
    DataSet data;
    EXPECT_THROW(LbfgsTrainer::train(data, TrainingParameters()), std::invalid_argument);
}

// Values so large that the gradient or the objective overflows: the optimiser
// would stop at once and leave all-zero weights, which is no model.
TEST(LbfgsTrainer, ANonFiniteObjectiveOrGradientIsAnError) {
    // A double ends near 1.8e308: the two A items of the first sequence add up to 2e308, which is
    // infinity.
    const std::vector<std::vector<std::pair<std::string, double>>> sequences = {
        {{"A", 1e308}, {"B", 1e308}, {"A", 1e308}},
        {{"B", -1e308}},
    };
    for (double c1 : {0.0, 0.5}) {
        DataSet data;
        for (const auto& sequence : sequences) {
            CRFSuite::StringList labels;
            CRFSuite::ItemSequence items;
            for (const auto& [label, value] : sequence) {
                labels.push_back(label);
                items.push_back({CRFSuite::Attribute("x", value), CRFSuite::Attribute("y")});
            }
            data.append(labels, items);
        }
        TrainingParameters params;
        params.c1 = c1;
        // The message matters as well as the type. An invalid_argument, as thrown for empty data,
        // is no runtime_error and would escape this handler.
        try {
            LbfgsTrainer::train(data, params);
            ADD_FAILURE() << "trained with c1=" << c1;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("not finite"), std::string::npos) << e.what();
        }
    }
}

TEST(TrainingParameters, SetsKnownParametersAndRefusesBadOnes) {
    TrainingParameters p;
    // An empty string means the value was accepted; otherwise set returns a message.
    EXPECT_EQ(p.set("c1", "0.5"), "");
    EXPECT_EQ(p.set("c2", "2"), "");
    EXPECT_EQ(p.set("max_iterations", "100"), "");
    EXPECT_EQ(p.set("epsilon", "1e-4"), "");
    EXPECT_EQ(p.set("period", "0"), "");
    EXPECT_EQ(p.set("delta", "0.001"), "");
    EXPECT_EQ(p.set("threads", "3"), "");
    EXPECT_EQ(p.c1, 0.5);
    EXPECT_EQ(p.c2, 2.0);
    EXPECT_EQ(p.max_iterations, 100);
    EXPECT_EQ(p.epsilon, 1e-4);
    EXPECT_EQ(p.period, 0);
    EXPECT_EQ(p.delta, 0.001);
    EXPECT_EQ(p.threads, 3u);

    // NaN needs its own case because it compares false with everything, so a plain "less than
    // zero" test lets it through. 99999999999 is beyond 2147483647, the largest 32-bit int.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"c1", "-1"}, {"c2", "-0.5"}, {"c2", "abc"}, {"c2", ""}, {"c2", "nan"}, {"epsilon", "-1e-5"},
        {"max_iterations", "0"}, {"max_iterations", "1.5"}, {"max_iterations", "99999999999"},
        {"period", "-1"}, {"threads", "0"}, {"threads", "x"}, {"c3", "1"}, {"feature.possible_states", "1"}};
    for (const auto& [name, value] : bad) {
        TrainingParameters q;
        EXPECT_NE(q.set(name, value), "") << name << "=" << value;
        // A refused value leaves the defaults as they were.
        EXPECT_EQ(q.c1, 0.0);
        EXPECT_EQ(q.c2, 1.0);
    }
}

}  // namespace
}  // namespace quillan::crf
