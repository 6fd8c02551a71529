// The classifier evaluation: the answer table over the four word lists, the
// undecided rate, and the program's required options.
#include <sstream>
#include <string>
#include <vector>

#include "Dunmarrow/Dunmarrow.h"
#include "support/test_support.h"
#include "tools/letter_model_fixtures.h"

namespace quillan {
namespace {

using test::ClassAttributes;
using test::model_index;
using test::unigram_model;

// Six classes, each scoring only the words made of its own letter: class 0
// (Z, never counted), 1 noun (A), 2 verb (B), 3 adjective (C), 4 adverb (D),
// 5 a class beyond the table (E). Words of Q no class can score.
struct Model {
    test::TempDir dir;
    std::string index;
    std::string evaluation;

    Model() {
        std::vector<ClassAttributes> classes;
        const std::string letters = "ZABCDE";
        const std::string eval_list = dir.write("eval/all.txt", "aa\nqq\n");
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const std::string file = dir.write("class" + std::to_string(i) + ".xml", unigram_model(letters.substr(i, 1)));
            classes.push_back({{"name", "class" + std::to_string(i)}, {"filename", file}, {"eval_filename", eval_list}});
        }
        index = dir.write("model.xml", model_index(classes));
        evaluation = dir.path() + "/lists";
        dir.write("lists/noun.txt", "aa\nbb\nzz\n");
        dir.write("lists/verb.txt", "bb\nee\n");
        dir.write("lists/adj.txt", "cc\n");
        dir.write("lists/adv.txt", "dd\nqq\n");
    }
};

TEST(Dunmarrow, AnswerTable) {
    Model model;
    DunmarrowParams params;
    params.evaluation_directory = model.evaluation;
    params.training_directory = model.dir.path();
    params.xml_markov_filename = model.index;
    std::ostringstream out;
    Dunmarrow dunmarrow;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(dunmarrow.evaluate(params, out));
    testing::internal::GetCapturedStdout();
    const DunmarrowResult& result = dunmarrow.last_result();
    const std::string text = out.str();

    struct Expected {
        std::string target;
        int correct, errors, not_counted;
    };
    const std::vector<Expected> expected = {
        {"adj", 1, 0, 0}, {"adv", 1, 1, 0}, {"noun", 1, 1, 1}, {"verb", 1, 1, 0}};
    ASSERT_EQ(result.targets.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(result.targets[i].target, expected[i].target);
        EXPECT_EQ(result.targets[i].correct, expected[i].correct);
        EXPECT_EQ(result.targets[i].errors, expected[i].errors);
        EXPECT_EQ(result.targets[i].not_counted, expected[i].not_counted);
    }
    // A verb answer on the noun list, a class beyond the table and an
    // undecided word are errors predicted as what the table says.
    EXPECT_NE(text.find("word: bbpredicted: verb target: noun\n"), std::string::npos) << text;
    EXPECT_NE(text.find("word: eepredicted: unknown target: verb\n"), std::string::npos) << text;
    EXPECT_NE(text.find("word: qq\nipos: -1\nactual pos: unknown\nword: qqpredicted: unknown target: adv\n"),
              std::string::npos) << text;
    // Class 0: the word and its answer, nothing counted.
    EXPECT_NE(text.find("word: zz\nipos: 0\nword: bb\n"), std::string::npos) << text;
    EXPECT_NE(text.find("accuracy: 0.571429\n"), std::string::npos) << text;  // 4 of 7

    std::ostringstream generic;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Dunmarrow().evaluate_generic(params, generic));
    testing::internal::GetCapturedStdout();
    // The share of undecided words (qq in each of the six lists), under the
    // name "accuracy".
    EXPECT_EQ(generic.str(), "accuracy: 0.5\n");
}

TEST(Dunmarrow, ProgramChecksItsInputs) {
    Model model;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"-e", model.evaluation, "-t", model.dir.path()}, 10, "Option xml_markov_filename is missing!"},
        {{"-e", model.evaluation, "-x", model.index}, 10, "Option training_directory is missing!"},
        {{"-e", model.dir.path(), "-t", model.dir.path(), "-x", model.index}, 1, "adj.txt"},
        {{"-e", model.evaluation, "-t", model.dir.path(), "-x", model.index}, 0, "accuracy: 0.571429"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto result = test::run_program("Dunmarrow", c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos) << result.out << result.err;
    }
}

}  // namespace
}  // namespace quillan
