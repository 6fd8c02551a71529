// Benchmark of the CRF engine on CoNLL-2000 chunking.
//
//   crf_bench [--corpus DIR] [--skip-single] [--keep DIR] [--reference PROGRAM]
//
// 1. Writes CRF training text for train.txt and test.txt with the usual chunking
//    template (words and parts of speech in a window of ±2, their bigrams and the
//    part-of-speech trigrams, __BOS__/__EOS__; label = chunk tag).
// 2. Runs `crfsuite learn` (c2=1, c1=0, stop when the objective improves by less
//    than 1e-5 over 10 iterations) with one thread and with every core, each as a
//    child process whose time and peak memory (ru_maxrss) are measured; checks that
//    both write the same model file. The one-thread training's CPU time is set
//    beside the figure recorded before the trainer's rows of labels were vectorised
//    (kSingleThreadCpuBefore) and, when a build of the reference toolkit (CRFsuite)
//    is given (--reference or QUILLAN_CRF_REFERENCE), beside that toolkit's CPU time
//    for the same training, run the same way; the goal is at most 0.45 of it.
// 3. Opens the model once and tags the test set 20 times through CRFSuite::Tagger:
//    items per second and item accuracy.
// Every figure is printed beside its target with "meets" or "misses", with the
// machine's core count and load. The single-threaded time per iteration is the
// trainer's CPU time (user + system), which other programs on a busy machine do
// not inflate; the whole multi-threaded training is wall-clock time, the figure
// a user waits for, and varies with the machine's load.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_report.h"
#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "support/conll2000.h"

namespace {

using Clock = std::chrono::steady_clock;
using quillan::bench::at_least;
using quillan::bench::at_most;
using quillan::bench::report;

struct Run {
    int status = -1;
    double seconds = 0.0;      // wall clock
    double cpu_seconds = 0.0;  // user + system of the child
    double max_rss_mib = 0.0;
    std::string output;
};

// Runs the program with its standard output in `log`; times it and takes its rusage.
Run run_program(const std::vector<std::string>& argv, const std::string& log) {
    const quillan::bench::MeasuredRun measured = quillan::bench::run_measured(argv, log);
    Run r;
    r.seconds = measured.wall_seconds;
    r.status = measured.status;
    r.max_rss_mib = static_cast<double>(measured.max_rss_kib) / 1024.0;
    r.cpu_seconds = measured.cpu_seconds;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

// One-thread training CPU (user + system) on this benchmark before the trainer's
// rows of labels were vectorised: median of paired runs, 8 cores, load average
// about 40. The reference toolkit took about 1/0.62 to 1/0.70 of it; its goal,
// 0.45 of the reference, is about 0.65 of this figure.
constexpr double kSingleThreadCpuBefore = 56.8;
constexpr double kReferenceRatioGoal = 0.45;
constexpr double kTargetOfBefore = 0.65;

int iterations_of(const std::string& output) {
    size_t at = output.find("finished after ");
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 15);
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = std::string(QUILLAN_CORPORA_DIR) + "/conll2000";
    std::string keep;
    std::string reference;
    if (const char* r = std::getenv("QUILLAN_CRF_REFERENCE"))
        reference = r;
    bool single = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--corpus" && i + 1 < argc)
            corpus = argv[++i];
        else if (a == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else if (a == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else if (a == "--skip-single")
            single = false;
        else {
            std::cerr << "usage: crf_bench [--corpus DIR] [--skip-single] [--keep DIR] [--reference PROGRAM]\n";
            return 1;
        }
    }
    if (!std::filesystem::exists(corpus + "/train.txt")) {
        std::printf("crf_bench: corpus not found in %s; skipped\n", corpus.c_str());
        return 0;
    }
    std::string work = keep;
    if (work.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/crf-bench-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        work = buf.data();
    } else {
        std::filesystem::create_directories(work);
    }

    const unsigned cores = std::thread::hardware_concurrency();
    quillan::bench::print_machine();

    auto train = quillan::test::read_conll2000(corpus + "/train.txt");
    auto test = quillan::test::read_conll2000(corpus + "/test.txt");
    const std::string train_file = work + "/train.crf";
    const std::string test_file = work + "/test.crf";
    quillan::test::write_chunking_attributes(train, train_file);
    quillan::test::write_chunking_attributes(test, test_file);
    std::printf("data: %zu training sentences, %zu test sentences (attribute files in %s)\n", train.size(),
                test.size(), work.c_str());

    const std::string program = CRFSUITE_PROGRAM;
    Run one;
    if (single) {
        one = run_program({program, "learn", "-p", "threads=1", "-m", work + "/one.model", train_file},
                          work + "/learn-1.log");
        if (one.status != 0) {
            std::fprintf(stderr, "crf_bench: training failed:\n%s\n", one.output.c_str());
            return 1;
        }
        int it = iterations_of(one.output);
        std::printf("train, 1 thread: %d iterations, %.1f s wall clock, %.1f s CPU\n", it, one.seconds,
                    one.cpu_seconds);
        report("training time per iteration, 1 thread", one.cpu_seconds / it, "s", at_most(0.46),
               "CPU time of the trainer", 3);
        report("whole training, 1 thread", one.cpu_seconds, "s CPU", at_most(kTargetOfBefore * kSingleThreadCpuBefore),
               "CPU time of the trainer, load average " + load_average(), 1);
        quillan::bench::inform("whole training, 1 thread, against before vectorisation",
                               one.cpu_seconds / kSingleThreadCpuBefore, "of " + quillan::bench::format_number(kSingleThreadCpuBefore, 1) + " s CPU",
                               "CPU time", 2);
        if (reference.empty()) {
            std::printf("reference toolkit: no build present (--reference or QUILLAN_CRF_REFERENCE); "
                        "ratio to it not measured\n");
        } else {
            // The reference's own command line: learn with its defaults, c2=1, one thread.
            Run ref = run_program({reference, "learn", "-p", "c2=1", "-m", work + "/reference.model", train_file},
                                  work + "/learn-reference.log");
            if (ref.status != 0) {
                std::printf("reference toolkit: %s failed (status %d); ratio to it not measured\n", reference.c_str(),
                            ref.status);
            } else {
                std::printf("reference toolkit: %s, %.1f s CPU\n", reference.c_str(), ref.cpu_seconds);
                report("whole training, 1 thread, against the reference toolkit", one.cpu_seconds / ref.cpu_seconds,
                       "of its CPU time", at_most(kReferenceRatioGoal), "CPU time of both trainers, run in turn", 2);
            }
        }
        report("peak memory of training, 1 thread", one.max_rss_mib, "MiB", at_most(300), "ru_maxrss");
    }
    std::printf("load average before the multi-threaded run: %s\n", load_average().c_str());
    Run all = run_program({program, "learn", "-m", work + "/all.model", train_file}, work + "/learn-all.log");
    if (all.status != 0) {
        std::fprintf(stderr, "crf_bench: training failed:\n%s\n", all.output.c_str());
        return 1;
    }
    {
        int it = iterations_of(all.output);
        std::printf("train, %u threads: %d iterations, %.3f s per iteration (wall clock)\n", cores, it,
                    all.seconds / it);
        report("whole training, " + std::to_string(cores) + " threads (target set for 8 cores)", all.seconds, "s",
               at_most(40), "wall clock, load average " + load_average(), 1);
        report("peak memory of training, " + std::to_string(cores) + " threads", all.max_rss_mib, "MiB",
               at_most(300), "ru_maxrss");
    }
    const double model_mb = static_cast<double>(std::filesystem::file_size(work + "/all.model")) / 1e6;
    report("model file", model_mb, "MB", at_most(30), "file size", 1);
    if (single) {
        std::ifstream a(work + "/one.model", std::ios::binary), b(work + "/all.model", std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        std::printf("model files of 1 and %u threads identical: %s\n", cores, sa.str() == sb.str() ? "yes" : "NO");
    }

    // Tagging through the library, model read once.
    std::vector<CRFSuite::ItemSequence> sequences;
    std::vector<CRFSuite::StringList> gold;
    {
        std::ifstream in(test_file, std::ios::binary);
        quillan::crf::DataReader::read(in, [&](const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& s) {
            gold.push_back(labels);
            sequences.push_back(s);
        });
    }
    CRFSuite::Tagger tagger;
    Clock::time_point open_start = Clock::now();
    if (!tagger.open(work + "/all.model")) {
        std::fprintf(stderr, "crf_bench: cannot open the model\n");
        return 1;
    }
    const double open_seconds = std::chrono::duration<double>(Clock::now() - open_start).count();
    size_t items = 0, correct = 0;
    for (size_t s = 0; s < sequences.size(); ++s) {
        CRFSuite::StringList predicted = tagger.tag(sequences[s]);
        for (size_t t = 0; t < predicted.size(); ++t)
            correct += predicted[t] == gold[s][t];
        items += predicted.size();
    }
    const double accuracy = 100.0 * static_cast<double>(correct) / static_cast<double>(items);
    std::printf("accuracy: %zu / %zu items\n", correct, items);
    report("item accuracy", accuracy, "%", at_least(95.9), "all test items", 2);
    const int rounds = 20;
    size_t checksum = 0;
    const double tag_start = quillan::bench::thread_cpu_seconds();
    for (int r = 0; r < rounds; ++r)
        for (const auto& s : sequences)
            checksum += tagger.tag(s).size();
    const double tag_seconds = quillan::bench::thread_cpu_seconds() - tag_start;
    const double rate = static_cast<double>(checksum) / tag_seconds;
    std::printf("tagging: model opened in %.3f s; %zu items in %.2f s CPU\n", open_seconds, checksum, tag_seconds);
    report("tagging", rate, "items/s", at_least(250000), "thread CPU time");

    if (keep.empty())
        std::filesystem::remove_all(work);
    return quillan::bench::finish("crf_bench");
}
