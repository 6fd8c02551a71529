// Running outside programs through the shell, quoting their arguments, and
// private temporary directories for the files handed to them.
#pragma once

#include <string>

namespace quillan {

// Everything the shell command line `cmd` wrote to its standard output. When
// the command cannot be started the result is "ERROR " and the system error
// number. The exit status is not looked at: use exec_with_status where a
// failing command must not be mistaken for a result.
std::string exec(const std::string& cmd);

struct ExecResult {
    std::string output;     // everything written to standard output
    bool started = false;   // false when no shell could be started
    int exit_status = -1;   // the exit status; 128 + signal number when killed by a signal
    int error_number = 0;   // errno when the command could not be started
    // A result worth using: the command ran and ended with status 0.
    bool ok() const { return started && exit_status == 0; }
};

// Runs `cmd` like exec and also reports whether it started and its status.
ExecResult exec_with_status(const std::string& cmd);

// `arg` as one shell word: in single quotes, each ' written as '\''.
// Every argument that comes from input, a setting or a file name goes through
// this before it joins a command line.
std::string shell_quote(const std::string& arg);

// The file the shell runs for the command name `program`, or "" when it finds
// none: a name with a '/' is a path, which must be an executable regular
// file; any other is looked up in the folders of PATH.
std::string program_file(const std::string& program);

// The directory in which private temporary directories are made:
// `temp_directory` when it is not empty, else $TMPDIR, else "/tmp".
std::string temp_base_directory(const std::string& temp_directory);

// Makes a new private directory "quillan-XXXXXX" (mkdtemp, mode 0700) inside
// temp_base_directory(temp_directory) and gives its path; it is removed with
// its contents when the process exits normally. Gives "" (after a message on
// standard error) when it cannot be made.
std::string make_private_temp_dir(const std::string& temp_directory);

// Removes a directory made by make_private_temp_dir (and its contents) now.
// Paths it did not make, and "/", are left alone.
void remove_private_temp_dir(const std::string& path);

// Removes every directory this process made with make_private_temp_dir, for a
// process about to end without running its exit handlers (a server stopped by
// a signal); from then on make_private_temp_dir makes none. Any thread.
void remove_private_temp_dirs_for_exit();

// Owns one private temporary directory: made on construction, removed on
// destruction (or at process exit, whichever comes first).
class PrivateTempDir {
public:
    explicit PrivateTempDir(const std::string& temp_directory = "");
    ~PrivateTempDir();
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;

    // "" when the directory could not be made.
    const std::string& path() const { return m_path; }
    bool valid() const { return !m_path.empty(); }

private:
    std::string m_path;
};

// True when the two texts are equal up to white space and blank lines, as
// "diff --brief -b -B" judges; the texts go through temp_directory/file1.txt
// and temp_directory/file2.txt. False when diff cannot be run.
bool equivalent(const std::string& s1, const std::string& s2, const std::string& temp_directory);

}  // namespace quillan
