// Stavelund as a user runs it: with a stand-in trainer that records its
// command lines, and with the project's trainer, the real engine's CoNLL road
// and a scripted evaluator.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/crossval/fake_trainer.h"
#include "tools/crossval/latin_engine_fixture.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace {

using namespace quillan;
using quillan::test::FakeTrainer;
using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

struct SearchSetUp {
    TempDir dir;
    FakeTrainer trainer{dir};
    test::MiniLatinEngine engine{dir, dir.file("configured.crf")};
    std::string training = dir.write("train data/train.txt", "NN\tw=rosa\t\n\n");
    std::string conll = dir.write("test.conll", "1\tGallia\tGallia\t_\tNN\t_\t_\n\n");
    std::string evaluator = dir.write("eval", "#!/bin/sh\necho accuracy\necho 0.5\n");
    std::string tmp = dir.file("it's tmp");
    SearchSetUp() {
        dir.write("it's tmp/.keep", "");
        ::chmod(evaluator.c_str(), 0755);
    }
    std::vector<std::string> args() const {
        return {"-t", training, "-i", conll, "-o", dir.file("out.conll"), "-s", dir.file("stats.txt"),
                "-e", evaluator, "-u", tmp, "-l", "la"};
    }
    ProgramResult run(const std::vector<std::string>& args) const {
        return test::run_program("Stavelund", args, {"", "", engine.env(), {trainer.bin()}});
    }
};

TEST(StavelundProgram, FailedTrainingsAreNeverCredited) {
    SearchSetUp s;
    s.trainer.set(FakeTrainer::Behaviour::fail);
    test::write_file(s.tmp + "/temp.model", "fake model\n");
    const ProgramResult r = s.run(s.args());
    EXPECT_EQ(r.status, 1);
    // c2 from 1, no gain, then 0; c1 from 0, no gain, then 0 again.
    const std::string model = s.tmp + "/temp.model";
    const std::vector<std::vector<std::string>> expected = {
        {"learn", "--set=c2=1", "-m", model, s.training},
        {"learn", "--set=c2=0", "-m", model, s.training},
        {"learn", "--set=c1=0", "-m", model, s.training},
        {"learn", "--set=c1=0", "-m", model, s.training},
    };
    EXPECT_EQ(s.trainer.calls(), expected);
    EXPECT_NE(r.out.find("command: crfsuite learn --set=c2=1 -m " + shell_quote(model) + " " +
                         shell_quote(s.training) + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("trial c2=1 failed: the trainer ended with status 3; not credited\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("no trial of the search was scored"), std::string::npos);
    EXPECT_EQ(read_file(s.dir.file("stats.txt")), "");
    EXPECT_FALSE(file_exists(model));
}

// -l names the configuration file; the engine runs as the Latin engine
// whatever it says (its log file is named after its language).
TEST(StavelundProgram, TheLanguageOptionChoosesOnlyTheConfiguration) {
    SearchSetUp s;
    const std::string home = s.dir.file("home");
    test::write_file(home + "/.quillan_xx.cfg", read_file(home + "/.quillan_la.cfg"));
    ::unlink((home + "/.quillan_la.cfg").c_str());
    const std::string logs = s.dir.file("logs");
    std::vector<std::string> args = s.args();
    args.back() = "xx";
    const ProgramResult r = test::run_program("Stavelund", args,
                                              {"", "", {s.engine.env()[0], s.engine.env()[1], "QUILLAN_LOG_DIR=" + logs},
                                               {s.trainer.bin()}});
    EXPECT_EQ(s.trainer.calls().size(), 4u) << r.out << r.err;
    EXPECT_NE(r.out.find("log path: " + logs + "/quillan_la.log\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("quillan_xx.log"), std::string::npos) << r.out;
}

TEST(StavelundProgram, ChecksBeforeAnyTraining) {
    SearchSetUp s;
    std::vector<std::string> args = s.args();
    args.erase(args.begin(), args.begin() + 2);  // no -t
    ProgramResult r = s.run(args);
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Option training_filename is missing!\n");

    args = s.args();
    args[1] = s.dir.file("absent.txt");
    r = s.run(args);
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.out.find("File with name training_filename does not exist! (Filename: " + args[1] + ")"),
              std::string::npos);

    // An output that is an input is refused.
    args = s.args();
    args[5] = s.conll;
    r = s.run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(s.conll), std::string::npos) << r.err;
    EXPECT_TRUE(s.trainer.calls().empty());

    r = s.run({"-h", "-i", "x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::without_log_paths(r.out).rfind("./Stavelund [-v <int>] [-h] -i <string> -o <string>", 0), 0u);
}

// The lines of a program's standard output that begin with `prefix`.
std::vector<std::string> lines_beginning(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, prefix.size(), prefix) == 0)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The walk over real trainings: the evaluator's accuracies rise for c2 = 1
// and 2, fall at 3, rise again at 0, and the trainer refuses -1; c1 gains at
// 0 and falls at 1.
TEST(StavelundProgram, RealTrainerEngineAndScriptedEvaluator) {
    TempDir dir;
    test::MiniLatinEngine engine(dir, dir.file("configured.crf"));
    const std::string training = dir.file("train data/train.txt");
    dir.write("train data/.keep", "");
    engine.write_training_file({dir.write("corpus/mini.xml", test::mini_tei(test::mini_sentences()))}, training);
    const std::string conll = dir.write("test.conll", test::mini_conll(test::mini_sentences()));
    // One accuracy per call, in call order; the output it was given is kept.
    dir.write("evaluator/accuracies", "0.5\n0.6\n0.55\n0.65\n0.7\n0.69\n0.2\n");
    const std::string state = dir.file("evaluator");
    const std::string evaluator = dir.write("evaluator/evaluate",
                                            "#!/bin/sh\n"
                                            "state=" + shell_quote(state) + "\n"
                                            "n=$(cat \"$state/count\" 2>/dev/null || echo 0)\n"
                                            "n=$((n + 1)); echo \"$n\" > \"$state/count\"\n"
                                            "cp \"$1\" \"$state/seen.conll\"\n"
                                            "echo \"trial $n\"\n"
                                            "echo \"$(sed -n \"${n}p\" \"$state/accuracies\") of the tokens\"\n");
    ::chmod(evaluator.c_str(), 0755);
    const std::string tmp = dir.file("it's tmp");
    dir.write("it's tmp/.keep", "");

    const ProgramResult r = test::run_program(
        "Stavelund",
        {"-t", training, "-i", conll, "-o", dir.file("out.conll"), "-s", dir.file("stats.txt"), "-e", evaluator, "-u",
         tmp, "-l", "la"},
        {"", "", engine.env(), {test::binary_dir() + "/bin"}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string model = shell_quote(tmp + "/temp.model");
    std::vector<std::string> expected;
    for (const char* setting : {"c2=1", "c2=2", "c2=3", "c2=0", "c2=-1", "c1=0", "c1=1", "c1=0"})
        expected.push_back(std::string("command: crfsuite learn --set=") + setting + " -m " + model + " " +
                           shell_quote(training));
    EXPECT_EQ(lines_beginning(r.out, "command: "), expected);
    EXPECT_NE(r.err.find("trial c2=-1 failed: the trainer ended with status "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("stats.txt")),
              "best hyperparameter 2: 1 accuracy: 0.5\n"
              "best hyperparameter 2: 2 accuracy: 0.6\n"
              "best hyperparameter 2: 0 accuracy: 0.65\n"
              "best hyperparameter 1: 0 accuracy: 0.7\n");
    EXPECT_EQ(read_file(state + "/count"), "7\n");
    // What the evaluator read: the engine's CoNLL rows, the gold columns
    // beside the tagged ones, from a model trained on these sentences.
    const std::string seen = read_file(state + "/seen.conll");
    EXPECT_NE(seen.find("\n0\tCaesar\tCaesar\tCaesar\tNN\tNN\t"), std::string::npos) << seen;
    const ExecResult accuracy = exec_with_status(
        shell_quote(test::source_dir() + "/tools/standins/conll-pos-accuracy") + " " + shell_quote(state + "/seen.conll"));
    EXPECT_EQ(accuracy.output.substr(accuracy.output.find('\n') + 1), "1.000000\n") << accuracy.output;
}

// The stand-in evaluator the benchmark runs the search with: the first
// choice of the tagged column against the gold one, punctuation tags whole.
TEST(StavelundEvaluatorStandIn, FirstChoicesAgainstGold) {
    TempDir dir;
    const std::string rows = dir.write("tagged.conll",
                                       "0\ta\ta\ta\t$,\t$,\t_\n"
                                       "1\tb\tb\tb\tVPP\tVPP,V\t_\n"
                                       "2\tc\tc\tc\tV\tNN\t_\n"
                                       "\n"
                                       "0\td\td\td\t$.\t$.,$(\t_\n"
                                       "1\te\te\te\t_\tNN\t_\n");
    const ProgramResult r = test::run_program(test::source_dir() + "/tools/standins/conll-pos-accuracy", {rows});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, rows + ": part-of-speech accuracy over 4 tokens\n0.750000\n");
}

}  // namespace
