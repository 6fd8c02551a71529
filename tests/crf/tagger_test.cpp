/*
 * Tests tagging from the model file up to lookups shared between models. Models are built in
 * memory, saved to a temporary directory and opened from there, so each case also passes through
 * the file format. The results of tag() are first checked against an enumeration of label paths;
 * after that tag() itself is the reference for streams fed in pieces and for streams fed with ids
 * from an attribute space. The remaining cases cover refusals: closed taggers, ids that do not fit
 * and files that are no model.
 */
#include "crf/crfsuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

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
    // Feature 0 belongs to "n" (label N, weight 2.0) and feature 1 to "v" (label V, weight 3.0).
    // Transitions are a 2×2 matrix, whose last entry is V to V.
    return Model(std::move(labels), std::move(attributes), {0, 1, 2}, {0, 1}, {2.0, 3.0}, {0.0, 0.0, 0.0, -10.0});
}

std::string save(const Model& m, const quillan::test::TempDir& dir, const std::string& name) {
    std::string error;
    std::string path = dir.file(name);
    // The ASSERT macros need a function returning void, so a failed save is only recorded here;
    // the caller then stops when it cannot open the path.
    EXPECT_TRUE(m.save(path, error)) << error;
    return path;
}

TEST(Tagger, TagsWithTheModelAndIgnoresUnknownAttributes) {
    quillan::test::TempDir dir;
    CRFSuite::Tagger tagger;
    ASSERT_TRUE(tagger.open(save(small_model(), dir, "m.crf")));
    EXPECT_EQ(tagger.labels(), (CRFSuite::StringList{"N", "V"}));

    CRFSuite::ItemSequence items = {{{"n"}}, {{"v", 1.5}, {"unknown"}}, {{"v"}}, {}};
    // N V N N scores 2.0 + 3.0 * 1.5 = 6.5. Taking V at the third position too would add 3.0 but
    // cost 10, and N N V N reaches just 5.0. The last item has no attributes, so N and V tie there
    // at 6.5, and the expected result fixes that the lower label wins.
    EXPECT_EQ(tagger.tag(items), (CRFSuite::StringList{"N", "V", "N", "N"}));
    // Values scale the weights: a strong "n" outweighs "v".
    items = {{{"v"}, {"n", 2.0}}};
    // Here N gets 2.0 * 2.0 = 4.0 against 3.0 for V.
    EXPECT_EQ(tagger.tag(items), (CRFSuite::StringList{"N"}));
    // An empty sequence is valid input for an open tagger; a closed one throws for it, as tested
    // further down.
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
                // Scores are looked up by the number a while the tagger sees the name "a" + a, so
                // both sides agree only if the model names its attributes that way. An attribute
                // drawn twice for one item counts twice.
                if (a < A)
                    for (uint32_t f = model.features_begin(a); f < model.features_end(a); ++f)
                        state[t * L + model.feature_labels()[f]] += model.feature_weights()[f] * v;
            }
        double best = -1e300;
        std::vector<uint32_t> best_path;
        // At most 4^5 = 1024 paths; the strict comparison keeps the first of equally good ones.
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
            // Pieces hold 0 to 8 items, so pushing an empty piece is covered as well.
            const size_t n = std::min(T - t, static_cast<size_t>(rng() % 9));
            stream.push(CRFSuite::ItemSequence(items.begin() + t, items.begin() + t + n));
            t += n;
            // Take some of what is ready, not always all.
            stream.take(stream.ready() - stream.ready() / 3, piece);
            // With 7 labels ready, 7 - 7 / 3 = 5 are taken and 2 stay for a later round. The whole
            // of piece is appended each time, so take() has to replace its former contents.
            labels.insert(labels.end(), piece.begin(), piece.end());
            // A label can come out only for an item already pushed.
            EXPECT_LE(labels.size(), t);
        }
        stream.finish();
        // Before finish() some labels may be held back, as later items can still change the best
        // path; afterwards all those not yet taken must be ready.
        EXPECT_EQ(stream.ready(), T - labels.size());
        stream.take(stream.ready(), piece);
        labels.insert(labels.end(), piece.begin(), piece.end());
        EXPECT_EQ(labels, expected) << "round " << round;
    }
}

TEST(TaggerStream, NeedsAnOpenTagger) {
    CRFSuite::Tagger tagger;
    // Written out instead of EXPECT_THROW because the message is checked too.
    try {
        CRFSuite::TaggerStream stream(tagger);
        FAIL() << "a stream over a closed tagger";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The tagger is not opened");
    }
}

// A model over L labels and the attributes `names` (in that order), each
// with a random non-empty set of labels.
Model model_over(std::mt19937& rng, size_t L, const std::vector<std::string>& names) {
    Dictionary labels, attributes;
    for (size_t y = 0; y < L; ++y)
        labels.intern("L" + std::to_string(y));
    std::vector<uint32_t> begin{0}, flabel;
    std::vector<double> weight;
    std::normal_distribution<double> d(0.0, 1.5);
    for (const std::string& name : names) {
        attributes.intern(name);
        const size_t before = flabel.size();
        // Each label is drawn with even odds. If none was drawn before the last label and that
        // draw fails too, the size still equals before and the last label is added anyway: the
        // Model constructor refuses an attribute without features.
        for (uint32_t y = 0; y < L; ++y)
            if (rng() % 2 == 0 || (y + 1 == L && flabel.size() == before)) {
                // Going through y upwards gives increasing labels within an attribute, which the
                // Model constructor demands.
                flabel.push_back(y);
                weight.push_back(d(rng));
            }
        begin.push_back(static_cast<uint32_t>(flabel.size()));
    }
    return Model(std::move(labels), std::move(attributes), std::move(begin), std::move(flabel), std::move(weight),
                 crftest::random_vector(rng, L * L, 1.5));
}

// Several models whose attribute sets overlap, numbered in the same or in different orders,
// some names known only to the first model, some only to the others (as the
// category models' "pos=" attributes), some to none: each model's stream,
// fed the space's ids in pieces, gives the labels its tagger gives the names.
TEST(AttributeSpace, EachModelScoresFromTheSharedIdsAsFromItsNames) {
    std::mt19937 rng(36);
    quillan::test::TempDir dir;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> universe;
        for (int a = 0; a < 12; ++a) {
            universe.push_back("w" + std::to_string(a));
            // True for 1, 5 and 9, so the universe has 12 "w" names and 3 "pos=" names.
            if (a % 4 == 1)
                universe.push_back("pos=" + std::to_string(a));
        }
        const size_t models = 1 + rng() % 4;
        // Sized once and not resized later, since pointers to its elements are handed to the
        // space; growing the vector would leave them dangling.
        std::vector<CRFSuite::Tagger> taggers(models);
        std::vector<const CRFSuite::Tagger*> pointers;
        for (size_t m = 0; m < models; ++m) {
            std::vector<std::string> names;
            for (const std::string& name : universe) {
                const bool category_only = name.compare(0, 4, "pos=") == 0;
                // The first model takes no "pos=" name and about three quarters of the others;
                // each further model takes about two thirds of all names.
                if (m == 0 ? !category_only && rng() % 4 != 0 : rng() % 3 != 0)
                    names.push_back(name);
            }
            // In the same order, as models trained on the same attributes
            // number them, or in any order.
            if (rng() % 2 == 0)
                std::shuffle(names.begin(), names.end(), rng);
            // The draws can leave a model with no name at all; it then gets "w0", so that it has
            // at least one attribute.
            if (names.empty())
                names.push_back(universe[0]);
            const Model model = model_over(rng, 1 + rng() % 4, names);
            ASSERT_TRUE(taggers[m].open(save(model, dir, "m" + std::to_string(m) + ".crf")));
            pointers.push_back(&taggers[m]);
        }
        // Built only after the loop has opened the taggers, because a closed one is refused.
        const CRFSuite::AttributeSpace space(pointers);
        ASSERT_EQ(space.models(), models);

        const size_t T = 1 + rng() % 40;
        CRFSuite::ItemSequence items(T);
        for (auto& item : items)
            for (size_t k = rng() % 5; k > 0; --k)
                item.emplace_back(rng() % 8 == 0 ? "unknown" : universe[rng() % universe.size()],
                                  0.5 + static_cast<double>(rng() % 3));
        for (size_t m = 0; m < models; ++m) {
            const CRFSuite::StringList expected = taggers[m].tag(items);
            CRFSuite::TaggerStream stream(space, m);
            std::vector<uint32_t> ids;
            for (size_t t = 0; t < T;) {
                const size_t n = std::min(T - t, static_cast<size_t>(1 + rng() % 7));
                const CRFSuite::ItemSequence piece(items.begin() + t, items.begin() + t + n);
                // The ids are looked up per piece and hold no values, so push() needs the piece as
                // well to scale the weights.
                space.find(piece, ids);
                stream.push(piece, ids);
                t += n;
            }
            stream.finish();
            CRFSuite::StringList labels;
            // Nothing is taken until the end here; taking in between is covered by the piecewise
            // test above.
            stream.take(stream.ready(), labels);
            EXPECT_EQ(labels, expected) << "round " << round << ", model " << m;
        }
    }
}

TEST(AttributeSpace, GivesEachModelItsOwnIdOrNone) {
    std::mt19937 rng(3);
    quillan::test::TempDir dir;
    CRFSuite::Tagger main, category;
    ASSERT_TRUE(main.open(save(model_over(rng, 2, {"a", "b", "c"}), dir, "main.crf")));
    ASSERT_TRUE(category.open(save(model_over(rng, 3, {"pos=N", "c", "a"}), dir, "case.crf")));
    const CRFSuite::AttributeSpace space({&main, &category});
    // The union of {a, b, c} and {pos=N, c, a} has four names; shared ones are counted once.
    EXPECT_EQ(space.size(), 4u);
    const uint32_t a = space.find("a"), b = space.find("b"), c = space.find("c"), pos = space.find("pos=N");
    const uint32_t none = CRFSuite::AttributeSpace::none;
    struct Case {
        uint32_t id;
        uint32_t in_main, in_category;
    };
    // Ids in a model follow the order of its names: "a" is 0 in main but 2 in category, and "b"
    // has no counterpart in category.
    for (const Case& k : {Case{a, 0, 2}, Case{b, 1, none}, Case{c, 2, 1}, Case{pos, none, 0}}) {
        EXPECT_EQ(space.model_attribute(0, k.id), k.in_main) << k.id;
        EXPECT_EQ(space.model_attribute(1, k.id), k.in_category) << k.id;
    }
    EXPECT_EQ(space.find("d"), none);
    // The id of an unknown name passes through as none, so callers need not test for it first.
    EXPECT_EQ(space.model_attribute(1, none), none);
    std::vector<uint32_t> ids;
    CRFSuite::ItemSequence items(3);
    items[0] = {CRFSuite::Attribute("pos=N"), CRFSuite::Attribute("d")};
    items[2] = {CRFSuite::Attribute("b")};
    space.find(items, ids);
    // The ids of all items stand in one flat list: the empty second item leaves no trace, and the
    // unknown "d" keeps its place as none, so ids and attributes stay aligned.
    EXPECT_EQ(ids, (std::vector<uint32_t>{pos, none, b}));
}

// The requests of one engine look up in its space from several threads at
// once, each in a room of its own (and the look-up without a room in one of its
// own): every thread gets the ids that one look-up alone gives, whatever the
// others look up meanwhile.
TEST(AttributeSpace, ThreadsLookingUpAtOnceEachGetTheirOwnIds) {
    std::mt19937 rng(40);
    quillan::test::TempDir dir;
    std::vector<std::string> main_names, category_names;
    for (int a = 0; a < 300; ++a) {
        main_names.push_back("w" + std::to_string(a));
        // The category model knows the 150 even "w" names and 30 "pos=" names; the items below
        // also draw w300 to w329, which neither model has.
        if (a % 2 == 0)
            category_names.push_back("w" + std::to_string(a));
        if (a % 10 == 0)
            category_names.push_back("pos=" + std::to_string(a));
    }
    CRFSuite::Tagger main, category;
    ASSERT_TRUE(main.open(save(model_over(rng, 3, main_names), dir, "main.crf")));
    ASSERT_TRUE(category.open(save(model_over(rng, 2, category_names), dir, "case.crf")));
    const CRFSuite::AttributeSpace space({&main, &category});

    // Sequences of very different lengths, so that a shared room would be
    // grown by one thread while the other reads it.
    std::vector<CRFSuite::ItemSequence> sequences;
    std::vector<std::vector<uint32_t>> expected;
    for (size_t T : {3u, 2000u, 1u, 700u}) {
        CRFSuite::ItemSequence items(T);
        for (auto& item : items)
            for (size_t k = 1 + rng() % 6; k > 0; --k)
                item.emplace_back(rng() % 9 == 0 ? "pos=" + std::to_string(10 * (rng() % 30))
                                                 : "w" + std::to_string(rng() % 330));
        expected.emplace_back();
        // Computed before any thread starts, so the reference comes from undisturbed lookups.
        space.find(items, expected.back());
        sequences.push_back(std::move(items));
    }
    // One slot per thread, written only by that thread, so no lock is needed.
    std::vector<std::string> faults(2);
    auto look_up = [&](size_t thread) {
        CRFSuite::AttributeSpace::Room room;
        std::vector<uint32_t> ids;
        for (int round = 0; round < 300 && faults[thread].empty(); ++round) {
            // The threads start two sequences apart: in round 0 the first looks up 3 items and the
            // second a single one. As ids is reused, leftovers from a longer sequence would show
            // up in the comparison.
            const size_t s = (round + 2 * thread) % sequences.size();
            // Four sequences against a period of three: within 12 rounds each sequence is looked
            // up both with and without a room.
            if (round % 3 == 0)
                space.find(sequences[s], ids);
            else
                space.find(sequences[s], ids, room);
            if (ids != expected[s])
                faults[thread] = "round " + std::to_string(round) + ", sequence " + std::to_string(s);
        }
    };
    std::thread first(look_up, 0);
    std::thread second(look_up, 1);
    // The faults may be read only after both joins, and the lambda refers to locals that have to
    // outlive the threads.
    first.join();
    second.join();
    EXPECT_EQ(faults[0], "");
    EXPECT_EQ(faults[1], "");
}

TEST(AttributeSpace, RefusesClosedTaggersAndIdsThatDoNotFit) {
    std::mt19937 rng(5);
    quillan::test::TempDir dir;
    CRFSuite::Tagger open, closed;
    ASSERT_TRUE(open.open(save(model_over(rng, 2, {"a"}), dir, "m.crf")));
    // One closed tagger among open ones is enough for a refusal, and so is an empty list.
    EXPECT_THROW(CRFSuite::AttributeSpace({&open, &closed}), std::invalid_argument);
    EXPECT_THROW(CRFSuite::AttributeSpace(std::vector<const CRFSuite::Tagger*>{}), std::invalid_argument);

    const CRFSuite::AttributeSpace space({&open});
    CRFSuite::TaggerStream stream(space, 0);
    const CRFSuite::ItemSequence items{{CRFSuite::Attribute("a"), CRFSuite::Attribute("b")}};
    // Two attributes but one id: the counts have to match.
    EXPECT_THROW(stream.push(items, {0}), std::invalid_argument);
    EXPECT_THROW(CRFSuite::TaggerStream(space, 1), std::out_of_range);
    CRFSuite::TaggerStream plain(open);
    // The number of ids fits here; the refusal is due to the stream being made from a tagger,
    // without a space to which ids could refer.
    EXPECT_THROW(plain.push(items, {0, CRFSuite::AttributeSpace::none}), std::logic_error);
}

TEST(Tagger, OpenFailsCleanlyOnAnythingButAModel) {
    quillan::test::TempDir dir;
    const std::string good = small_model().serialize();
    std::mt19937 rng(4);
    std::string noise(3000, '\0');
    for (auto& c : noise)
        c = static_cast<char>(rng());
    std::string wrong_version = good;
    // The version follows the eight bytes of the magic, low byte first.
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
        // A good model is opened before each bad file, so the empty labels afterwards show that
        // the failed open closed it, not that nothing had been open.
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
    // Changes the content but not the length, so the size test passes and the checksum has to
    // catch it.
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    std::string newer = small_model().serialize();
    newer[8] = 7;
    // The 50 bytes of short.crf contain the whole 40-byte header, so the error can name the size;
    // the text file is even shorter than a header but is reported as no model at all.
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
    // A successful open clears the message left by the last refusal.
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
    // After close() even an empty sequence throws, as the check for a model does not depend on the
    // input.
    EXPECT_THROW(tagger.tag({}), std::invalid_argument);
}

// The item lists in the tests above rely on this default: {"n"} stands for the attribute with
// value 1.0.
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
