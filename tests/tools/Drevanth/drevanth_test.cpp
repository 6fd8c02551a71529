// Cross-validation of the letter-sequence classifier: the partitions, the
// folds' own counts, the fold accuracies and the program's checks.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Drevanth/Drevanth.h"
#include "support/test_support.h"
#include "tools/letter_model_fixtures.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {
namespace {

using test::model_index;

// All that one run leaves behind. The result is copied out even when done is false, so a refused
// run can be checked for having no folds.
struct CrossValidation {
    bool done = false;
    DrevanthResult result;
    std::string printed;
    std::string messages;
};

// Each call uses a new Drevanth object, so two equal results cannot come from state kept between
// runs. Standard output is captured only to keep it out of the test log; the report that the tests
// read goes to the out stream.
CrossValidation cross_validate(const std::string& index, int partitions, const std::string& directory = "") {
    DrevanthParams params;
    params.xml_markov_filename = index;
    params.num_partitions = partitions;
    params.cross_eval_directory = directory;
    std::ostringstream out;
    std::ostringstream messages;
    Drevanth drevanth;
    CrossValidation run;
    testing::internal::CaptureStdout();
    run.done = drevanth.cross_validate(params, out, messages);
    testing::internal::GetCapturedStdout();
    run.result = drevanth.last_result();
    run.printed = out.str();
    run.messages = messages.str();
    return run;
}

TEST(Drevanth, PartitionsAreDealtOnceAndTheSameEveryRun) {
    test::TempDir dir;
    // Seven words here and four in b.txt, with "shared" in both, make ten different words.
    dir.write("a.txt", "w1\nw2\nw3\nw4\nw5\nw6\nshared\n");
    dir.write("b.txt", "shared\nv1\nv2\nv3\n");
    const std::string index = dir.write(
        "index.xml", model_index({{{"name", "A"}, {"source_filename", dir.file("a.txt")}},
                                  {{"name", "B"}, {"source_filename", dir.file("b.txt")}}}));
    const CrossValidation first = cross_validate(index, 3);
    ASSERT_TRUE(first.done) << first.messages;
    const auto& partitions = first.result.partitions;
    ASSERT_EQ(partitions.size(), 3u);
    // Ten words over three partitions: the remainder of one goes to the first, giving 4, 3 and 3.
    EXPECT_EQ(partitions[0].size(), 4u);
    EXPECT_EQ(partitions[1].size(), 3u);
    EXPECT_EQ(partitions[2].size(), 3u);
    std::set<std::string> all;
    for (const auto& partition : partitions)
        all.insert(partition.begin(), partition.end());
    // The sizes add up to 10 and the union also has 10 members, so no word is in two partitions
    // and none is lost.
    EXPECT_EQ(all.size(), 10u);

    // The shared word is held out once, for the first class.
    int held_out_a = 0;
    int held_out_b = 0;
    for (const DrevanthFold& fold : first.result.folds) {
        held_out_a += fold.classes[0].total;
        held_out_b += fold.classes[1].total;
    }
    // All seven words of a.txt count for class A, "shared" among them, which leaves B only v1, v2
    // and v3.
    EXPECT_EQ(held_out_a, 7);
    EXPECT_EQ(held_out_b, 3);

    EXPECT_EQ(cross_validate(index, 3).result.partitions, partitions);
}

// Each fold's n-gram files hold the words outside its partition and nothing
// of the earlier folds: every word has a letter of its own.
TEST(Drevanth, EachFoldCountsOnlyItsTrainingWords) {
    test::TempDir dir;
    // The first letter tells the class and the second belongs to one word alone, so the letters
    // found in an n-gram file reveal exactly which words were counted.
    dir.write("q.txt", "qa\nqb\nqc\nqd\nqe\nqf\n");
    dir.write("z.txt", "zg\nzh\nzi\nzj\nzk\nzl\n");
    const std::string index = dir.write(
        "index.xml", model_index({{{"name", "Q"}, {"source_filename", dir.file("q.txt")}},
                                  {{"name", "Z"}, {"source_filename", dir.file("z.txt")}}}));
    const std::string folds = dir.path() + "/folds";
    const CrossValidation run = cross_validate(index, 3, folds);
    const std::vector<std::string> markers = {"Q", "Z"};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE("fold " + std::to_string(k) + " class " + markers[c]);
            // The two marks are expected in each file, whichever words the fold trains on.
            std::set<std::string> expected = {"^", "$"};
            for (std::size_t p = 0; p < 3; ++p) {
                // The partition with the fold's own number is the one held out, so its words must
                // leave no letter in the file.
                if (p == k)
                    continue;
                for (const std::string& word : run.result.partitions[p]) {
                    // Partitions mix the classes, so words of the other class are passed over. The
                    // files hold capitals: 'q' - 'a' + 'A' is 'Q', to be compared with the marker.
                    if (std::string(1, static_cast<char>(word[0] - 'a' + 'A')) != markers[c])
                        continue;
                    expected.insert(markers[c]);
                    expected.insert(std::string(1, static_cast<char>(word[1] - 'a' + 'A')));
                }
            }
            const std::string file =
                folds + "/fold" + std::to_string(k) + ".class" + std::to_string(c) + ".ngrams.xml";
            // The sets must be equal: a missing letter means a training word was not counted, an
            // extra one that a held-out word or a count from an earlier fold got in.
            EXPECT_EQ(test::unigram_characters(test::read_file(file)), expected);
        }
    }
}

TEST(Drevanth, FoldAccuracies) {
    test::TempDir dir;
    // The two lists share no letter, so a trained fold can tell the classes apart without error.
    // Six and four words make ten, or five for each of two folds.
    dir.write("q.txt", "qq\nqqq\nqqqq\nqqqqq\nqqqqqq\nqqqqqqq\n");
    dir.write("z.txt", "zz\nzzz\nzzzz\nzzzzz\n");
    const std::string index = dir.write(
        "index.xml", model_index({{{"name", "Q"}, {"source_filename", dir.file("q.txt")}},
                                  {{"name", "Z"}, {"source_filename", dir.file("z.txt")}}}));
    const CrossValidation two = cross_validate(index, 2);
    ASSERT_EQ(two.result.folds.size(), 2u);
    EXPECT_EQ(two.result.all.correct, 10);
    EXPECT_EQ(two.result.all.total, 10);
    EXPECT_NE(two.printed.find("fold 1 accuracy: 1 (5/5)\n"), std::string::npos) << two.printed;
    EXPECT_NE(two.printed.find("all folds accuracy: 1 (10/10)\n"), std::string::npos) << two.printed;

    // One partition: nothing to train on, so no word can be scored.
    const CrossValidation one = cross_validate(index, 1);
    EXPECT_EQ(one.result.all.correct, 0);
    // Words that cannot be scored still count in the total, so they lower the accuracy instead of
    // vanishing from it.
    EXPECT_EQ(one.result.all.total, 10);

    const CrossValidation none = cross_validate(index, 0);
    EXPECT_FALSE(none.done);
    EXPECT_NE(none.messages.find("at least 1"), std::string::npos) << none.messages;

    // As many partitions as words, but not one more.
    EXPECT_TRUE(cross_validate(index, 10).done);
    const CrossValidation too_many = cross_validate(index, 11);
    EXPECT_FALSE(too_many.done);
    // No fold may have run before the refusal.
    EXPECT_TRUE(too_many.result.folds.empty());
    EXPECT_NE(too_many.messages.find("larger than the number of words (10)"), std::string::npos)
        << too_many.messages;
}

TEST(Drevanth, ProgramRequiresIndexAndPartitions) {
    test::TempDir dir;
    dir.write("q.txt", "qq\nqqq\n");
    const std::string index =
        dir.write("index.xml", model_index({{{"name", "Q"}, {"source_filename", dir.file("q.txt")}}}));
    struct Case {
        std::vector<std::string> args;
        // 10 stands for a missing or unusable option, 1 for a count that can be judged only once
        // the words are known. Zero partitions is thus refused with 10, while 3 for two words
        // gives 1.
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"-n", "2"}, 10, "Option xml_markov_filename is missing!"},
        {{"-x", index}, 10, "num_partitions"},
        {{"-x", index, "-n", "0"}, 10, "num_partitions"},
        {{"--xml_markov_filename", index, "-n", "2"}, 0, "all folds accuracy:"},
        // Two words: a third partition would hold nothing, and a count far
        // beyond the words would write fold files without end.
        {{"-x", index, "-n", "3"}, 1, "larger than the number of words (2)"},
        {{"-x", index, "-n", "100000"}, 1, "the number of partitions (-n 100000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = test::run_program("Drevanth", c.args);
        EXPECT_EQ(result.status, c.status);
        // Both streams are searched as one text, so a case need not say whether its message is a
        // report or an error.
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
    }
}

}  // namespace
}  // namespace quillan
