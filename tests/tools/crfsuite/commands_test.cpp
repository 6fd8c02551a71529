// The crfsuite program's command line and commands, driven in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crfsuite/crfsuite_command_line.h"
#include "crfsuite/crfsuite_commands.h"
#include "crf_training_fixture.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;

// Drives the parts behind the crfsuite program directly, with string streams in place of standard
// output and standard error. The command-line tests pass the words that follow the command name to
// a reader and check its verdict, the settings it filled and the text it printed. The last test
// fills the settings by hand, trains a model and tags the same data with it, so its steps depend
// on their order. It reuses the settings of the good training run for the refused one.
const char* const kTraining = test::kCrfTraining;

TEST(CrfsuiteCommandLine, LearnWordsFillTheSettings) {
    struct Case {
        std::vector<std::string> args;
        CrfCommandLine read;
        std::string printed;   // beginning of what went to out
        std::string message;   // part of what went to messages
    };
    // A missing training file gives no_input and a missing model gives refused, so the caller can
    // tell the two apart. Help is its own verdict: it prints to out and leaves messages alone.
    const std::vector<Case> cases = {
        {{"-p", "c2=0.5", "--set=max_iterations=7", "-m", "m.crf", "train.txt"}, CrfCommandLine::work, "", ""},
        {{"-m", "m.crf", "-h", "train.txt"}, CrfCommandLine::help, "usage: crfsuite learn", ""},
        {{"-m", "m.crf"}, CrfCommandLine::no_input, "", "crfsuite: learn needs exactly one training file\nusage: "},
        {{"train.txt"}, CrfCommandLine::refused, "", "crfsuite: learn needs the model file (-m MODEL)\n"},
        {{"-p", "c2=-1", "-m", "m.crf", "train.txt"}, CrfCommandLine::refused, "", "c2 must be zero or positive"},
        {{"-q", "-m", "m.crf", "train.txt"}, CrfCommandLine::refused, "", "crfsuite: unknown option -q\n"},
        {{"-p", "c1", "-m", "m.crf", "train.txt"}, CrfCommandLine::refused, "", "NAME=VALUE, not 'c1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        CrfLearnSettings settings;
        std::ostringstream out, messages;
        EXPECT_EQ(read_learn_command(c.args, settings, out, messages), c.read);
        // Searching backwards from position 0 matches only at the beginning, so printed is a
        // prefix, while message may stand anywhere.
        EXPECT_EQ(out.str().rfind(c.printed, 0), 0u) << out.str();
        EXPECT_NE(messages.str().find(c.message), std::string::npos) << messages.str();
        // The settings are compared only when the reader accepts the words. The values 0.5 and 7
        // arrive through the two spellings of a parameter.
        if (c.read == CrfCommandLine::work) {
            EXPECT_EQ(settings.model_path, "m.crf");
            EXPECT_EQ(settings.data_path, "train.txt");
            EXPECT_EQ(settings.parameters.c2, 0.5);
            EXPECT_EQ(settings.parameters.max_iterations, 7);
            EXPECT_EQ(messages.str(), "");
        }
    }
}

TEST(CrfsuiteCommandLine, TagWordsFillTheSettings) {
    CrfTagSettings settings;
    std::ostringstream out, messages;
    ASSERT_EQ(read_tag_command({"-t", "-m", "m.crf", "in.txt"}, settings, out, messages), CrfCommandLine::work);
    EXPECT_TRUE(settings.test);
    EXPECT_EQ(settings.model_path, "m.crf");
    EXPECT_EQ(settings.data_path, "in.txt");
    // The assignment within the call clears the settings, so the model path of the first call
    // cannot stand in for the missing one.
    EXPECT_EQ(read_tag_command({"in.txt"}, settings = {}, out, messages), CrfCommandLine::refused);
    EXPECT_NE(messages.str().find("crfsuite: tag needs the model file (-m MODEL)\n"), std::string::npos);
}

TEST(CrfsuiteCommands, LearnThenTagInProcess) {
    TempDir dir;
    CrfLearnSettings learn;
    learn.parameters.c2 = 0.01;
    learn.model_path = dir.file("m.crf");
    learn.data_path = dir.write("train.txt", kTraining);
    std::ostringstream out, messages;
    ASSERT_TRUE(CrfLearnCommand().run(learn, out, messages)) << messages.str();
    // The four labels are DT, NN, VB and the colon; the six items are three in each sequence.
    EXPECT_EQ(out.str().rfind("training data: 2 sequences, 6 items, 4 labels, ", 0), 0u) << out.str();
    // Only c2 was set, so the line also pins the defaults: no L1 penalty and no limit on
    // iterations.
    EXPECT_NE(out.str().find("\nparameters: c1=0 c2=0.01 max_iterations=none "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\nmodel written to " + learn.model_path + ": 4 labels"), std::string::npos)
        << out.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(learn.model_path));

    CrfTagSettings tag;
    tag.model_path = learn.model_path;
    tag.data_path = learn.data_path;
    tag.test = true;
    std::ostringstream labels;
    ASSERT_TRUE(CrfTagCommand().run(tag, labels, messages)) << messages.str();
    // The accuracy line follows the labels in the same stream because test is set.
    EXPECT_EQ(labels.str(), "DT\nNN\nVB\n\nDT\nNN\n:\n\nItem accuracy: 6 / 6 (100.00%)\n");

    // Labels that cannot be written are a failure, not a success.
    std::ostream lost(nullptr);
    std::ostringstream lost_messages;
    // A stream without a buffer starts out in a failed state, so every write to it is lost. The
    // command has to check the stream to notice this.
    EXPECT_FALSE(CrfTagCommand().run(tag, lost, lost_messages));
    EXPECT_EQ(lost_messages.str().rfind("crfsuite: cannot write the output", 0), 0u) << lost_messages.str();

    // A refused run writes no model.
    learn.model_path = dir.file("second.crf");
    // The path second.crf is new, so a file found there could only come from the refused run; the
    // first model already exists and would prove nothing.
    learn.data_path = dir.write("empty.txt", "\n\n");
    std::ostringstream refused;
    EXPECT_FALSE(CrfLearnCommand().run(learn, out, refused));
    EXPECT_NE(refused.str().find("crfsuite: no training data in "), std::string::npos) << refused.str();
    EXPECT_FALSE(std::filesystem::exists(learn.model_path));
}

}  // namespace
}  // namespace quillan
