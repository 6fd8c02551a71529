#include "crf/crfsuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "crf/model.h"
#include "crf/viterbi.h"
#include "crf_test_support.h"
#include "support/test_support.h"

namespace {

using quillan::crf::Dictionary;
using quillan::crf::Model;
namespace crftest = quillan::crf::test;

// Two labels; "n" favours N, "v" favours V, and V after V is penalised.
Model small_model() {
    Dictionary labels, attributes;
    labels.intern("N");
    labels.intern("V");
    attributes.intern("n");
    attributes.intern("v");
    return Model(std::move(labels), std::move(attributes), {0, 1, 2}, {0, 1}, {2.0, 3.0}, {0.0, 0.0, 0.0, -10.0});
}

std::string save(const Model& m, const quillan::test::TempDir& dir, const std::string& name) {
    std::string error;
    std::string path = dir.file(name);
    EXPECT_TRUE(m.save(path, error)) << error;
    return path;
}

TEST(Tagger, TagsWithTheModelAndIgnoresUnknownAttributes) {
    quillan::test::TempDir dir;
    CRFSuite::Tagger tagger;
    ASSERT_TRUE(tagger.open(save(small_model(), dir, "m.crf")));
    EXPECT_EQ(tagger.labels(), (CRFSuite::StringList{"N", "V"}));

    CRFSuite::ItemSequence items = {{{"n"}}, {{"v", 1.5}, {"unknown"}}, {{"v"}}, {}};
    EXPECT_EQ(tagger.tag(items), (CRFSuite::StringList{"N", "V", "N", "N"}));
    // Values scale the weights: a strong "n" outweighs "v".
    items = {{{"v"}, {"n", 2.0}}};
    EXPECT_EQ(tagger.tag(items), (CRFSuite::StringList{"N"}));
    EXPECT_TRUE(tagger.tag({}).empty());
}

TEST(Tagger, AgreesWithBruteForceOnRandomModels) {
    std::mt19937 rng(21);
    quillan::test::TempDir dir;
    for (int round = 0; round < 20; ++round) {
        const size_t L = 1 + rng() % 4, A = 6;
        Model model = crftest::random_model(rng, L, A, 1.5);
        CRFSuite::Tagger tagger;
        ASSERT_TRUE(tagger.open(save(model, dir, "r.crf")));
        const size_t T = 1 + rng() % 5;
        CRFSuite::ItemSequence items(T);
        std::vector<double> state(T * L, 0.0);
        for (size_t t = 0; t < T; ++t)
            for (int k = 0; k < 3; ++k) {
                uint32_t a = static_cast<uint32_t>(rng() % (A + 2));  // A and A+1 are unknown
                double v = 0.5 + static_cast<double>(rng() % 3);
                items[t].emplace_back("a" + std::to_string(a), v);
                if (a < A)
                    for (uint32_t f = model.features_begin(a); f < model.features_end(a); ++f)
                        state[t * L + model.feature_labels()[f]] += model.feature_weights()[f] * v;
            }
        double best = -1e300;
        std::vector<uint32_t> best_path;
        crftest::for_each_path(T, L, [&](const std::vector<uint32_t>& p) {
            double s = crftest::path_score(state, model.transitions(), L, p);
            if (s > best) {
                best = s;
                best_path = p;
            }
        });
        CRFSuite::StringList expected;
        for (uint32_t y : best_path)
            expected.emplace_back(model.labels().at(y));
        EXPECT_EQ(tagger.tag(items), expected);
    }
}

// The same random sequences pushed to a stream in pieces, the labels taken as
// they become ready: exactly what tag() gives the whole sequence.
TEST(TaggerStream, PiecesGiveTheLabelsOfTheWholeSequence) {
    std::mt19937 rng(8);
    quillan::test::TempDir dir;
    for (int round = 0; round < 30; ++round) {
        const size_t L = 1 + rng() % 5, A = 8;
        Model model = crftest::random_model(rng, L, A, 1.5);
        CRFSuite::Tagger tagger;
        ASSERT_TRUE(tagger.open(save(model, dir, "s.crf")));
        const size_t T = 1 + rng() % 60;
        CRFSuite::ItemSequence items(T);
        for (auto& item : items)
            for (int k = 0; k < 3; ++k)
                item.emplace_back("a" + std::to_string(rng() % (A + 2)), 0.5 + static_cast<double>(rng() % 3));
        const CRFSuite::StringList expected = tagger.tag(items);

        CRFSuite::TaggerStream stream(tagger);
        CRFSuite::StringList labels, piece;
        for (size_t t = 0; t < T;) {
            const size_t n = std::min(T - t, static_cast<size_t>(rng() % 9));
            stream.push(CRFSuite::ItemSequence(items.begin() + t, items.begin() + t + n));
            t += n;
            // Take some of what is ready, not always all.
            stream.take(stream.ready() - stream.ready() / 3, piece);
            labels.insert(labels.end(), piece.begin(), piece.end());
            EXPECT_LE(labels.size(), t);
        }
        stream.finish();
        EXPECT_EQ(stream.ready(), T - labels.size());
        stream.take(stream.ready(), piece);
        labels.insert(labels.end(), piece.begin(), piece.end());
        EXPECT_EQ(labels, expected) << "round " << round;
    }
}

TEST(TaggerStream, NeedsAnOpenTagger) {
    CRFSuite::Tagger tagger;
    try {
        CRFSuite::TaggerStream stream(tagger);
        FAIL() << "a stream over a closed tagger";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The tagger is not opened");
    }
}

TEST(Tagger, OpenFailsCleanlyOnAnythingButAModel) {
    quillan::test::TempDir dir;
    const std::string good = small_model().serialize();
    std::mt19937 rng(4);
    std::string noise(3000, '\0');
    for (auto& c : noise)
        c = static_cast<char>(rng());
    std::string wrong_version = good;
    wrong_version[8] = 9;

    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""},
        {"text", "B-NP\tw[0]=a\n"},
        {"noise", noise},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wrong version", wrong_version},
        {"magic only", good.substr(0, 8)},
    };
    CRFSuite::Tagger tagger;
    for (const auto& [name, bytes] : files) {
        ASSERT_TRUE(tagger.open(save(small_model(), dir, "ok.crf")));
        EXPECT_FALSE(tagger.open(dir.write(name, bytes))) << name;
        // A failed open leaves the tagger closed.
        EXPECT_TRUE(tagger.labels().empty()) << name;
        EXPECT_THROW(tagger.tag({{{"n"}}}), std::invalid_argument) << name;
    }
    EXPECT_FALSE(tagger.open(dir.file("does-not-exist")));
    EXPECT_FALSE(tagger.open(dir.path()));  // a directory
}

// The caller learns why a file was refused, and which file it was.
TEST(Tagger, SaysWhyAModelWasRefused) {
    quillan::test::TempDir dir;
    std::string damaged = small_model().serialize();
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    std::string newer = small_model().serialize();
    newer[8] = 7;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir.write("damaged.crf", damaged), "checksum mismatch"},
        {dir.write("newer.crf", newer), "version 7"},
        {dir.write("text.crf", "B-NP\tw[0]=a\n"), "not a CRF model file"},
        {dir.write("short.crf", small_model().serialize().substr(0, 50)), "size"},
        {dir.file("missing.crf"), "No such file"},
        {dir.path(), "not a regular file"},
    };
    CRFSuite::Tagger tagger;
    EXPECT_EQ(tagger.last_error(), "");
    for (const auto& [path, reason] : cases) {
        EXPECT_FALSE(tagger.open(path)) << path;
        EXPECT_NE(tagger.last_error().find(reason), std::string::npos) << tagger.last_error();
        EXPECT_NE(tagger.last_error().find(path), std::string::npos) << tagger.last_error();
    }
    ASSERT_TRUE(tagger.open(save(small_model(), dir, "m.crf")));
    EXPECT_EQ(tagger.last_error(), "");
}

TEST(Tagger, TaggingWithoutAModelThrows) {
    CRFSuite::Tagger tagger;
    try {
        tagger.tag({{{"x"}}});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The tagger is not opened");
    }
    quillan::test::TempDir dir;
    ASSERT_TRUE(tagger.open(save(small_model(), dir, "m.crf")));
    tagger.close();
    EXPECT_THROW(tagger.tag({}), std::invalid_argument);
}

TEST(Attribute, ConstructorsGiveValueOneByDefault) {
    CRFSuite::Attribute a;
    CRFSuite::Attribute b("w=x");
    CRFSuite::Attribute c("w=y", 0.25);
    EXPECT_EQ(a.attr, "");
    EXPECT_EQ(b.attr, "w=x");
    EXPECT_EQ(b.value, 1.0);
    EXPECT_EQ(c.value, 0.25);
}

}  // namespace
