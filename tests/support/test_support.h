// Helpers shared by the test programs: private temporary folders, the paths of
// the source tree, the build tree and the annotated corpora, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillan::test {

// A fresh directory below $TMPDIR (or /tmp), removed with everything in it when
// the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes `contents` to path()/name (creating parent folders) and gives the full path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string m_path;
};

// Root of the source tree (the checkout).
std::string source_dir();
// Root of the build tree; programs are in binary_dir() + "/bin".
std::string binary_dir();
// Shipped test fixtures: source_dir() + "/tests/data".
std::string test_data_dir();
// The annotated corpora folder, or "" when it is not there (a user's checkout).
std::string corpora_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);

// A line of the engine's Latin lexicon formats: the field values joined by
// "\t#", then a line break (index 8 is the word form, 17 its part of speech).
std::string latin_lexicon_line(const std::vector<std::string>& fields);

// What a program run by run_program left behind.
struct ProgramResult {
    int status = -1;  // exit status; -1 when it did not exit normally (a signal)
    std::string out;  // standard output
    std::string err;  // standard error
};

struct RunOptions {
    std::string cwd;         // working directory; the test's own when empty
    std::string stdin_text;  // fed to standard input (empty: /dev/null)
    // Extra environment settings ("NAME=value"), added to the test's environment.
    std::vector<std::string> env;
    // Folders put first on PATH (stand-ins, fakes that record their arguments).
    std::vector<std::string> path_prepend;
    // Where standard output goes (a device such as /dev/full); captured when empty.
    std::string stdout_path;
};

// binary_dir() + "/bin/" + name: where the build puts the programs.
std::string program_path(const std::string& name);

// Runs a built program (a name without '/' is looked up with program_path, a
// path is used as it stands) with the arguments, each passed as one word, and
// captures its standard output and error. Runs in the test's environment (the
// private log, configuration, home and temporary folders of the test launcher).
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options = {});

// A program's standard output without the "log path: ..." lines that the
// library's loggers print when any program starts.
std::string without_log_paths(const std::string& out);

// The prolog of a hostile document: a DTD for the root element `root` that
// declares the entities l0 ("lol") to l9, each ten references to the one
// before, so that one "&l9;" expands to a billion "lol"s. Readers must refuse
// such a document, naming its file, instead of expanding it.
std::string entity_bomb_prolog(const std::string& root);

// Runs `work` in a forked child and gives its standard output and error and
// its exit status (what `work` returns; -1 when the child died by a signal).
// The child first changes to the directory `cwd` (when not empty) and then,
// when the test runs as root, gives up root for the user "nobody", so that
// file permissions hold for it as for any user: tests of unreadable files run
// for real under root too. A path the child uses should therefore be relative
// to `cwd` (nobody may not pass the private folders above it), and `cwd`
// readable by all where the child lists it. `work` must not use test
// assertions: the parent checks what the child wrote.
ProgramResult run_unprivileged(const std::function<int()>& work, const std::string& cwd = "");

}  // namespace quillan::test

// Skips the current test, saying why, when the corpora folder is absent.
#define QUILLAN_REQUIRE_CORPORA()                                                         \
    do {                                                                                  \
        if (::quillan::test::corpora_dir().empty())                                       \
            GTEST_SKIP() << "annotated corpora not found (QUILLAN_CORPORA_DIR); skipped"; \
    } while (0)
