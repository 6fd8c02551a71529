// What the cross-validation programs share: the command line and
// configuration, the fold plan, the names of the files a run makes, and the
// training runs of the CRF trainer.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "crossval/cross_validation_front_end.h"
#include "crossval/engine_fold_tagger.h"
#include "crossval/fold_plan.h"
#include "crossval/model_training.h"
#include "support/test_support.h"
#include "tools/crossval/fake_trainer.h"
#include "util/env_guard.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace {

using namespace quillan;
using quillan::test::FakeTrainer;
using quillan::test::PathFirst;
using quillan::test::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// ---------------------------------------------------------------------------
// Fold plan
// ---------------------------------------------------------------------------

std::vector<std::pair<std::size_t, std::size_t>> ranges(int folds, std::size_t count) {
    // The pairs come out in fold order, so a whole plan can be compared with one literal table.
    // fold_range gets its arguments as fold, number of folds, number of files.
    std::vector<std::pair<std::size_t, std::size_t>> result;
    for (int i = 0; i < folds; ++i) {
        const FoldRange r = fold_range(i, folds, count);
        result.emplace_back(r.start, r.end);
    }
    return result;
}

// Neighbouring ranges share their boundary, and the ends are half-open, so a plan covers the files
// once without gaps. A boundary is fold * count / folds, rounded: for 3 folds over 7 files that is
// 0, 2.33, 4.67 and 7, giving 0, 2, 5 and 7.
TEST(FoldRange, Table) {
    using R = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        int folds;
        std::size_t count;
        R expected;
    };
    const std::vector<Case> cases = {
        // Halves go away from zero: 2.5 becomes 3, 7.5 becomes 8.
        {10, 25, {{0, 3}, {3, 5}, {5, 8}, {8, 10}, {10, 13}, {13, 15}, {15, 18}, {18, 20}, {20, 23}, {23, 25}}},
        // More folds than files: seven folds hold no test file.
        {10, 3, {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 3}, {3, 3}}},
        {3, 7, {{0, 2}, {2, 5}, {5, 7}}},
        {1, 4, {{0, 4}}},
        {4, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranges(c.folds, c.count), c.expected) << c.folds << " folds over " << c.count;
    // With 0 folds the helper's loop does not run, so fold_range is not called here and the plan
    // is empty.
    EXPECT_TRUE(ranges(0, 5).empty());
}

TEST(FoldPlan, SubsequenceAndJoin) {
    const std::vector<std::string> source = {"a", "b", "c"};
    std::vector<std::string> target = {"x"};
    // The range is half-open and is appended to what target already holds: 1 to 3 adds "b" and "c"
    // behind "x". The next two calls add nothing, one because its range is empty, the other
    // because its start lies past its end.
    subsequence(source, target, 1, 3);
    subsequence(source, target, 2, 2);
    subsequence(source, target, 3, 1);
    EXPECT_EQ(target, (std::vector<std::string>{"x", "b", "c"}));
    // An end of 4 lies beyond the three source entries. Unlike a reversed range, this is an error
    // and not an empty result.
    EXPECT_THROW(subsequence(source, target, 2, 4), std::out_of_range);
    std::string joined = ">";
    // The entries are joined without a separator, behind the text the string already holds.
    convert_list_to_string2(joined, source);
    EXPECT_EQ(joined, ">abc");
}

TEST(FoldPlan, FileBasesNeverCollide) {
    // The object remembers which bases it has given out, so the order of the calls below is part
    // of the test: the same names asked in another order would get other bases.
    RunFileNames names;
    // The base comes from the entry name, not from a dot in the directory.
    EXPECT_EQ(names.base_of("corpus.old/b"), "b");
    // The first file to ask for "a" gets it; the later ones have to give way.
    EXPECT_EQ(names.base_of("dir/a.xml"), "a");
    // a.tei would share "a" with a.xml: it keeps its whole name.
    EXPECT_EQ(names.base_of("dir/a.tei"), "a.tei");
    // ... and a.tei.xml, whose base is now taken, too; then a counter.
    EXPECT_EQ(names.base_of("dir/a.tei.xml"), "a.tei.xml");
    // Both the short base "a.tei" and the whole name "a.tei.xml" are taken by now, so a counter is
    // added, and it starts at 2.
    EXPECT_EQ(names.base_of("other/a.tei.xml"), "a.tei.xml_2");
    // Cutting off the extension would leave an empty base, so the whole entry name stands.
    EXPECT_EQ(names.base_of("dir/.xml"), ".xml");
    // Asking again gives the same answer.
    EXPECT_EQ(names.base_of("dir/a.tei"), "a.tei");
    // The answer is remembered by the full path: "dir/a.tei.xml" and "other/a.tei.xml" got
    // different bases above although their entry names are equal.
    EXPECT_EQ(names.base_of("corpus.old/b"), "b");
}

TEST(FoldPlan, FoldFileNames) {
    using Kind = FoldFileEntry::Kind;
    // The rows follow one rule. The name must end in ".conll"; of what stands before that, the
    // part after the last underscore counts. Its last character is the fold and the rest must be
    // "train" or "test". "corpus_train3.conll" thus gives training and 3, while "x_train12.conll"
    // splits into "train1" and 2 and is neither. One character for the fold means that folds 0 to
    // 9 can be told apart.
    struct Case {
        const char* name;
        Kind kind;
        int fold;
    };
    const std::vector<Case> cases = {
        {"corpus_train3.conll", Kind::training, 3},
        {"corpus_test3.conll", Kind::test, 3},
        {"train0.conll", Kind::training, 0},
        {"x_trainA.conll", Kind::training, 0},  // a character that is no digit counts as 0
        {"x_train12.conll", Kind::none, 0},     // its kind is train1
        {"a_b_test7.x.conll", Kind::none, 0},   // name part test7.x
        {"notes.txt", Kind::none, 0},
        {"train5", Kind::none, 0},              // no dot
        {"x_.conll", Kind::empty_name_part, 0},
        {".conll", Kind::empty_name_part, 0},
        {"a_test9.conll.bak", Kind::none, 0},
        {"a.b_test9.conll", Kind::test, 9},
    };
    for (const Case& c : cases) {
        const FoldFileEntry e = classify_fold_entry(c.name);
        EXPECT_EQ(e.kind, c.kind) << c.name;
        // The fold means something just for training and test files; the 0 in the other rows is a
        // filler and is not compared.
        if (c.kind == Kind::training || c.kind == Kind::test) {
            EXPECT_EQ(e.fold, c.fold) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Training runs
// ---------------------------------------------------------------------------

// A folder name with a blank and a quote, as a user's temporary folder may have.
std::string awkward_folder(const TempDir& dir) {
    const std::string folder = dir.file("it's a folder");
    // The empty file is written so that the folder exists. The tests put training files into it,
    // and the trainer has to create its model there.
    dir.write("it's a folder/.keep", "");
    return folder;
}

TEST(ModelTraining, CommandLineReachesTheTrainerWordForWord) {
    TempDir dir;
    FakeTrainer trainer(dir);
    // Declared after the folder and the trainer, so it is destroyed first: PATH is restored before
    // the folder it points to goes away.
    PathFirst path(trainer.bin());
    const std::string folder = awkward_folder(dir);
    const std::string model = folder + "/0.model";
    const std::string training = folder + "/0_model.txt";
    test::write_file(training, "A\tx\n");

    const std::string command = trainer_command(model, training);
    // The expected text is built with shell_quote itself, so this checks the order of the words.
    // Whether the quoting survives a shell is seen further down, in the arguments the trainer
    // recorded.
    EXPECT_EQ(command, "crfsuite learn -m " + shell_quote(model) + " " + shell_quote(training));
    std::ostringstream trace;
    const TrainingOutcome outcome = train_model(command, model, trace);
    EXPECT_TRUE(outcome.trained) << outcome.problem;
    // The trace holds the command line, then what the trainer printed, then an empty line that
    // sets one run apart from the next.
    EXPECT_EQ(trace.str(), "command: " + command + "\nfake trainer: trained\n\n");
    // An assertion that ends the test, because the next line reads the first entry.
    ASSERT_EQ(trainer.calls().size(), 1u);
    // The shell has taken the quotes off again: the blank and the apostrophe in the folder name
    // have neither split a path nor ended it early.
    EXPECT_EQ(trainer.calls()[0], (std::vector<std::string>{"learn", "-m", model, training}));

    // Coefficient settings go before -m.
    const std::string with_settings = trainer_command(model, training, "--set=c2=3");
    EXPECT_EQ(with_settings, "crfsuite learn --set=c2=3 -m " + shell_quote(model) + " " + shell_quote(training));
    // The outcome does not matter here, just the arguments. The trainer's log goes on from the
    // first run, so this call is entry 1.
    train_model(with_settings, model, trace);
    EXPECT_EQ(trainer.calls()[1], (std::vector<std::string>{"learn", "--set=c2=3", "-m", model, training}));
}

TEST(ModelTraining, OldModelIsDeletedAndFailuresAreReported) {
    TempDir dir;
    FakeTrainer trainer(dir);
    PathFirst path(trainer.bin());
    const std::string model = dir.write("0.model", "a model of an earlier run");
    const std::string training = dir.write("0_model.txt", "A\tx\n");
    std::ostringstream trace;

    // In this mode the trainer ends with status 0, so the missing file is the one sign of failure.
    // Had the earlier model been left in place, the run would look like a success.
    trainer.set(FakeTrainer::Behaviour::write_nothing);
    TrainingOutcome outcome = train_model(trainer_command(model, training), model, trace);
    EXPECT_FALSE(outcome.trained);
    EXPECT_FALSE(file_exists(model)) << "the earlier model must not pass for this run's";
    EXPECT_EQ(outcome.problem, "the trainer wrote no model " + model);

    // The run before deleted the file, so an old model has to be put back before the failing run
    // can be seen to delete it, too.
    test::write_file(model, "a model of an earlier run");
    trainer.set(FakeTrainer::Behaviour::fail);
    outcome = train_model(trainer_command(model, training), model, trace);
    EXPECT_FALSE(outcome.trained);
    EXPECT_FALSE(file_exists(model));
    EXPECT_EQ(outcome.problem, "the trainer ended with status 3");
    // What a failing trainer printed is kept in the trace, where a user can find the reason. The
    // trace also holds the first run, hence a search and not a comparison.
    EXPECT_NE(trace.str().find("fake trainer: refused\n"), std::string::npos);
}

TEST(ModelTraining, TheProjectsTrainer) {
    TempDir dir;
    // Here the crfsuite program of the build comes first on PATH, in place of the fake one, so the
    // command line and the model are put to a real trainer.
    PathFirst path(test::binary_dir() + "/bin");
    const std::string folder = awkward_folder(dir);
    const std::string model = folder + "/1.model";
    const std::string training = folder + "/1_model.txt";
    // Two sequences of two items: a line is a label and its attributes, set apart by tabs, and an
    // empty line ends a sequence.
    test::write_file(training, "NN\tw=rosa\t__BOS__\t\nV\tw=est\t__EOS__\t\n\nNN\tw=aqua\t__BOS__\t\nV\tw=fluit\t__EOS__\t\n\n");
    std::ostringstream trace;
    TrainingOutcome outcome = train_model(trainer_command(model, training), model, trace);
    EXPECT_TRUE(outcome.trained) << outcome.problem << trace.str();
    EXPECT_TRUE(file_exists(model));

    // An empty training file makes no model, and says so.
    test::write_file(training, "");
    outcome = train_model(trainer_command(model, training), model, trace);
    EXPECT_FALSE(outcome.trained);
    EXPECT_EQ(outcome.problem, "the trainer ended with status 1");
    // The successful run above left a model at this path, so its absence shows that a failed run
    // does not leave an older model behind either.
    EXPECT_FALSE(file_exists(model));
}

// ---------------------------------------------------------------------------
// Command line and configuration
// ---------------------------------------------------------------------------

CrossValidationParams parse(CrossValidator program, std::vector<std::string> args, bool* went_on = nullptr) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // argv ends with a null pointer as it does in main; argc is taken from args and does not count
    // it.
    argv.push_back(nullptr);
    CrossValidationParams params;
    CaptureStdout();
    CaptureStderr();
    const bool result = read_cross_validation_cmd(program, params, static_cast<int>(args.size()), argv.data());
    // Ends the capture and drops the text. Usage and getopt's complaints are expected in some of
    // these calls and would clutter the test output.
    GetCapturedStdout();
    GetCapturedStderr();
    if (went_on)
        *went_on = result;
    return params;
}

TEST(CrossValidationCommandLine, ShortAndLongForms) {
    const CrossValidationParams p = parse(CrossValidator::brisolde,
                                          {"-A", "al", "-C", "cp", "-e", "err", "-i", "in", "-l", "la", "-n", "3",
                                           "-o", "out", "-t", "tmp", "-v", "700", "-r", "5", "-L", "lex"});
    EXPECT_EQ(p.alignment_directory, "al");
    EXPECT_EQ(p.java_classpath, "cp");
    EXPECT_EQ(p.error_prefix, "err");
    EXPECT_EQ(p.input_directory, "in");
    EXPECT_EQ(p.language, "la");
    EXPECT_EQ(p.folds, 3);
    EXPECT_EQ(p.output_filename, "out");
    EXPECT_EQ(p.temporary_directory, "tmp");
    EXPECT_EQ(p.loglevel, 700);
    EXPECT_EQ(p.lexicon_filename, "") << "-L changes nothing";

    // Long options are accepted with the value as the next word and with an equals sign.
    const CrossValidationParams l = parse(CrossValidator::brisolde,
                                          {"--error_prefix", "e2", "--output_filename=o2", "--temporary_directory",
                                           "t2", "--input_directory", "i2", "--language", "en", "--folds", "x"});
    EXPECT_EQ(l.error_prefix, "e2");
    EXPECT_EQ(l.output_filename, "o2");
    EXPECT_EQ(l.temporary_directory, "t2");
    EXPECT_EQ(l.input_directory, "i2");
    EXPECT_EQ(l.language, "en");
    EXPECT_EQ(l.folds, 0) << "a text that is no number gives 0 folds";

    // Tamvoris has no -n, -A, -C: they draw getopt's complaint and change nothing.
    const CrossValidationParams t = parse(CrossValidator::tamvoris, {"-n", "4", "-C", "cp", "-i", "in"});
    // With -n refused, folds keeps the value it has without the option, 10. The -i behind the
    // refused options is still read.
    EXPECT_EQ(t.folds, 10);
    EXPECT_EQ(t.java_classpath, "");
    EXPECT_EQ(t.input_directory, "in");

    // Set to true first, so that the false expected below must come from the call.
    bool went_on = true;
    const CrossValidationParams h = parse(CrossValidator::brisolde, {"-i", "in", "-h", "-o", "out"}, &went_on);
    EXPECT_FALSE(went_on);
    // Reading stops at -h: the -o behind it has no effect.
    EXPECT_EQ(h.output_filename, "");
}

TEST(CrossValidationCommandLine, Synopsis) {
    CaptureStdout();
    print_cross_validation_synopsis(CrossValidator::tamvoris);
    EXPECT_EQ(GetCapturedStdout(),
              "./Tamvoris [-v] [-h] -l <string> -r <int>\n"
              "-i (--input_directory) input directory\n"
              "-o (--output_filename) output filename\n"
              "-t (--temporary_directory) temporary directory\n"
              "-l (--language) language (english or Latin)\n"
              "-v (--loglevel) loglevel\n"
              "Description: do a cross-validation for the Tagger\n");
    CaptureStdout();
    print_cross_validation_synopsis(CrossValidator::brisolde);
    const std::string brisolde = GetCapturedStdout();
    EXPECT_EQ(std::count(brisolde.begin(), brisolde.end(), '\n'), 11);
    // A search backwards from position 0 can match at the very start and nowhere else, so this
    // asks whether the text begins with the line.
    EXPECT_EQ(brisolde.rfind("./Brisolde [-v] [-h] -l <string> -r <int>\n", 0), 0u);
}

// Runs the front end in-process as main would; `work` records what it got.
struct FrontEndRun {
    // None of the statuses expected below, so a run that does not set it cannot pass.
    int status = -1;
    bool worked = false;
    CrossValidationParams params;
    std::string out;
    std::string err;
    std::string messages;
};

// `work_result` is what the work reports back, which lets a test see how success and failure of
// the work become the exit status. Standard output, standard error and the message stream are kept
// apart because the checks expect their texts in different ones.
FrontEndRun run_front_end(std::vector<std::string> args, bool work_result = true) {
    args.insert(args.begin(), "Brisolde");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    FrontEndRun run;
    std::ostringstream messages;
    CaptureStdout();
    CaptureStderr();
    run.status = run_cross_validation_program(
        CrossValidator::brisolde, static_cast<int>(args.size()), argv.data(),
        [&](const CrossValidationParams& p) {
            // Stays false when the front end stops before the work, which is how the tests tell a
            // refused run from one that worked.
            run.worked = true;
            run.params = p;
            return work_result;
        },
        messages);
    run.out = GetCapturedStdout();
    run.err = GetCapturedStderr();
    run.messages = messages.str();
    return run;
}

TEST(CrossValidationFrontEnd, OrderOfChecksAndStatuses) {
    TempDir home;
    // The configuration is looked for as .quillan_<language>.cfg in HOME, so the tests see their
    // own files and not those of the user running them.
    test::EnvGuard home_guard("HOME", home.path());
    const std::string config = home.file(".quillan_xx.cfg");
    test::write_file(config,
                     "quillan: {\n"
                     "  lexicon_filename = \"lex/la.txt\";\n"
                     "  rules_filename = \"rules.xml\";\n"
                     "  xml_markov_filename = \"markov/index.xml\";\n"
                     "  basedir = \"/base\";\n"
                     "  pos_mapping = 7;\n"  // not a string: left as it was
                     "};\n");

    // No -l: status 10 before any configuration is looked for.
    FrontEndRun r = run_front_end({"-i", "in"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "option language is missing!\n");
    EXPECT_EQ(r.out.find("reading config"), std::string::npos);

    // A language that would leave the configuration folder.
    r = run_front_end({"-l", "../xx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.messages.find("\"../xx\" is not a language code"), std::string::npos) << r.messages;

    // -l without -i: the configuration is read first, then -i is missing:
    // nothing to validate on, refused as every program given no input.
    r = run_front_end({"-l", "xx"});
    EXPECT_EQ(r.status, 10);
    // The path in the message shows that the file in the temporary HOME was the one read.
    EXPECT_NE(r.out.find("reading config from: " + config + "\n"), std::string::npos) << r.out;
    // The key of the wrong type is named, once.
    EXPECT_EQ(r.err, "warning: configuration file " + config +
                         ", line 6: quillan.pos_mapping is an integer, not a string; it is ignored\n"
                         "Option input_directory is missing!\n");
    EXPECT_FALSE(r.worked);

    // Everything given: relative names from the file reach the work unchanged.
    r = run_front_end({"-l", "xx", "-i", "in", "-t", "tmp", "-o", "out", "-e", "err"});
    EXPECT_EQ(r.status, 0) << r.err << r.messages;
    ASSERT_TRUE(r.worked);
    // The names stay as written in the file: basedir is "/base", yet the result is not
    // "/base/lex/la.txt".
    EXPECT_EQ(r.params.lexicon_filename, "lex/la.txt");
    EXPECT_EQ(r.params.rules_filename, "rules.xml");
    EXPECT_EQ(r.params.xml_markov_filename, "markov/index.xml");
    EXPECT_EQ(r.params.basedir, "/base");
    EXPECT_EQ(r.params.pos_mapping, "");

    // Work that did not get everything done ends with status 1.
    r = run_front_end({"-l", "xx", "-i", "in", "-t", "tmp", "-o", "out", "-e", "err"}, false);
    // Status 1 stands for work that failed, 10 for a command line that was refused.
    EXPECT_EQ(r.status, 1);
}

TEST(CrossValidationFrontEnd, ConfigurationProblemsNameTheFile) {
    TempDir home;
    test::EnvGuard home_guard("HOME", home.path());
    // No file for the language at all.
    FrontEndRun r = run_front_end({"-l", "zz", "-i", "in", "-t", "tmp", "-o", "out", "-e", "err"});
    // A configuration that is missing or cannot be parsed ends with 1, not with the 10 of a
    // missing option: the command line itself was complete.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.messages.find("no configuration file for the language \"zz\": looked for "), std::string::npos)
        << r.messages;
    EXPECT_NE(r.messages.find(home.file(".quillan_zz.cfg") + " and "), std::string::npos) << r.messages;
    EXPECT_FALSE(r.worked);

    const std::string config = home.file(".quillan_yy.cfg");
    test::write_file(config, "quillan: {\n  lexicon_filename = \"x\"\n  rules_filename = ;\n};\n");
    r = run_front_end({"-l", "yy", "-i", "in", "-t", "tmp", "-o", "out", "-e", "err"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.messages.find("configuration file " + config + ", line 3: "), std::string::npos) << r.messages;
    EXPECT_FALSE(r.worked);

    // The engine's reading of the same files, as each fold does it.
    QuillanParams engine_params;
    std::ostringstream messages;
    EXPECT_FALSE(read_engine_config("yy", engine_params, messages));
    EXPECT_EQ(messages.str().rfind("configuration file " + config + ", line 3: ", 0), 0u) << messages.str();
    // Writing a file below this name makes .quillan_ww.cfg a folder: something of the right name
    // is there, but it cannot be read as a configuration.
    home.write(".quillan_ww.cfg/.keep", "");
    // The stream is emptied before the next reading, since the checks compare its text from the
    // first character.
    messages.str("");
    EXPECT_FALSE(read_engine_config("ww", engine_params, messages));
    EXPECT_EQ(messages.str(), "the engine's configuration file for \"ww\" cannot be read\n");
    // No file at all: the engine would load nothing, and the files looked for are named.
    messages.str("");
    EXPECT_FALSE(read_engine_config("zz", engine_params, messages));
    EXPECT_EQ(messages.str().rfind("no configuration file for the language \"zz\": looked for ", 0), 0u)
        << messages.str();
    messages.str("");
    EXPECT_FALSE(read_engine_config("z/z", engine_params, messages));
    // The slash is refused as part of the language, with a message of its own and not the one for
    // a file that was not found.
    EXPECT_EQ(messages.str(), "the language \"z/z\" is not a language code (letters only, such as la or en)\n");
}

}  // namespace
