/*
 * Gives tests scratch folders, file access, sample text and two ways to run code in another
 * process. run_program builds a shell command line, sends the output to files in a TempDir and
 * reads them back before that folder is removed. run_unprivileged forks instead and runs a
 * function in the child, without root rights, while the parent collects both output streams
 * through pipes. Both return a ProgramResult with status, output and error text, where a status of
 * -1 means that there was no normal exit.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace fs = std::filesystem;

namespace quillan::test {

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    fs::create_directories(base);
    std::string pattern = base + "/quillan-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer with a terminating
    // zero; afterwards the buffer holds the real path.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed in " + base);
    m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away its own rights on the folder, and without them remove_all could
    // not empty it. The error codes keep the destructor from throwing.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const { return m_path + "/" + name; }

// The name may contain subfolders, which are created first. An existing file is replaced.
std::string TempDir::write(const std::string& name, const std::string& contents) const {
    std::string p = file(name);
    fs::create_directories(fs::path(p).parent_path());
    write_file(p, contents);
    return p;
}

std::string source_dir() { return QUILLAN_SOURCE_DIR; }
std::string binary_dir() { return QUILLAN_BINARY_DIR; }
std::string test_data_dir() { return source_dir() + "/tests/data"; }

std::string corpora_dir() {
    std::error_code ec;
    if (fs::is_directory(QUILLAN_CORPORA_DIR, ec))
        return QUILLAN_CORPORA_DIR;
    return "";
}

// A file that cannot be opened reads as empty text. run_program relies on this when the output
// went elsewhere.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << contents;
}

// The fields a and b give "a\t#b\n": the separator stands between fields and the newline after the
// last. An empty list gives an empty string without a newline.
std::string latin_lexicon_line(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += fields[i] + (i + 1 < fields.size() ? "\t#" : "\n");
    return line;
}

namespace {

// Inside single quotes the shell leaves all characters alone except the quote itself, which is
// written as close, escaped quote, reopen: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

// Each level repeats the one below ten times, so l9 stands for 10^9 copies of a three-letter text,
// about 3 GB, from a prolog of a few lines. The caller adds the root element.
std::string entity_bomb_prolog(const std::string& root) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n  <!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        xml += "  <!ENTITY l" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            xml += "&l" + std::to_string(level - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n";
}

std::string program_path(const std::string& name) { return binary_dir() + "/bin/" + name; }

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options) {
    TempDir io;
    std::string cmd;
    if (!options.cwd.empty())
        cmd += "cd " + quote(options.cwd) + " && ";
    // env takes the NAME=value arguments that follow and passes them to this program alone,
    // leaving the test's own environment unchanged.
    cmd += "env";
    if (!options.path_prepend.empty()) {
        std::string path;
        for (const auto& p : options.path_prepend)
            path += p + ":";
        const char* old = std::getenv("PATH");
        path += old ? old : "/usr/bin:/bin";
        cmd += " " + quote("PATH=" + path);
    }
    for (const auto& e : options.env)
        cmd += " " + quote(e);
    // A bare name means a program from the build's bin folder. Anything with a slash is used as
    // given, and a relative path is then resolved after the cd.
    cmd += " " + quote(program.find('/') == std::string::npos ? program_path(program) : program);
    for (const auto& a : args)
        cmd += " " + quote(a);
    if (options.stdin_text.empty())
        cmd += " </dev/null";
    else
        cmd += " <" + quote(io.write("stdin", options.stdin_text));
    // With a stdout_path of the caller's, no file named stdout appears in the scratch folder and
    // the result's out stays empty.
    cmd += " >" + quote(options.stdout_path.empty() ? io.file("stdout") : options.stdout_path) + " 2>" +
           quote(io.file("stderr"));
    int rc = std::system(cmd.c_str());
    ProgramResult r;
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(io.file("stdout"));
    r.err = read_file(io.file("stderr"));
    return r;
}

std::string without_log_paths(const std::string& out) {
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        // The compared prefix is ten characters long and must stand at the start of a line. A
        // dropped line takes its newline along.
        if (out.compare(start, 10, "log path: ") != 0)
            kept.append(out, start, end - start);
        start = end;
    }
    return kept;
}

namespace {

// Gives up root for "nobody"; false with the reason on standard error.
bool drop_root() {
    const struct passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        std::fprintf(stderr, "run_unprivileged: no user \"nobody\"\n");
        return false;
    }
    // The order matters: groups and group id go first, because after setuid the process no longer
    // has the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
        std::fprintf(stderr, "run_unprivileged: cannot become nobody: %s\n", std::strerror(errno));
        return false;
    }
    if (setuid(0) == 0) {
        std::fprintf(stderr, "run_unprivileged: root could be regained\n");
        return false;
    }
    return true;
}

}  // namespace

ProgramResult run_unprivileged(const std::function<int()>& work, const std::string& cwd) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("run_unprivileged: pipe failed");
    // Nothing buffered before the fork may be written twice.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("run_unprivileged: fork failed");
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // The copies on standard output and error remain. If the child kept the other write ends
        // open, they would be needless extra holders of the pipes.
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        // Done before root is given up, so the folder is entered with the caller's rights. Status
        // 126 marks a failed preparation, 125 an exception from the work.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            std::fprintf(stderr, "run_unprivileged: cannot change to %s: %s\n", cwd.c_str(), std::strerror(errno));
            _exit(126);
        }
        if (geteuid() == 0 && !drop_root())
            _exit(126);
        int status = 125;
        try {
            status = work();
        } catch (const std::exception& e) {
            std::cerr << "run_unprivileged: " << e.what() << std::endl;
        }
        // _exit, unlike exit, flushes nothing and runs no exit handlers of the copied test
        // program, so buffered output has to be written here.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    // While the parent held a write end, reading would not reach the end of the stream.
    close(out_pipe[1]);
    close(err_pipe[1]);
    ProgramResult result;
    // Both pipes are watched together: a child that fills one while the parent waits on the other
    // would block for good.
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[k]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[k].fd);
                fds[k].fd = -1;
                --open_pipes;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace quillan::test
