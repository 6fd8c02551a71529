// Guards the CRF's quality: the crfsuite program trains on the first sentences
// of CoNLL-2000 with the usual chunking template, and the model must label the
// whole test set at least as well as it did when this floor was measured. A
// change to the trainer, the optimiser settings, the model file or the tagger
// that costs accuracy fails here; speed is bench/crf's business.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "support/conll2000.h"
#include "support/test_support.h"

namespace {

using quillan::test::TempDir;

// 2,000 of the 8,936 training sentences keep training to a few seconds on two
// cores (about 9 s of CPU) while the accuracy still tells a sound trainer
// from a damaged one (1,000 sentences: 93.9%, 3,000: 95.1%).
constexpr std::size_t kTrainingSentences = 2000;
// Item accuracy over all 47,377 test items when the floor was set (c2=1, the
// default stopping rule), and the floor: 0.2 points below, room for harmless
// changes such as the order of floating-point sums.
constexpr double kMeasuredAccuracy = 94.784;
constexpr double kAccuracyFloor = 94.58;

TEST(CrfQuality, ChunkingAccuracyStaysAboveItsFloor) {
    QUILLAN_REQUIRE_CORPORA();
    const std::string corpus = quillan::test::corpora_dir() + "/conll2000";
    if (!std::filesystem::exists(corpus + "/train.txt") || !std::filesystem::exists(corpus + "/test.txt"))
        GTEST_SKIP() << "CoNLL-2000 not found in " << corpus << "; skipped";

    TempDir dir;
    const std::string train_file = dir.file("train.crf");
    const std::string test_file = dir.file("test.crf");
    const std::string model = dir.file("chunking.model");
    quillan::test::write_chunking_attributes(quillan::test::read_conll2000(corpus + "/train.txt", kTrainingSentences),
                                             train_file);
    quillan::test::write_chunking_attributes(quillan::test::read_conll2000(corpus + "/test.txt"), test_file);

    quillan::test::ProgramResult learn =
        quillan::test::run_program("crfsuite", {"learn", "-p", "threads=2", "-m", model, train_file});
    ASSERT_EQ(learn.status, 0) << learn.out << learn.err;

    CRFSuite::Tagger tagger;
    ASSERT_TRUE(tagger.open(model));
    std::size_t items = 0;
    std::size_t correct = 0;
    std::ifstream in(test_file, std::ios::binary);
    quillan::crf::DataReader::read(in, [&](const CRFSuite::StringList& gold, const CRFSuite::ItemSequence& sequence) {
        const CRFSuite::StringList predicted = tagger.tag(sequence);
        ASSERT_EQ(predicted.size(), gold.size());
        for (std::size_t i = 0; i < gold.size(); ++i)
            correct += predicted[i] == gold[i];
        items += gold.size();
    });
    ASSERT_EQ(items, 47377u);
    const double accuracy = 100.0 * static_cast<double>(correct) / static_cast<double>(items);
    std::printf("chunking item accuracy: %zu / %zu = %.3f%% (floor %.2f%%)\n", correct, items, accuracy, kAccuracyFloor);
    EXPECT_GE(accuracy, kAccuracyFloor) << "the CRF lost accuracy: " << accuracy << "% where " << kMeasuredAccuracy
                                        << "% was measured";

    // The program's own evaluation counts the same items alike.
    quillan::test::ProgramResult tag = quillan::test::run_program("crfsuite", {"tag", "-m", model, "-t", test_file});
    ASSERT_EQ(tag.status, 0) << tag.err;
    EXPECT_NE(tag.out.find("Item accuracy: " + std::to_string(correct) + " / " + std::to_string(items)),
              std::string::npos)
        << tag.out.substr(tag.out.size() > 300 ? tag.out.size() - 300 : 0);
}

}  // namespace
