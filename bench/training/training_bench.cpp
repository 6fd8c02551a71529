// Speed and memory of the training-set creator on the shared Latin treebank.
//
//   training_bench [treebank folder]   (default: the corpora folder's ldt-2.1)
//
// Writes the treebank's tagging lexicon (bench/support/treebank.h) as a Latin
// lexicon file, reads it with Kandrith::init, and writes the training files
// (main, eight categories, joint) of the whole treebank three ways:
//   - reading only: the LDT reader over every file;
//   - without features: reading, the replay of the tagging preparation and
//     label-only lines;
//   - with the features and selectors of the shipped Latin configuration
//     (data/demo/quillan_la.cfg, with its letter-sequence model when they
//     name "markov"), as bench/engine measures the engine: the main figure,
//     tokens per second of thread CPU time (target >= 50,000), the kernel's
//     writing included.
// The differences show where the time goes. The ten files repeat each
// token's attributes, so a run writes about ten times its main file; the
// bench also times writing that many bytes alone, the floor of any run here.
//
// Run it with QUILLAN_LOG_DIR set to a folder of your own (the library's
// loggers are made when the program starts).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <set>
#include <vector>

#include "Kandrith/CrfTrainingLdtSaxParser.h"
#include "Kandrith/Kandrith.h"
#include "bench_report.h"
#include "shipped_config.h"
#include "treebank.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace {

using namespace quillan;
using Clock = std::chrono::steady_clock;

double kernel_seconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;     // thread CPU time
    double kernel = 0;  // of it, in the kernel
};

template <typename Work>
Timing timed(Work work) {
    const Clock::time_point start = Clock::now();
    const double cpu_start = bench::thread_cpu_seconds();
    const double kernel_start = kernel_seconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), bench::thread_cpu_seconds() - cpu_start,
            kernel_seconds() - kernel_start};
}

// Writes `bytes` bytes in blocks of 1 MiB to a new file and removes it.
void write_bytes(const std::string& path, std::uintmax_t bytes) {
    const std::string block(1 << 20, 'x');
    {
        std::ofstream out(path, std::ios::binary);
        for (std::uintmax_t done = 0; done < bytes; done += block.size())
            out.write(block.data(), static_cast<std::streamsize>(std::min<std::uintmax_t>(block.size(), bytes - done)));
    }
    std::filesystem::remove(path);
}

// The number of tokens the creator reads from the treebank files (found by
// the walk it uses itself).
std::size_t read_tokens(const std::string& folder) {
    std::set<std::string> files;
    retrieve_filenames({folder}, files, {"xml"}, -1, "");
    CrfTrainingLdtSaxParser reader(nullptr);
    std::size_t tokens = 0;
    for (const std::string& file : files) {
        reader.parse_file(file);
        for (auto* sentence : *reader.get_entry_representations()) {
            tokens += sentence->size();
            for (LexicalEntry* entry : *sentence)
                delete entry;
            delete sentence;
        }
    }
    return tokens;
}

void print_timing(const char* what, const Timing& t) {
    std::printf("  %-34s %5.2f s / %5.2f s / %5.2f s\n", what, t.wall, t.cpu, t.kernel);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder =
        argc > 1 ? std::filesystem::absolute(argv[1]).string() : bench::treebank_dir();
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        std::printf("training_bench: no treebank (corpora folder %s); nothing measured\n", bench::corpora_dir().c_str());
        return 0;
    }
    std::string features;
    std::string selectors;
    std::string markov_index;
    if (!bench::shipped_lists(features, selectors, markov_index)) {
        std::fprintf(stderr, "training_bench: cannot read the lists of data/demo/quillan_la.cfg\n");
        return 1;
    }
    PrivateTempDir work;
    if (!work.valid())
        return 1;
    const std::string lexicon = work.path() + "/lexicon.txt";
    {
        const bench::TaggedTreebank treebank(bench::read_treebank(folder));
        std::ofstream out(lexicon);
        for (const auto& pair : treebank.lexicon())
            static_cast<const LexicalEntry*>(pair.second)->export_latin(out);
    }

    KandrithParams params;
    params.language = "la";
    params.lexicon_filename = lexicon;
    params.ldt_training_set_filenames = folder;
    params.output_filename = work.path() + "/train.crf";
    params.joint_tagging = true;
    // The letter-sequence index names its class files relative to this folder.
    std::filesystem::current_path(bench::demo_dir());

    // The creator's progress lines are no part of the figures.
    std::ostringstream trace;
    std::streambuf* out = std::cout.rdbuf(trace.rdbuf());
    Kandrith creator;
    const Timing init = timed([&] { creator.init(params, nullptr); });
    std::size_t tokens = 0;
    const Timing reading = timed([&] { tokens = read_tokens(folder); });
    const Timing bare = timed([&] { creator.create_training_set(params); });
    params.features = features;
    params.selectors = selectors;
    // Loaded by the run itself, as the program's run does: its cost counts.
    if (bench::names_feature(features, "markov"))
        params.xml_markov_filename = markov_index;
    const Timing full = timed([&] { creator.create_training_set(params); });
    std::cout.rdbuf(out);
    const long peak_kib = bench::status_kib("VmHWM:");

    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        if (entry.path().filename().string().rfind("train", 0) == 0)
            bytes += entry.file_size();
    const Timing floor = timed([&] { write_bytes(work.path() + "/floor", bytes); });

    std::printf("treebank: %zu tokens (the reader closes each sentence with a \".\" token)\n", tokens);
    std::printf("features: %s; selectors: %s (data/demo/quillan_la.cfg)\n", features.c_str(), selectors.c_str());
    std::printf("training files: %s MB in 10 files, %s bytes a token in the main file\n",
                bench::format_number(static_cast<double>(bytes) / 1e6).c_str(),
                bench::format_number(static_cast<double>(bytes) / 10.0 / static_cast<double>(tokens)).c_str());
    std::printf("where the time goes (wall / thread CPU / of it in the kernel):\n");
    print_timing("init: lexicon and suffix trie", init);
    print_timing("reading the treebank", reading);
    print_timing("reading, replay, label lines", bare);
    print_timing("the same with the shipped lists", full);
    print_timing("writing as many bytes alone", floor);
    bench::print_machine();
    bench::report("speed", static_cast<double>(tokens) / full.cpu, "tokens/s", bench::at_least(50000),
                  "thread CPU time, writing included");
    bench::inform("speed", static_cast<double>(tokens) / full.wall, "tokens/s", "wall clock");
    bench::inform("speed less the time of writing as many bytes alone",
                  static_cast<double>(tokens) / std::max(full.cpu - floor.cpu, 1e-9), "tokens/s", "thread CPU time");
    bench::inform("peak memory of the process", static_cast<double>(peak_kib) * 1024.0 / 1e6, "MB", "VmHWM", 1);
    return bench::finish("training_bench");
}
