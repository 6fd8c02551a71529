// The crfsuite program, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "crf_training_fixture.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;

using quillan::test::TempDir;

using Result = quillan::test::ProgramResult;

// Runs in `dir`.
quillan::test::RunOptions in(const TempDir& dir) {
    quillan::test::RunOptions options;
    // With the temporary folder as working directory, files the program creates under relative
    // names land there, where the leftover check in the last test can see them.
    options.cwd = dir.path();
    return options;
}

// Starts the program directly, without a shell. The test for unwritable output cannot use this
// helper, because it needs a shell to redirect standard output.
Result run(const TempDir& dir, const std::vector<std::string>& args) {
    return quillan::test::run_program("crfsuite", args, in(dir));
}

// Two sequences with six items and four labels: DT NN VB and DT NN and a colon. Expected outputs
// and the accuracy figure in this file depend on exactly this data.
const char* const kTraining = quillan::test::kCrfTraining;

TEST(CrfsuiteProgram, LearnsAModelAndTagsWithIt) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    const std::string model = dir.file("m.crf");
    // Uses both spellings of a parameter, --set=NAME=VALUE and -p NAME=VALUE. A small c2 weakens
    // the L2 penalty, so the model can fit these few items closely enough to give back every
    // training label.
    Result learn = run(dir, {"learn", "--set=c2=0.01", "-p", "max_iterations=200", "-m", model, data});
    ASSERT_EQ(learn.status, 0) << learn.err;
    EXPECT_NE(learn.out.find("iteration 1: objective "), std::string::npos) << learn.out;
    EXPECT_NE(learn.out.find("seconds"), std::string::npos);
    EXPECT_NE(learn.out.find("model written to"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(model));

    Result tag = run(dir, {"tag", "-m", model, data});
    ASSERT_EQ(tag.status, 0) << tag.err;
    // Each item gives one label line and each sequence ends with an empty line, the last one
    // included.
    EXPECT_EQ(tag.out, "DT\nNN\nVB\n\nDT\nNN\n:\n\n");

    Result test = run(dir, {"tag", "-m", model, "-t", data});
    ASSERT_EQ(test.status, 0) << test.err;
    // With -t the labels in the data serve as the reference; 3 + 3 items, all matched, give 6 / 6.
    EXPECT_NE(test.out.find("Item accuracy: 6 / 6 (100.00%)"), std::string::npos) << test.out;
}

TEST(CrfsuiteProgram, ModelBytesDoNotDependOnThreadsAndL1Works) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    // Floating-point sums depend on the order of addition, so splitting the work among threads
    // could change the last bits of the weights. Comparing the files byte for byte requires a
    // result that is the same for one thread and for three.
    ASSERT_EQ(run(dir, {"learn", "-p", "threads=1", "-m", dir.file("a.crf"), data}).status, 0);
    ASSERT_EQ(run(dir, {"learn", "--set=threads=3", "-m", dir.file("b.crf"), data}).status, 0);
    EXPECT_EQ(quillan::test::read_file(dir.file("a.crf")), quillan::test::read_file(dir.file("b.crf")));

    Result l1 = run(dir, {"learn", "--set=c1=0.1", "-m", dir.file("c.crf"), data});
    EXPECT_EQ(l1.status, 0) << l1.err;
    // A c1 above zero adds an L1 penalty, which is not differentiable at zero, so training
    // switches to OWL-QN, the L-BFGS variant made for it.
    EXPECT_NE(l1.out.find("OWL-QN"), std::string::npos);
}

TEST(CrfsuiteProgram, RefusesBadInvocationsWithoutWritingAModel) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    // Holds only sequence separators and no item, so the file can be read but there is nothing to
    // learn from.
    const std::string empty = dir.write("empty.txt", "\n\n");
    const std::string model = dir.file("m.crf");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment to be found in standard error, not the full text. The rows cover
    // bad parameter values, missing or surplus arguments, unreadable or empty data, and model
    // paths that cannot be used. In the second tag row a text file poses as the model and must be
    // turned down like a missing one.
    const std::vector<Case> cases = {
        {{"learn", "-p", "bogus=1", "-m", model, data}, "unknown parameter 'bogus'"},
        {{"learn", "--set=c2=-1", "-m", model, data}, "c2 must be zero or positive"},
        {{"learn", "--set=c1=-0.5", "-m", model, data}, "c1 must be zero or positive"},
        {{"learn", "-p", "c1=abc", "-m", model, data}, "c1 needs a number"},
        {{"learn", "-p", "max_iterations=0", "-m", model, data}, "max_iterations needs a whole number"},
        {{"learn", "-p", "c1", "-m", model, data}, "NAME=VALUE"},
        {{"learn", "-p"}, "-p needs NAME=VALUE"},
        {{"learn", "-x", "-m", model, data}, "unknown option -x"},
        {{"learn", data}, "needs the model file"},
        {{"learn", "-m", model}, "exactly one training file"},
        {{"learn", "-m", model, data, data}, "exactly one training file"},
        {{"learn", "-m", model, dir.file("missing.txt")}, "cannot read"},
        {{"learn", "-m", model, dir.path()}, "is a directory"},
        {{"learn", "-m", model, empty}, "no training data"},
        {{"learn", "-m", dir.file("no/such/dir/m.crf"), data}, "cannot write the model"},
        {{"learn", "-m", data, data}, "refusing to overwrite"},
        {{"tag", "-m", dir.file("missing.crf"), data}, "cannot open the model"},
        {{"tag", "-m", data, data}, "cannot open the model"},
        {{"tag", data}, "needs the model file"},
        {{"frobnicate"}, "unknown command"},
        {{}, "no command given"},
    };
    for (const auto& c : cases) {
        Result r = run(dir, c.args);
        // Joins the arguments for the failure output. The last row has none, so taking c.args[0]
        // as a label would read past the end.
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        EXPECT_NE(r.status, 0) << line;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << "\n" << r.err;
        // Checked after every row, so the first command that leaves a model behind is the one
        // named.
        EXPECT_FALSE(std::filesystem::exists(model)) << line;
    }
    // The training file given as the model path is left as it was.
    EXPECT_EQ(quillan::test::read_file(data), kTraining);
    // No file to read at all, or nothing at all: status 10, as every program
    // given no input.
    const std::pair<std::vector<std::string>, const char*> no_input[] = {
        {{"learn", "-m", model}, "needs exactly one"},
        {{"tag", "-m", data}, "needs exactly one"},
        {{}, "no command given"},
    };
    for (const auto& [args, message] : no_input) {
        Result r = run(dir, args);
        EXPECT_EQ(r.status, 10) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(model));
    // Two training files are a wrong command line rather than absent input, so the status is 1 and
    // not 10, although the message is the same as for no file.
    Result two = run(dir, {"learn", "-m", model, data, data});
    EXPECT_EQ(two.status, 1);
}

TEST(CrfsuiteProgram, AnOverflowingObjectiveFailsAndKeepsTheOldModel) {
    TempDir dir;
    const std::string model = dir.file("m.crf");
    ASSERT_EQ(run(dir, {"learn", "-m", model, dir.write("train.txt", kTraining)}).status, 0);
    // The earlier model is the yardstick: the failing run below is given the same path and must
    // leave these bytes alone.
    const std::string before = quillan::test::read_file(model);
    // The number after the colon is the value of attribute x. Two items labelled A with 1e308
    // already add up to 2e308, beyond the largest double of about 1.8e308, so sums over the items
    // can become infinite.
    const std::string huge = dir.write("huge.txt", "A\tx:1e308\ty\nB\tx:1e308\nA\tx:1e308\n\nB\tx:-1e308\n");
    Result r = run(dir, {"learn", "-m", model, huge});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("not finite"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no model written"), std::string::npos) << r.err;
    EXPECT_EQ(quillan::test::read_file(model), before);
}

TEST(CrfsuiteProgram, RefusesTextThatIsNotUtf8NamingFileAndLine) {
    TempDir dir;
    const std::string model = dir.file("m.crf");
    const std::string latin1 = dir.write("latin1.txt", "A\ta\nB\tw=caf\xe9\n");
    Result learn = run(dir, {"learn", "-m", model, latin1});
    EXPECT_NE(learn.status, 0);
    EXPECT_NE(learn.err.find(latin1 + ":2:"), std::string::npos) << learn.err;
    EXPECT_FALSE(std::filesystem::exists(model));

    // A working model is needed first, so that the tag run fails because of its input and not for
    // want of a model.
    ASSERT_EQ(run(dir, {"learn", "-m", model, dir.write("train.txt", kTraining)}).status, 0);
    const std::string nul = dir.write("nul.txt", "DT\tw=the\n\nNN\tw=c\0t\n"s);
    Result tag = run(dir, {"tag", "-m", model, nul});
    EXPECT_NE(tag.status, 0);
    EXPECT_NE(tag.err.find(nul + ":3:"), std::string::npos) << tag.err;
}

// Labels holding a line break, and the empty label, are written escaped:
// one item is one line, and only a sequence end is an empty line.
TEST(CrfsuiteProgram, TagWritesOneLinePerItemWhateverTheLabel) {
    TempDir dir;
    // In the file a backslash and an n stand for a line break within a label, a doubled backslash
    // for a single one, and a line starting with a tab has the empty label.
    const std::string data = dir.write("train.txt",
                                       "two\\nlines\tw=a\n"
                                       "\tw=b\n"
                                       "back\\\\slash\tw=c\n"
                                       "\n"
                                       "\tw=b\n"
                                       "two\\nlines\tw=a\n");
    const std::string model = dir.file("m.crf");
    ASSERT_EQ(run(dir, {"learn", "-p", "c2=0.01", "-m", model, data}).status, 0);
    Result tag = run(dir, {"tag", "-m", model, data});
    ASSERT_EQ(tag.status, 0) << tag.err;
    // The empty label comes out as \e. Written as nothing, it would look like the end of a
    // sequence, and the first three items would read as two sequences.
    EXPECT_EQ(tag.out, "two\\nlines\n\\e\nback\\\\slash\n\n\\e\ntwo\\nlines\n\n");
}

// Output that cannot be written (a full disk) is an error, never a success
// with the labels lost.
TEST(CrfsuiteProgram, TagFailsWhenItsOutputCannotBeWritten) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    const std::string model = dir.file("m.crf");
    ASSERT_EQ(run(dir, {"learn", "-m", model, data}).status, 0);
    std::string many;
    // Tagging gives about 19 bytes a copy, some 380 KB in all. The small input may fit in an
    // output buffer, so its error can first appear at the final flush, while the big one meets it
    // in the middle of writing.
    for (int i = 0; i < 20000; ++i)
        many += kTraining;
    const std::string big = dir.write("big.txt", many);
    for (const std::string& input : {data, big}) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-t"}}) {
            // The shell takes the first word after the script as $0, the program path, and the
            // rest as "$@". Through exec the program replaces the shell, so the status is its own.
            // Writes to /dev/full fail as on a full disk, while standard error stays readable.
            std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >/dev/full",
                                             quillan::test::program_path("crfsuite"), "tag", "-m", model};
            args.insert(args.end(), options.begin(), options.end());
            args.push_back(input);
            Result r = quillan::test::run_program("/bin/sh", args, in(dir));
            EXPECT_NE(r.status, 0) << input;
            EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
        }
    }
}

// A model is written only over a regular file or to a new name; a symbolic
// link is followed to the file it names and stays a link.
TEST(CrfsuiteProgram, WritesModelsOnlyToRegularFilesAndFollowsLinks) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    const std::string kept = dir.file("models/kept.crf");
    // Writing the empty file first creates the models folder, which the dangling link needs too,
    // and shows that an existing regular file may be replaced.
    ASSERT_EQ(run(dir, {"learn", "-m", dir.write("models/kept.crf", "") , data}).status, 0);
    const std::string model = quillan::test::read_file(kept);
    // Puts other contents in place of the model just saved as reference, so the case with link.crf
    // proves that the file was written anew.
    quillan::test::write_file(kept, "old model");
    // The targets are relative and are resolved from the folder that holds the link, not from the
    // working directory.
    ASSERT_EQ(::symlink("models/kept.crf", dir.file("link.crf").c_str()), 0);
    ASSERT_EQ(::symlink("models/fresh.crf", dir.file("dangling.crf").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("null.crf").c_str()), 0);
    // Opening a FIFO for writing waits until someone reads from it, so the type has to be checked
    // before the open or this test would hang.
    ASSERT_EQ(::mkfifo(dir.file("fifo.crf").c_str(), 0644), 0);
    struct Case {
        std::string model;
        int status;
        std::string message;     // in standard error
        std::string written;     // the file that holds the new model, when written
        std::filesystem::file_type left;  // what the model path is afterwards
    };
    using Type = std::filesystem::file_type;
    const std::vector<Case> cases = {
        {dir.file("link.crf"), 0, "", kept, Type::symlink},
        {dir.file("dangling.crf"), 0, "", dir.file("models/fresh.crf"), Type::symlink},
        {dir.file("fifo.crf"), 1, "the model file " + dir.file("fifo.crf") + " is a FIFO", "", Type::fifo},
        {dir.file("null.crf"), 1, "the model file " + dir.file("null.crf") + " is a character device", "",
         Type::symlink},
        {dir.file("models"), 1, "is a directory", "", Type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Result r = run(dir, {"learn", "-m", c.model, data});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status != 0)
            EXPECT_EQ(r.out.find("iteration"), std::string::npos) << "refused before any training";
        // Every case trains on the same data with the same settings, so the bytes must equal the
        // reference model.
        if (!c.written.empty())
            EXPECT_EQ(quillan::test::read_file(c.written), model);
        // symlink_status looks at the path itself without following it; status would report the
        // target and miss a link that had been replaced by a plain file.
        EXPECT_EQ(std::filesystem::symlink_status(c.model).type(), c.left);
    }
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.crf")), "models/kept.crf");
}

TEST(CrfsuiteProgram, AFailedRunKeepsTheOldModel) {
    TempDir dir;
    const std::string data = dir.write("train.txt", kTraining);
    const std::string model = dir.file("m.crf");
    ASSERT_EQ(run(dir, {"learn", "-m", model, data}).status, 0);
    const std::string before = quillan::test::read_file(model);
    // The two runs fail for different reasons, one because the data holds nothing to train on and
    // one because a parameter is not a number. Both must leave the model as it was.
    EXPECT_NE(run(dir, {"learn", "-m", model, dir.write("empty.txt", "")}).status, 0);
    EXPECT_NE(run(dir, {"learn", "-p", "c2=x", "-m", model, data}).status, 0);
    EXPECT_EQ(quillan::test::read_file(model), before);
    // Only the model is in the folder besides the inputs and captured output: no
    // temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
