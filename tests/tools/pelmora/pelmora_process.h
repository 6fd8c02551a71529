// The real pelmora program, started in the background for a test or a
// benchmark: its standard output and error go to files, it is told where its
// home and configuration folders are, and it never outlives its starter (it
// is stopped when the object goes, and killed by the system if the starter
// dies first).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillan::test {

class PelmoraProcess {
public:
    // Starts `program` (a path) with `args`; `env` settings ("NAME=value")
    // replace or join the starter's environment. Standard error goes to
    // `output_dir`/pelmora.err, standard output to pelmora.out there, or to
    // /dev/null without `keep_output` (the trace of a long run is large).
    // `address_space_limit` > 0 runs the program under that limit of address
    // space in bytes (RLIMIT_AS), as on a small machine or in a container.
    PelmoraProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, const std::string& output_dir, bool keep_output = true,
                   rlim_t address_space_limit = 0)
        : m_out_path(keep_output ? output_dir + "/pelmora.out" : "/dev/null"),
          m_err_path(output_dir + "/pelmora.err") {
        std::vector<std::string> argv_strings{program};
        argv_strings.insert(argv_strings.end(), args.begin(), args.end());
        std::vector<std::string> env_strings = merged_environment(env);
        // Everything the child needs is made before fork: after it, only
        // calls that are safe in a copy of a threaded process are made.
        std::vector<char*> argv;
        for (std::string& s : argv_strings)
            argv.push_back(&s[0]);
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& s : env_strings)
            envp.push_back(&s[0]);
        envp.push_back(nullptr);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(m_out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(m_err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0)
                ::_exit(127);
            if (address_space_limit > 0) {
                const rlimit limit{address_space_limit, address_space_limit};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    ::_exit(127);
            }
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }

    ~PelmoraProcess() { stop(); }
    PelmoraProcess(const PelmoraProcess&) = delete;
    PelmoraProcess& operator=(const PelmoraProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool started() const { return m_pid > 0; }

    // True once the program listens on `port`; false when it has ended
    // first (see exit_status) or `within` has passed.
    bool wait_until_listening(int port, std::chrono::milliseconds within = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            if (!running())
                return false;
            if (listens_on(port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits for the program to end by itself; its exit status, or -1 when it
    // was still running after `within` (it is then stopped) or ended by a signal.
    int wait_for_exit(std::chrono::milliseconds within = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + within;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (running())
            stop();
        return m_exit_status;
    }

    // True while the process has not ended.
    bool running() {
        if (m_pid <= 0 || m_reaped)
            return false;
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            record(status);
            return false;
        }
        return r == 0;
    }

    // Ends the program (SIGTERM, then SIGKILL after 5 s) and reaps it.
    void stop() {
        if (m_pid <= 0 || m_reaped)
            return;
        ::kill(m_pid, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            if (::waitpid(m_pid, &status, 0) == m_pid)
                record(status);
        }
    }

    // The exit status once the program has ended by itself; -1 otherwise.
    int exit_status() const { return m_exit_status; }
    // True when the program was ended by a signal other than the stop's.
    bool crashed() const { return m_crash_signal != 0 && m_crash_signal != SIGTERM && m_crash_signal != SIGKILL; }
    // The signal that ended the program, 0 when none did (or it still runs).
    int end_signal() const { return m_crash_signal; }
    // Sends `signal` and waits (at most `within`) for the program to end; true when it did.
    bool signal_and_wait(int signal, std::chrono::milliseconds within) {
        if (m_pid <= 0 || m_reaped)
            return false;
        ::kill(m_pid, signal);
        const auto end = std::chrono::steady_clock::now() + within;
        while (running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_reaped;
    }

    std::string out() const { return m_out_path == "/dev/null" ? "" : read_all(m_out_path); }

    // Waits until standard output satisfies `holds`, the program has ended
    // (its output then stays as it is), or `within` has passed; true when
    // the output satisfies it. The program writes its trace from a thread of
    // its own, so a reply can reach a client before the trace lines of its
    // request reach the file: a test that reads them waits here. Each change
    // of the file wakes the wait (inotify); nothing is read in between.
    bool wait_for_output(const std::function<bool(const std::string&)>& holds,
                         std::chrono::milliseconds within = std::chrono::seconds(30)) {
        if (m_out_path == "/dev/null")
            return false;
        const auto end = std::chrono::steady_clock::now() + within;
        const int watcher = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        // Watched before the first look, so that no write falls in between.
        const bool watching = watcher >= 0 && ::inotify_add_watch(watcher, m_out_path.c_str(), IN_MODIFY) >= 0;
        bool held = holds(out());
        while (!held && running()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            // The program's end comes with no change of the file: look again
            // at least every 100 ms (and every 10 ms without inotify).
            const int wait_ms = static_cast<int>(std::min<long long>(left.count(), watching ? 100 : 10));
            if (watching) {
                pollfd changed{watcher, POLLIN, 0};
                if (::poll(&changed, 1, wait_ms) > 0) {
                    char events[4096];
                    while (::read(watcher, events, sizeof(events)) > 0) {
                    }
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
            }
            held = holds(out());
        }
        if (!held)
            held = holds(out());
        if (watcher >= 0)
            ::close(watcher);
        return held;
    }

    // Waits (as above) until standard output holds `text` at least `times` times.
    bool wait_for_output(const std::string& text, std::size_t times = 1,
                         std::chrono::milliseconds within = std::chrono::seconds(30)) {
        return wait_for_output([&text, times](const std::string& out) { return count_in(out, text) >= times; },
                               within);
    }

    // How often `what` stands in `text` (overlapping matches counted).
    static std::size_t count_in(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    std::string err() const { return read_all(m_err_path); }

    // CPU time the process has run, in seconds (from the scheduler's own
    // nanosecond count, so short pieces of work are measured exactly), or -1.
    double cpu_seconds() const {
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/schedstat");
        double nanoseconds = -1;
        return stat >> nanoseconds ? nanoseconds / 1e9 : -1;
    }

    // Resident memory in kB (VmRSS), or -1.
    long resident_kb() const { return status_kb("VmRSS:"); }
    // The highest resident memory in kB (VmHWM) since the start or since
    // reset_peak(), or -1.
    long peak_resident_kb() const { return status_kb("VmHWM:"); }
    // Makes the peak start again from the memory resident now; false when
    // the system does not allow it.
    bool reset_peak() const {
        std::ofstream clear("/proc/" + std::to_string(m_pid) + "/clear_refs");
        clear << "5";
        clear.flush();
        return static_cast<bool>(clear);
    }

private:
    long status_kb(const std::string& key) const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(key, 0) == 0)
                return std::strtol(line.c_str() + key.size(), nullptr, 10);
        return -1;
    }

    static std::vector<std::string> merged_environment(const std::vector<std::string>& env) {
        std::vector<std::string> merged;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& setting : env)
                replaced = replaced || setting.substr(0, setting.find('=')) == name;
            if (!replaced)
                merged.push_back(entry);
        }
        merged.insert(merged.end(), env.begin(), env.end());
        return merged;
    }

    void record(int status) {
        m_reaped = true;
        if (WIFEXITED(status))
            m_exit_status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            m_crash_signal = WTERMSIG(status);
    }

    // A listening TCP socket on the port that belongs to this process:
    // /proc/net/tcp lists the listening sockets with their inodes, the
    // process's descriptors name the inodes it holds.
    bool listens_on(int port) const {
        std::set<std::string> inodes;
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);
        char port_hex[8];
        std::snprintf(port_hex, sizeof(port_hex), ":%04X", port);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, port_hex) == 0)
                inodes.insert("socket:[" + inode + "]");
        }
        if (inodes.empty())
            return false;
        const std::string fd_dir = "/proc/" + std::to_string(m_pid) + "/fd";
        DIR* dir = ::opendir(fd_dir.c_str());
        if (dir == nullptr)
            return false;
        bool found = false;
        while (dirent* entry = ::readdir(dir)) {
            char target[256];
            const std::string link = fd_dir + "/" + entry->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof(target) - 1);
            if (n > 0 && inodes.count(std::string(target, static_cast<std::size_t>(n))) > 0) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
        return found;
    }

    static std::string read_all(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }

    std::string m_out_path;
    std::string m_err_path;
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_exit_status = -1;
    int m_crash_signal = 0;
};

}  // namespace quillan::test
