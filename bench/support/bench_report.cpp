/*
 * Prints benchmark figures against their targets, and supplies the clocks, memory readings, child
 * runs and instruction counts those figures come from. report() adds each verdict to a tally
 * shared by the process, and finish() prints that tally, so it belongs after the last report(). An
 * instruction count takes a second process: count() starts the same executable under callgrind
 * with an extra option naming a region. In that process the InstructionCounter constructor takes
 * the option out of argv, and run_child() runs the named region. The total comes back through
 * callgrind's output file, which count() parses.
 */
#include "bench_report.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUILLAN_HAVE_CALLGRIND 1
#else
// Defined as 0 instead of left undefined, because available() uses the macro as a value in an
// ordinary expression.
#define QUILLAN_HAVE_CALLGRIND 0
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace quillan::bench {

namespace {

struct Verdicts {
    int met = 0;
    std::vector<std::string> missed;
};

// The tally is built on first use, so it does not depend on the order of static initialisation.
// Nothing locks it.
Verdicts& verdicts() {
    static Verdicts v;
    return v;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

const char kOption[] = "--instructions-of=";

// Loggers of the library open their files while the program starts. Unless the
// caller chose a log folder, use a private one, so that a benchmark run never
// writes to the system log folder. Runs before the library's initialisers.
struct PrivateLogDir {
    // An empty QUILLAN_LOG_DIR counts as unset. mkdtemp replaces the X characters inside the
    // string's own buffer, so dir holds the real name by the time setenv copies it.
    PrivateLogDir() {
        const char* set = std::getenv("QUILLAN_LOG_DIR");
        if (set && *set)
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillan-bench-logs-XXXXXX";
        if (mkdtemp(dir.data()))
            setenv("QUILLAN_LOG_DIR", dir.c_str(), 1);
    }
};
// 101 is the earliest priority open to programs; objects without a priority are constructed later.
__attribute__((init_priority(101))) PrivateLogDir private_log_dir;

}  // namespace

// Formats the absolute value and adds the sign last, since a minus sign would be counted as a
// digit: -123456 would become "-,123,456". Infinities and NaN have no digits to group and return
// early.
std::string format_number(double value, int digits) {
    if (!std::isfinite(value))
        return std::to_string(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, std::fabs(value));
    std::string text = buffer;
    std::size_t point = text.find('.');
    std::size_t integer_end = point == std::string::npos ? text.size() : point;
    // Works from right to left so that an inserted comma does not shift the positions still to
    // come. For "1234567.9" the integer part ends at 7: commas go in at 4 and then at 1, giving
    // "1,234,567.9".
    for (std::size_t i = integer_end; i > 3; i -= 3)
        text.insert(i - 3, ",");
    return (value < 0 ? "-" : "") + text;
}

bool report(const std::string& figure, double value, const std::string& unit, Target target, const std::string& how,
            int digits) {
    // A value equal to the target meets it in both directions, while NaN fails both comparisons
    // and is recorded as a miss.
    const bool met = target.goal == Target::Goal::at_least ? value >= target.value : value <= target.value;
    const char* relation = target.goal == Target::Goal::at_least ? ">=" : "<=";
    const std::string unit_text = unit.empty() ? "" : " " + unit;
    std::printf("%s: %s%s [%s] (target %s %s%s: %s)\n", figure.c_str(), format_number(value, digits).c_str(),
                unit_text.c_str(), how.c_str(), relation, format_number(target.value, digits).c_str(),
                unit_text.c_str(), met ? "meets" : "misses");
    std::fflush(stdout);
    if (met)
        ++verdicts().met;
    else
        verdicts().missed.push_back(figure);
    return met;
}

void inform(const std::string& figure, double value, const std::string& unit, const std::string& how, int digits) {
    std::printf("%s: %s%s [%s]\n", figure.c_str(), format_number(value, digits).c_str(),
                unit.empty() ? "" : (" " + unit).c_str(), how.c_str());
    std::fflush(stdout);
}

void print_machine() {
    std::printf("machine: %u cores, load average %s; wall-clock figures vary on a shared machine, CPU-time and "
                "instruction-count figures much less\n",
                std::thread::hardware_concurrency(), load_average().c_str());
    std::fflush(stdout);
}

// The result is 0 even when figures miss their targets; misses show only in the printed text.
int finish(const std::string& program) {
    const Verdicts& v = verdicts();
    const int total = v.met + static_cast<int>(v.missed.size());
    std::printf("%s: %d of %d figures meet their targets", program.c_str(), v.met, total);
    for (std::size_t i = 0; i < v.missed.size(); ++i)
        std::printf("%s%s", i == 0 ? "; misses: " : ", ", v.missed[i].c_str());
    std::printf("\n");
    return 0;
}

// Runs argv as a child process and waits for it. A status of 126 means the folder or a redirection
// failed, 127 that the program could not be started, and -1 that it did not exit normally, for
// example through a signal. If fork or wait4 fails, run goes back with only the wall time filled
// in.
MeasuredRun run_measured(const std::vector<std::string>& argv, const std::string& stdout_path,
                         const std::string& stderr_path, const std::string& cwd) {
    MeasuredRun run;
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        if (!std::freopen(stdout_path.c_str(), "w", stdout) ||
            (!stderr_path.empty() && !std::freopen(stderr_path.c_str(), "w", stderr)))
            _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the list by this null pointer. The other pointers refer to
        // argv's strings, which live until the exec replaces the process.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and static destructors copied from the parent.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, whereas getrusage would add up all the children
    // waited for so far.
    const bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!waited)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.max_rss_kib = usage.ru_maxrss;
    return run;
}

// The key needs its colon, as in "VmRSS:", because atol starts reading right behind it; it skips
// the blanks and stops at the unit. The result is -1 if no line starts with the key.
long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

// Counts the calling thread only. Take the difference of two readings made on the same thread.
double thread_cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A running total over children that have ended and been waited for; one still running adds
// nothing yet.
double children_cpu_seconds() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts "<w " and "<c " elements that directly follow a newline, leaving out the two whitespace
// forms of "<c ". An element at the very start of the text is not counted. The newline inside
// line_end is found too, but "</c>" follows it and matches neither prefix.
std::size_t tei_token_count(const std::string& tei) {
    static const std::string blank = "<c type=\"\"> </c>";
    static const std::string line_end = "<c type=\"\">\n</c>";
    std::size_t count = 0;
    std::size_t at = 0;
    while ((at = tei.find('\n', at)) != std::string::npos) {
        ++at;
        if (tei.compare(at, 3, "<w ") == 0 ||
            (tei.compare(at, 3, "<c ") == 0 && tei.compare(at, blank.size(), blank) != 0 &&
             tei.compare(at, line_end.size(), line_end) != 0))
            ++count;
    }
    return count;
}

// Both buffers are flushed first so that earlier output still reaches the real stdout. If dup
// fails, stdout stays as it is, since it could not be restored.
QuietStdout::QuietStdout() {
    std::cout.flush();
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (m_saved >= 0 && null >= 0)
        dup2(null, STDOUT_FILENO);
    if (null >= 0)
        close(null);
}

QuietStdout::~QuietStdout() {
    // Flushing has to come before dup2: text buffered during the quiet period then goes to
    // /dev/null instead of appearing on the restored stdout.
    std::cout.flush();
    std::fflush(stdout);
    if (m_saved >= 0) {
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
}

// Compacts argv in place, keeping the program name, so later argument parsing never sees the
// region option. m_arguments keeps the remaining arguments for count() to pass on.
InstructionCounter::InstructionCounter(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kOption, sizeof kOption - 1) == 0) {
            m_child_region = argv[i] + sizeof kOption - 1;
            continue;
        }
        m_arguments.emplace_back(argv[i]);
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

int InstructionCounter::run_child(const std::vector<Region>& regions) const {
    for (const Region& region : regions) {
        if (region.name != m_child_region)
            continue;
        if (region.prepare)
            region.prepare();
        // Instrumentation starts here, so the setup ran at valgrind's plain
        // speed; collection covers the region alone.
#if QUILLAN_HAVE_CALLGRIND
        CALLGRIND_START_INSTRUMENTATION;
        // Collection starts switched off through --collect-atstart=no, so this toggle turns it on
        // and the one after the work turns it off. The two must stay paired.
        CALLGRIND_TOGGLE_COLLECT;
#endif
        region.work();
#if QUILLAN_HAVE_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_STOP_INSTRUMENTATION;
#endif
        return 0;
    }
    std::fprintf(stderr, "unknown instruction-count region %s\n", m_child_region.c_str());
    return 2;
}

bool InstructionCounter::available() {
    // Without the client requests the count would cover the whole run.
    return QUILLAN_HAVE_CALLGRIND && std::system("valgrind --version >/dev/null 2>&1") == 0;
}

// Returns no value if valgrind is unavailable, the temporary folder cannot be made, or the run
// fails.
std::optional<double> InstructionCounter::count(const std::string& region) const {
    if (!available()) {
        std::fprintf(stderr, "instruction counts: valgrind (program and headers) is not installed; skipped\n");
        return std::nullopt;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillan-callgrind-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    const std::string dir = pattern;
    const std::string out_file = dir + "/callgrind.out";
    const std::string log_file = dir + "/valgrind.log";
    // The link is resolved here because /proc/self/exe, read inside the new process, would name
    // valgrind's own executable.
    std::vector<std::string> args = {"valgrind",
                                     "--tool=callgrind",
                                     "--instr-atstart=no",
                                     "--collect-atstart=no",
                                     "--callgrind-out-file=" + out_file,
                                     "--log-file=" + log_file,
                                     std::filesystem::read_symlink("/proc/self/exe").string()};
    args.insert(args.end(), m_arguments.begin(), m_arguments.end());
    args.push_back(kOption + region);

    const MeasuredRun run = run_measured(args);
    std::optional<double> result;
    std::ifstream in(out_file);
    std::string line;
    // "totals:" holds what was collected; "summary:" stays 0 when collection
    // was toggled on and off by the program.
    while (std::getline(in, line))
        if (line.rfind("totals:", 0) == 0)
            result = std::strtod(line.c_str() + 7, nullptr);
    // A totals line alone is not enough: a child that exits with an error may still have written
    // one. The folder is kept on this path so that the log named in the message can be read.
    if (run.status != 0 || !result) {
        std::fprintf(stderr, "instruction counts: the callgrind run of %s failed (see %s)\n", region.c_str(),
                     log_file.c_str());
        return std::nullopt;
    }
    std::filesystem::remove_all(dir);
    return result;
}

}  // namespace quillan::bench
