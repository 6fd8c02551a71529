/*
 * Runs shell commands and captures their output, and keeps a process-wide list of the temporary
 * directories made for them. A directory enters the list when it is made and leaves it through
 * remove_private_temp_dir, which PrivateTempDir calls on destruction, or through the sweep at
 * exit. One mutex guards the list and its closed flag, and each entry records the process that
 * made it, so a forked child leaves its parent's directories alone.
 */
#include "util/process.h"

#include "util/library_output.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <vector>

namespace quillan {

namespace {

// The regular-file test matters because a directory with search permission also passes access with
// X_OK.
bool is_executable_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string program_file(const std::string& program) {
    if (program.empty())
        return "";
    if (program.find('/') != std::string::npos)
        return is_executable_file(program) ? program : "";
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive so that an empty last folder counts, meaning the current directory.
    // With "/bin:" the first pass ends at 4, start becomes 5, equal to the size, and the second
    // pass tries "./" plus the name.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (is_executable_file(candidate))
            return candidate;
        start = end + 1;
    }
    return "";
}

// ---------------------------------------------------------------------------
// Shell commands
// ---------------------------------------------------------------------------

ExecResult exec_with_status(const std::string& cmd) {
    ExecResult result;
    // popen may fail without setting errno; clearing it keeps a stale number out of the result.
    errno = 0;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        result.error_number = errno;
        return result;
    }
    result.started = true;
    // fread rather than a line reader: output may hold zero bytes.
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    // Waits for the shell to end, after its output was read to the end. A shell killed by signal 9
    // gives 137; a command the shell cannot find still counts as started, with status 127.
    const int status = pclose(pipe);
    if (status == -1)
        result.exit_status = -1;
    else if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exit_status = 128 + WTERMSIG(status);
    return result;
}

std::string exec(const std::string& cmd) {
    ExecResult result = exec_with_status(cmd);
    if (!result.started)
        return "ERROR " + std::to_string(result.error_number);
    // A member of a local is not moved implicitly on return; without the move the whole output
    // would be copied.
    return std::move(result.output);
}

// Inside single quotes the shell treats nothing as special, so only the quote itself needs care:
// it's becomes 'it'\''s', and an empty argument becomes '', still one word.
std::string shell_quote(const std::string& arg) {
    std::string quoted;
    quoted.reserve(arg.size() + 2);
    quoted += '\'';
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

// ---------------------------------------------------------------------------
// Private temporary directories
// ---------------------------------------------------------------------------

namespace {

struct TempDirEntry {
    std::string path;
    pid_t owner;  // the process that made it
};

struct TempDirRegistry {
    std::mutex mutex;
    std::vector<TempDirEntry> entries;
    // Set once the directories are removed for good (the process is ending):
    // no new one is made after that.
    bool closed = false;
};

// Errors go to a code that is dropped, so a failed removal is not reported.
void remove_tree(const std::string& path) {
    if (path.empty() || path == "/")
        return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void remove_all_at_exit();

// Never destroyed: the exit handler may run after other static objects are
// gone, and it must still find the list.
TempDirRegistry& registry() {
    static TempDirRegistry* r = [] {
        auto* created = new TempDirRegistry;
        // Registered once, together with the list, on the first use of either.
        std::atexit(remove_all_at_exit);
        return created;
    }();
    return *r;
}

void remove_all_at_exit() {
    // A child made by fork inherits the list; it must not remove its parent's
    // directories when it exits.
    TempDirRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const pid_t self = getpid();
    for (const TempDirEntry& entry : r.entries)
        if (entry.owner == self)
            remove_tree(entry.path);
    // Makes a second run harmless, as when the exit handler follows
    // remove_private_temp_dirs_for_exit.
    r.entries.clear();
}

}  // namespace

std::string temp_base_directory(const std::string& temp_directory) {
    if (!temp_directory.empty())
        return temp_directory;
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir && *tmpdir)
        return tmpdir;
    return "/tmp";
}

std::string make_private_temp_dir(const std::string& temp_directory) {
    std::string base = temp_base_directory(temp_directory);
    // "/tmp//" becomes "/tmp", while "/" alone is kept and gets no second slash below.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string pattern = base + (base == "/" ? "" : "/") + "quillan-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    TempDirRegistry& r = registry();
    // Held from the closed test until the entry is recorded, so the final sweep cannot miss a
    // directory being made.
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.closed)
        return std::string();
    if (!mkdtemp(buffer.data())) {
        // Saved first, since writing to the stream may change errno.
        const int error = errno;
        std::cerr << "Error: cannot create a temporary directory in " << base << ": " << std::strerror(error)
                  << std::endl;
        return std::string();
    }
    std::string path(buffer.data());
    r.entries.push_back(TempDirEntry{path, getpid()});
    return path;
}

void remove_private_temp_dirs_for_exit() {
    {
        // The inner block releases the mutex before remove_all_at_exit locks it again; it is not
        // recursive. Nothing can be added in between, because closed is already set.
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().closed = true;
    }
    remove_all_at_exit();
}

void remove_private_temp_dir(const std::string& path) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto& entries = registry().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // The path must match the recorded text exactly; a trailing slash is enough to miss it.
        if (it->path == path && it->owner == getpid()) {
            remove_tree(path);
            entries.erase(it);
            return;
        }
    }
}

PrivateTempDir::PrivateTempDir(const std::string& temp_directory)
    : m_path(make_private_temp_dir(temp_directory)) {}

PrivateTempDir::~PrivateTempDir() {
    if (!m_path.empty())
        remove_private_temp_dir(m_path);
}

// ---------------------------------------------------------------------------
// Comparison through diff
// ---------------------------------------------------------------------------

bool equivalent(const std::string& s1, const std::string& s2, const std::string& temp_directory) {
    const std::string file1 = temp_directory + "/file1.txt";
    const std::string file2 = temp_directory + "/file2.txt";
    {
        // The block closes both files, which flushes them, before diff reads them.
        std::ofstream out1(file1, std::ios::trunc);
        out1 << s1 << "\n";
        std::ofstream out2(file2, std::ios::trunc);
        out2 << s2 << "\n";
    }
    const ExecResult result =
        exec_with_status("diff --brief -b -B " + shell_quote(file1) + " " + shell_quote(file2));
    library_output() << result.output << std::endl;
    // diff says "same" with status 0 and no output; a diff that could not run
    // (or could not read a file) must not count as "same".
    return result.ok() && result.output.empty();
}

}  // namespace quillan
