// What every benchmark shares: each figure printed beside its target with the
// verdict "meets" or "misses" (one format, which scripts/bench totals), the
// machine's state, CPU-time clocks, and instruction counts under callgrind
// for comparisons that wall-clock time on a busy machine would drown in noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillan::bench {

struct Target {
    enum class Goal { at_least, at_most } goal;
    double value;
};
inline Target at_least(double value) { return {Target::Goal::at_least, value}; }
inline Target at_most(double value) { return {Target::Goal::at_most, value}; }

// Prints "<figure>: <value> <unit> [<how>] (target >= <target> <unit>: meets)"
// and remembers the verdict. `how` says what was measured ("thread CPU time",
// "wall clock", "instruction counts, callgrind"); `digits` the decimals shown.
// Returns whether the target is met.
bool report(const std::string& figure, double value, const std::string& unit, Target target, const std::string& how,
            int digits = 0);

// A figure without a target of its own, printed in the same style.
void inform(const std::string& figure, double value, const std::string& unit, const std::string& how, int digits = 0);

// "705,000", "0.286": the value with thousands separators.
std::string format_number(double value, int digits = 0);

// Cores and load average, and a reminder that wall-clock figures vary on a
// shared machine.
void print_machine();

// Prints "<program>: <n> of <m> figures meet their targets" (the misses named)
// and gives the exit status: 0, for a miss is a finding, not a failure.
int finish(const std::string& program);

// CPU time of the calling thread.
double thread_cpu_seconds();

// CPU time (user and system) of every child process this process has waited
// for so far, the children's own waited-for children included.
double children_cpu_seconds();

// Tokens of a TEI result that hold more than white space: its <w> elements
// and the <c> elements of punctuation.
std::size_t tei_token_count(const std::string& tei);

// The engine reports its progress on standard output at every request; a
// benchmark's figures would drown in it. Standard output goes to /dev/null
// while an object of this class lives.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

// What a program run by run_measured left: its exit status (-1 when it did
// not start or did not exit normally), and what the kernel counted for it.
struct MeasuredRun {
    int status = -1;
    double cpu_seconds = 0;   // user and system time
    long max_rss_kib = 0;     // peak resident memory
    double wall_seconds = 0;  // from the start to the end of the wait
};

// Runs argv[0] (a path, or a name looked up on PATH) with the other words as
// its arguments, in the folder `cwd` (when not empty), its standard output
// sent to `stdout_path` (created or truncated; "/dev/null" drops it) and its
// standard error to `stderr_path` (when not empty; else this program's),
// waits for it and gives its figures. Relative file names are taken from
// `cwd`. Standard output of this program is flushed first, so the child does
// not write its buffered lines again.
MeasuredRun run_measured(const std::vector<std::string>& argv, const std::string& stdout_path = "/dev/null",
                         const std::string& stderr_path = "", const std::string& cwd = "");

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"), -1 when absent.
long status_kib(const char* key);

// A deterministic generator of pseudo-random numbers, so that runs are comparable.
struct XorShift {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

// Instruction counts of named pieces of work, each counted by running this
// program again under `valgrind --tool=callgrind` with the extra argument
// --instructions-of=<name>; only the piece's own instructions are collected.
//
//   InstructionCounter counter(argc, argv);   // first thing in main
//   ... setup, identical in both runs ...
//   if (counter.in_child())
//       return counter.run_child({{"recycled", [&] { ... }}, {"fresh", [&] { ... }}});
//   std::optional<double> n = counter.count("recycled");
class InstructionCounter {
public:
    // Takes --instructions-of=<name> out of the arguments.
    InstructionCounter(int& argc, char** argv);

    bool in_child() const { return !m_child_region.empty(); }

    struct Region {
        std::string name;
        std::function<void()> work;     // counted
        std::function<void()> prepare;  // run first, not counted (warming up); may be empty
    };
    // In the child: prepares the named region, runs it once with callgrind
    // collecting, and gives the exit status (2 for an unknown region).
    int run_child(const std::vector<Region>& regions) const;

    // In the parent: the instructions the region executed, or nothing when
    // valgrind is missing or the run failed (the reason goes to standard error).
    std::optional<double> count(const std::string& region) const;

    // Whether valgrind can be run at all.
    static bool available();

private:
    std::vector<std::string> m_arguments;  // the program's arguments without the option
    std::string m_child_region;
};

}  // namespace quillan::bench
