// Shell commands, argument quoting and private temporary directories.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "env_guard.h"
#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

using namespace quillan;
using quillan::test::EnvGuard;
using quillan::test::TempDir;

// Runs real shell commands and makes real directories. The command tests compare collected output
// and exit status; the quoting test sends awkward arguments through printf and expects them back
// byte for byte. The directory tests work under a TempDir base and check who removes a private
// directory: an explicit call, the owner's destructor, or the exit of the process that made it.
TEST(Exec, CollectsStandardOutput) {
    EXPECT_EQ(exec("echo a; echo b"), "a\nb\n");
    EXPECT_EQ(exec("true"), "");
    EXPECT_EQ(exec("echo out; echo err >&2"), "out\n");
    // More than one read buffer, and a zero byte inside.
    EXPECT_EQ(exec("head -c 100000 /dev/zero | tr '\\0' x").size(), 100000u);
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(exec("printf 'a\\000b'"), std::string("a\0b", 3));
}

TEST(ExecWithStatus, ReportsTheExitStatus) {
    struct Case {
        std::string command;
        std::string output;
        int status;
        bool ok;
    };
    // 127 is the shell's own status for a command it cannot find. In the last case the shell kills
    // itself and has no exit code, so the signal is reported as 128 + 9 = 137.
    const std::vector<Case> cases = {
        {"echo fine", "fine\n", 0, true},
        {"echo partial; exit 3", "partial\n", 3, false},
        {"quillan-no-such-program-xyz 2>/dev/null", "", 127, false},
        {"kill -9 $$", "", 128 + 9, false},
    };
    for (const auto& c : cases) {
        const ExecResult r = exec_with_status(c.command);
        // True even for the unknown program, because the shell that looked for it did start.
        EXPECT_TRUE(r.started) << c.command;
        EXPECT_EQ(r.output, c.output) << c.command;
        EXPECT_EQ(r.exit_status, c.status) << c.command;
        EXPECT_EQ(r.ok(), c.ok) << c.command;
    }
}

TEST(ShellQuote, HostileArgumentsArriveUnchanged) {
    TempDir dir;
    // Nothing in the test creates this file, so it can appear only if the shell ran one of the
    // touch commands.
    const std::string marker = dir.file("touched");
    const std::vector<std::string> arguments = {
        "",
        "plain",
        "two words",
        "it's",
        "'",
        "''",
        "'\\''",
        "\"double\"",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "; touch " + marker,
        "a\nb\n",
        "$HOME ${HOME} $1 *",
        "back\\slash\\",
        "-n",
        "ä € 😀",
        "tab\there",
        "!event",
    };
    for (const auto& arg : arguments) {
        // printf %s adds no newline, so arguments that end in one can be compared exactly.
        EXPECT_EQ(exec("printf %s " + shell_quote(arg)), arg) << arg;
        // printf repeats its format for each further argument, so two quoted words give the text
        // twice.
        const ExecResult r = exec_with_status("printf %s " + shell_quote(arg) + " " + shell_quote(arg));
        EXPECT_EQ(r.output, arg + arg) << arg;
    }
    EXPECT_FALSE(file_exists(marker)) << "a quoted argument was run as a command";
    // A single quote cannot be escaped inside single quotes: the quoting closes, adds an escaped
    // quote and opens again.
    EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
}

TEST(PrivateTempDir, MadeInsideTheGivenOrDefaultDirectory) {
    TempDir base;
    {
        const std::string path = make_private_temp_dir(base.path());
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(vstarts_with(path, base.path() + "/quillan-"));
        EXPECT_TRUE(is_directory(path));
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The mask removes the file-type bits, leaving the permissions: full access for the owner,
        // none for others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A file inside makes sure that removal copes with a directory that is not empty.
        quillan::test::write_file(path + "/words.txt", "x\n");
        remove_private_temp_dir(path);
        EXPECT_FALSE(file_exists(path));
    }
    {
        EnvGuard tmp("TMPDIR", base.path());
        const std::string path = make_private_temp_dir("");
        EXPECT_TRUE(vstarts_with(path, base.path() + "/quillan-"));
        remove_private_temp_dir(path);
    }
    {
        EnvGuard tmp("TMPDIR", std::nullopt);
        EXPECT_EQ(temp_base_directory(""), "/tmp");
        EXPECT_EQ(temp_base_directory("/work/tmp"), "/work/tmp");
    }
}

TEST(PrivateTempDir, OwnerRemovesItAndForeignPathsAreLeftAlone) {
    TempDir base;
    // Declared outside the block so that the path can still be checked once its owner is gone.
    std::string path;
    {
        PrivateTempDir owned(base.path());
        ASSERT_TRUE(owned.valid());
        path = owned.path();
        quillan::test::write_file(path + "/f", "x");
        ASSERT_TRUE(file_exists(path + "/f"));
    }
    EXPECT_FALSE(file_exists(path));
    // Only directories made here are ever removed.
    const std::string foreign = base.write("foreign/keep.txt", "x");
    // This directory exists and could be deleted, but make_private_temp_dir did not make it.
    remove_private_temp_dir(base.file("foreign"));
    remove_private_temp_dir("/");
    remove_private_temp_dir("");
    EXPECT_TRUE(file_exists(foreign));
}

TEST(PrivateTempDir, MissingBaseGivesEmptyPath) {
    TempDir base;
    testing::internal::CaptureStderr();
    // Failure does not throw; it leaves an object that is not valid and a message on standard
    // error.
    PrivateTempDir missing(base.file("no/such/dir"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(missing.valid());
    EXPECT_NE(err.find("cannot create a temporary directory"), std::string::npos) << err;
}

TEST(PrivateTempDirDeathTest, RemovedAtProcessExit) {
    // A forked child sees the parent's folder; it makes its own directory there.
    GTEST_FLAG_SET(death_test_style, "fast");
    TempDir base;
    // The parent has directories of its own: the child must not remove them.
    PrivateTempDir parents(base.path());
    // Variables set in the child are lost to the parent, so the path comes back through a file.
    const std::string record = base.file("made.txt");
    // std::exit runs exit handlers but not the destructors of locals, so base and parents survive
    // the child and its own directory must be removed by clean-up at exit.
    EXPECT_EXIT(
        {
            const std::string path = make_private_temp_dir(base.path());
            quillan::test::write_file(record, path);
            quillan::test::write_file(path + "/content", "x");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const std::string path = quillan::test::read_file(record);
    // Checked first, because an empty or wrong path would make the next check pass without proving
    // anything.
    ASSERT_TRUE(vstarts_with(path, base.path() + "/quillan-")) << path;
    EXPECT_FALSE(file_exists(path));
    EXPECT_TRUE(file_exists(parents.path()));
}
