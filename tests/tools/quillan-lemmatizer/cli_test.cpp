// The program quillan-lemmatizer as the engine and scripts run it: the shell
// stand-in's command line, output and exit statuses.
#include "support/test_support.h"
#include "util/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillan {
namespace {

using test::TempDir;

TEST(QuillanLemmatizerProgram, PrintsWhatTheShellStandInPrints) {
    TempDir dir;
    // Besides plain words, the list has one that is no Latin, an empty line and a line ended by
    // \r\n, so the two programs must agree on these as well.
    const std::string words = dir.write("words", "servum\namavit\nfortissimis\nxyzzy\nmilitibus\n\nbelgae\r\n");
    const std::string folder = test::source_dir() + "/data/demo/lemmatizer/";
    for (const char* pos : {"NN", "V", "ADJ", "CON"}) {
        const std::vector<std::string> args = {words, folder + pos + ".lemmas.txt", folder + pos + ".rules.txt",
                                               "2", "5", dir.path()};
        const test::ProgramResult own = test::run_program("quillan-lemmatizer", args);
        const test::ProgramResult standin =
            test::run_program(test::source_dir() + "/tools/standins/lemmatizer-standin", args);
        ASSERT_EQ(own.status, 0) << own.err;
        EXPECT_EQ(own.out, standin.out) << pos;
        EXPECT_EQ(own.err, "");
    }
    // Equal outputs could also be equally empty, so the start of one real result is fixed here.
    // rfind with position 0 matches only at the very beginning.
    const test::ProgramResult nouns = test::run_program(
        "quillan-lemmatizer", {words, folder + "NN.lemmas.txt", folder + "NN.rules.txt", "2", "5", dir.path()});
    EXPECT_EQ(nouns.out.rfind("servum servus||", 0), 0u) << nouns.out;
}

TEST(QuillanLemmatizerProgram, ExitStatusesAreTheStandInsOnes) {
    TempDir dir;
    const std::string words = dir.write("words", "rosam\n");
    const std::string lemmas = dir.write("lemmas", "rosa\n");
    const std::string rules = dir.write("rules", "am a\n");
    // The program takes exactly six arguments: five or seven give status 2 and the usage text.
    // With six, a missing word list, a directory as lemma list or missing rules give status 1 and
    // a message naming the path.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{words, lemmas, rules, "2", "5"}, 2, "usage: quillan-lemmatizer WORDS LEMMA_LIST SUFFIX_RULES"},
        {{words, lemmas, rules, "2", "5", "x", "y"}, 2, "usage: "},
        {{dir.file("none"), lemmas, rules, "2", "5", "x"}, 1, "cannot read " + dir.file("none")},
        {{words, dir.path(), rules, "2", "5", "x"}, 1, "cannot read " + dir.path()},
        {{words, lemmas, dir.file("none"), "2", "5", "x"}, 1, "cannot read " + dir.file("none")},
    };
    for (const auto& c : cases) {
        const test::ProgramResult r = test::run_program("quillan-lemmatizer", c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Errors go to standard error alone, so a caller reading standard output never takes a
        // message for a result.
        EXPECT_EQ(r.out, "");
    }
    const test::ProgramResult ok = test::run_program("quillan-lemmatizer", {words, lemmas, rules, "2", "5", "x"});
    EXPECT_EQ(ok.status, 0);
    // The rule takes "am" off "rosam" and puts "a" on, which gives the listed lemma "rosa". As the
    // only candidate it has the whole weight, 1.000000.
    EXPECT_EQ(ok.out, "rosam rosa||1.000000\n");
}

}  // namespace
}  // namespace quillan
