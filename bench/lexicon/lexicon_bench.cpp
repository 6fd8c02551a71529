// Loading and lookup speed and memory of a large Latin lexicon.
//
//   lexicon_bench [lines] [lookups]      (defaults: 1000000 lines, 5000000 lookups)
//
// Generates a Latin lexicon of `lines` lines in the 31-field format (nouns of
// the first three declensions, adjectives, verbs of the first conjugation,
// with identifiers, bookkeeping columns and, on a few lines, source sets) in a
// private temporary folder, loads it with the engine's reader, and looks word
// forms up in the warm lexicon (nine known forms to one unknown). Prints load
// speed, resident memory per entry (growth from just before loading, and the
// peak) and lookup speed, each beside its target with "meets" or "misses":
// >= 1,000,000 lines/s, <= 400 bytes/entry, >= 5,000,000 lookups/s. Speeds are
// the thread's CPU time (the kernel's work for it included, other programs'
// not).
//
// The first load runs in a new process of this program (--load-run FILE), so
// that its heap is fresh: every page the lexicon needs is new to the process
// and the kernel's first touch of it counts, as at an engine's start-up.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "lexicon/lexicon_loader.h"
#include "latin_lexicon_generator.h"

namespace {

using namespace quillan::bench;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Usage {
    double user;
    double system;
    long minor_faults;
};

Usage usage() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return {static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6,
            static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6, u.ru_minflt};
}

// Loads the file once and prints speed and kernel share.
quillan::LexiconLoadResult timed_load(const std::string& file, quillan::LexiconFormat format,
                                      quillan::Lexicon& lexicon, const std::string& label) {
    const Usage before = usage();
    const double start = quillan::bench::thread_cpu_seconds();
    const Clock::time_point wall_start = Clock::now();
    quillan::LexiconLoadResult result = quillan::load_lexicon(file, format, lexicon);
    const double seconds = quillan::bench::thread_cpu_seconds() - start;
    const double wall = seconds_since(wall_start);
    const Usage after = usage();
    std::printf("%s: %.3f s CPU (%.3f s wall clock); user %.2f s, system %.2f s, %ld page faults\n", label.c_str(),
                seconds, wall, after.user - before.user, after.system - before.system,
                after.minor_faults - before.minor_faults);
    quillan::bench::report(label, static_cast<double>(result.lines) / seconds, "lines/s",
                           quillan::bench::at_least(1000000), "thread CPU time");
    return result;
}

// Looks `lookups` queries up, cycling through `queries`, and prints the rate.
void timed_lookups(const quillan::Lexicon& lexicon, const std::vector<std::string>& queries, std::size_t lookups,
                   const std::string& label) {
    std::size_t hits = 0;
    std::size_t entries_seen = 0;
    const double start = quillan::bench::thread_cpu_seconds();
    for (std::size_t i = 0; i < lookups; ++i) {
        auto range = lexicon.equal_range(queries[i % queries.size()]);
        if (range.first != range.second)
            ++hits;
        for (auto it = range.first; it != range.second; ++it)
            entries_seen += it->second != nullptr;
    }
    const double seconds = quillan::bench::thread_cpu_seconds() - start;
    std::printf("lookups, %s: %.1f%% known, %.2f entries per known form\n", label.c_str(),
                100.0 * static_cast<double>(hits) / static_cast<double>(lookups),
                hits ? static_cast<double>(entries_seen) / static_cast<double>(hits) : 0.0);
    quillan::bench::report("lookups, " + label, static_cast<double>(lookups) / seconds, "lookups/s",
                           quillan::bench::at_least(5000000), "thread CPU time");
}

// The child's side of the fresh-heap load: loads `file` and prints
// "<CPU seconds> <wall seconds> <user> <system> <page faults> <lines> <entries>
// <skipped> <resident growth KiB> <peak growth KiB>".
int load_run(const std::string& file) {
    const long rss_before = status_kib("VmRSS:");
    const Usage before = usage();
    const double start = quillan::bench::thread_cpu_seconds();
    const Clock::time_point wall_start = Clock::now();
    quillan::Lexicon lexicon;
    const quillan::LexiconLoadResult result = quillan::load_lexicon(file, quillan::LexiconFormat::latin_tagger, lexicon);
    const double seconds = quillan::bench::thread_cpu_seconds() - start;
    const double wall = seconds_since(wall_start);
    const Usage after = usage();
    const long rss_after = status_kib("VmRSS:");
    const long rss_peak = status_kib("VmHWM:");
    std::printf("%.6f %.6f %.6f %.6f %ld %zu %zu %zu %ld %ld\n", seconds, wall, after.user - before.user,
                after.system - before.system, after.minor_faults - before.minor_faults, result.lines, result.entries,
                result.skipped, rss_after - rss_before, rss_peak - rss_before);
    std::fflush(stdout);
    // The figures are out: the process's end frees everything at once.
    std::_Exit(result.opened ? 0 : 1);
}

// Loads `file` in a new process of this program and reports speed and memory.
bool fresh_load(const std::string& self, const std::string& file, const std::string& dir) {
    const std::string out = dir + "/load-run.txt";
    const quillan::bench::MeasuredRun run = quillan::bench::run_measured({self, "--load-run", file}, out);
    std::ifstream in(out);
    double seconds = 0, wall = 0, user = 0, system = 0;
    long faults = 0, rss_growth = 0, peak_growth = 0;
    std::size_t lines = 0, entries = 0, skipped = 0;
    if (run.status != 0 || !(in >> seconds >> wall >> user >> system >> faults >> lines >> entries >> skipped >>
                             rss_growth >> peak_growth) ||
        entries == 0) {
        std::printf("load, parse_latin_tagger, fresh heap: the run failed (status %d)\n", run.status);
        std::remove(out.c_str());
        return false;
    }
    std::remove(out.c_str());
    const std::string label = "load, parse_latin_tagger, fresh heap of a new process";
    std::printf("%s: %.3f s CPU (%.3f s wall clock); user %.2f s, system %.2f s, %ld page faults\n", label.c_str(),
                seconds, wall, user, system, faults);
    quillan::bench::report(label, static_cast<double>(lines) / seconds, "lines/s", quillan::bench::at_least(1000000),
                           "thread CPU time");
    std::printf("lexicon file: %zu lines, %zu entries, %zu skipped\n", lines, entries, skipped);
    std::printf("resident growth: %.1f MiB; peak growth %.0f bytes/entry\n", static_cast<double>(rss_growth) / 1024,
                static_cast<double>(peak_growth) * 1024 / static_cast<double>(entries));
    quillan::bench::report("memory per entry (resident growth over the load)",
                           static_cast<double>(rss_growth) * 1024 / static_cast<double>(entries), "bytes",
                           quillan::bench::at_most(400), "VmRSS");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-run") == 0)
        return load_run(argv[2]);
    const std::size_t lines = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::size_t lookups = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5000000;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    const char* tmp = std::getenv("TMPDIR");
    std::string dir_template = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillan-lexicon-bench-XXXXXX";
    std::vector<char> dir_buffer(dir_template.begin(), dir_template.end());
    dir_buffer.push_back('\0');
    if (!mkdtemp(dir_buffer.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dir_buffer.data();
    const std::string file = dir + "/latin-lexicon.txt";
    quillan::bench::print_machine();

    generate(file, lines, nullptr);
    std::ifstream size_probe(file, std::ios::ate | std::ios::binary);
    std::printf("lexicon file: %.1f MiB\n", static_cast<double>(size_probe.tellg()) / (1 << 20));

    // 1. A new process: the load includes the kernel's first touch of every
    //    page the lexicon takes.
    fresh_load(self, file, dir);

    // The lexicon the lookups use, loaded here.
    quillan::Lexicon lexicon;
    quillan::load_lexicon(file, quillan::LexiconFormat::latin_tagger, lexicon);
    std::printf("sizeof(LexicalEntry) %zu, interned values %zu, buckets %zu\n", sizeof(quillan::LexicalEntry),
                quillan::InternedString::pool_size(), lexicon.bucket_count());

    // 2. Lookups on the warm lexicon: uniform over the forms (every lookup a
    //    cache miss), and Zipf-distributed as the tokens of a text are; one
    //    query in ten is unknown.
    std::vector<std::string> forms;
    forms.reserve(lines);
    generate(dir + "/again.txt", lines, &forms);
    std::remove((dir + "/again.txt").c_str());
    XorShift rng;
    std::vector<std::string> uniform;
    std::vector<std::string> zipf;
    std::vector<double> cumulative;
    double total = 0;
    const std::size_t ranks = std::min<std::size_t>(forms.size(), 200000);
    for (std::size_t r = 1; r <= ranks; ++r)
        cumulative.push_back(total += 1.0 / static_cast<double>(r));
    for (std::size_t i = 0; i < (1u << 20); ++i) {
        std::string u = forms[rng.below(forms.size())];
        const double x = static_cast<double>(rng.next() % 1000000007ull) / 1000000007.0 * total;
        std::string z = forms[static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), x) -
                                                       cumulative.begin()) *
                              (forms.size() / ranks)];
        if (i % 10 == 9) {
            u += "qx";
            z += "qx";
        }
        uniform.push_back(std::move(u));
        zipf.push_back(std::move(z));
    }
    timed_lookups(lexicon, uniform, lookups, "uniform over all forms");
    timed_lookups(lexicon, zipf, lookups, "Zipf-distributed (text-like)");

    // 3. The same loads into a heap whose pages are already mapped.
    quillan::delete_lexicon_entries(lexicon);
    quillan::Lexicon second;
    timed_load(file, quillan::LexiconFormat::latin_tagger, second, "load, parse_latin_tagger, reused heap");
    quillan::delete_lexicon_entries(second);
    quillan::Lexicon full;
    timed_load(file, quillan::LexiconFormat::latin_full, full, "load, parse_latin (31 fields), reused heap");
    quillan::delete_lexicon_entries(full);

    std::remove(file.c_str());
    rmdir(dir.c_str());
    return quillan::bench::finish("lexicon_bench");
}
