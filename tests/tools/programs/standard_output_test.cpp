// Every program checks that what it wrote to standard output was written: run
// with standard output on a full device, a program that would succeed exits 1
// and says why on standard error.
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/letter_model_fixtures.h"

namespace quillan {
namespace {

using test::model_index;
using test::run_program;

// The list is one string split at commas: "a,b" gives "a" and "b". Blanks around a comma would
// stay in the name, and the program would then be looked for under that name.
std::vector<std::string> program_names() {
    std::vector<std::string> names;
    std::istringstream list(QUILLAN_PROGRAM_NAMES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// Opening /dev/full for writing works, but each write to it fails for want of space. A program
// therefore meets the error only when its buffered output is really written, which can be as late
// as its last flush.
test::RunOptions to_full_device() {
    test::RunOptions options;
    options.stdout_path = "/dev/full";
    return options;
}

// Runs the program twice with the same arguments. The first run, with its output kept, proves that
// the arguments are good and that something is printed; only then does status 1 in the second run
// point to the lost output. Files the first run made are still there for the second. A failed
// ASSERT leaves this function only, so the caller's loop goes on to its next program.
void expect_lost_output_refused(const std::string& program, const std::vector<std::string>& args) {
    const auto captured = run_program(program, args);
    ASSERT_EQ(captured.status, 0) << "the run must succeed when its output is kept\n" << captured.err;
    ASSERT_FALSE(captured.out.empty()) << "the run must write something";
    const auto lost = run_program(program, args, to_full_device());
    EXPECT_EQ(lost.status, 1) << lost.err;
    EXPECT_NE(lost.err.find(program + ": cannot write the standard output"), std::string::npos) << lost.err;
}

TEST(StandardOutput, UsageTextThatCannotBeWrittenFailsEveryProgram) {
    const std::vector<std::string> names = program_names();
    // Without a lower bound, an empty or shortened list would let the loop pass with little or
    // nothing tested.
    ASSERT_GE(names.size(), 22u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The lemmatizer has the command line of every outside lemmatizer,
        // without -h; its run is below.
        if (name != "quillan-lemmatizer")
            expect_lost_output_refused(name, {"-h"});
    }
}

// The programs whose result is what they print.
TEST(StandardOutput, ResultsThatCannotBeWrittenFailTheRun) {
    test::TempDir dir;
    const std::string models = model_index({{{"name", "NN"}, {"filename", dir.write("a.xml", test::unigram_model("A"))}},
                                            {{"name", "V"}, {"filename", dir.write("b.xml", test::unigram_model("B"))}}});
    const std::string index = dir.write("model.xml", models);
    // The paths of these two files are not kept: dir.file() below gives them again for the index.
    dir.write("q.txt", "qq\nqqq\nqqqq\n");
    dir.write("z.txt", "zz\nzzz\nzzzz\n");
    const std::string word_lists = dir.write(
        "lists.xml", model_index({{{"name", "Q"}, {"source_filename", dir.file("q.txt")}},
                                  {{"name", "Z"}, {"source_filename", dir.file("z.txt")}}}));
    for (const char* list : {"noun", "verb", "adj", "adv"})
        dir.write(std::string("evaluation/") + list + ".txt", "aa\nbb\n");
    // A label and a feature on each line, with an empty line after each sequence: here A B, then A
    // alone.
    const std::string training = dir.write("train.txt", "A\tx\nB\ty\n\nA\tx\n\n");
    const std::string model = dir.file("crf.model");
    // The tagging case below needs this model, so a failed training ends the test here.
    ASSERT_EQ(run_program("crfsuite", {"learn", "-m", model, training}).status, 0);

    struct Case {
        std::string program;
        std::vector<std::string> args;
    };
    // The learning case writes second.model, so that neither of its two runs touches the crf.model
    // that tagging reads.
    const std::vector<Case> cases = {
        {"Morvanel", {"-x", index, "-l", "bbb"}},
        {"Dunmarrow", {"-e", dir.file("evaluation"), "-t", dir.path(), "-x", index}},
        {"Drevanth", {"-x", word_lists, "-n", "2"}},
        {"crfsuite", {"tag", "-m", model, "-t", training}},
        {"crfsuite", {"learn", "-m", dir.file("second.model"), training}},
        {"quillan-lemmatizer",
         {dir.write("words.txt", "rosam\nrosae\n"), dir.write("NN.lemmas.txt", "rosa rosa rosam rosae\n"),
          dir.write("NN.rules.txt", "am a 1\n"), "2", "5", dir.file("work")}},
    };
    for (const Case& c : cases) {
        // The first argument tells the two crfsuite cases apart: "crfsuite tag" and "crfsuite
        // learn".
        SCOPED_TRACE(c.program + " " + c.args[0]);
        expect_lost_output_refused(c.program, c.args);
    }
}

}  // namespace
}  // namespace quillan
