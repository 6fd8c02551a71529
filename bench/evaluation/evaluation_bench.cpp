// Time and memory of aligning a tagged document with its gold annotation.
//
//   evaluation_bench [tokens]      (default: 20000)
//
// Makes a gold sequence of `tokens` Latin-like word forms and a tagged one
// that differs from it the way tokenizations do (about one token in twenty
// split, merged, dropped or changed), aligns them with
// LevenshteinAligner::levenshtein_aligner_sequence, and prints the time of
// the alignment (the thread's CPU time, which other programs on a busy
// machine do not inflate) and the peak resident memory of the process, each
// beside its target (20,000 tokens each): under 5 s and under 150 MB.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "evaluation/LevenshteinAligner.h"

namespace {

using Clock = std::chrono::steady_clock;

using quillan::bench::status_kib;
using quillan::bench::XorShift;

std::string word(XorShift& random) {
    static const char* const stems[] = {"am", "reg", "bell", "urb", "popul", "consul", "mil", "temp", "gent", "virt",
                                        "anim", "labor", "fort", "dic", "fac", "ven", "mitt", "duc", "leg", "cap"};
    static const char* const endings[] = {"a", "ae", "am", "is", "us", "i", "o", "um", "orum", "ibus",
                                          "at", "ant", "it", "unt", "ere", "isse", "es", "em", "e", "que"};
    static const char* const small[] = {",", ".", "et", "in", "non", "cum", "ad", "est", "sed", "ut"};
    if (random.below(4) == 0)
        return small[random.below(10)];
    return std::string(stems[random.below(20)]) + endings[random.below(20)];
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t tokens = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    XorShift random;
    std::vector<std::unique_ptr<quillan::LexicalEntry>> owned;
    std::vector<quillan::LexicalEntry*> gold;
    std::vector<quillan::LexicalEntry*> tagged;
    auto add = [&owned](std::vector<quillan::LexicalEntry*>& to, const std::string& form) {
        owned.push_back(std::make_unique<quillan::LexicalEntry>("", form, ""));
        to.push_back(owned.back().get());
    };
    for (std::size_t i = 0; i < tokens; ++i)
        add(gold, word(random));
    for (std::size_t i = 0; i < gold.size() && tagged.size() < tokens; ++i) {
        const std::string form = gold[i]->get_word_form();
        switch (random.below(80)) {
            case 0:  // enclitic split off
                add(tagged, form);
                add(tagged, "-que");
                break;
            case 1:  // dropped
                break;
            case 2:  // changed
                add(tagged, form + "x");
                break;
            case 3:  // inserted
                add(tagged, word(random));
                add(tagged, form);
                break;
            default:
                add(tagged, form);
        }
    }
    while (tagged.size() < tokens)
        add(tagged, word(random));

    quillan::AlignmentMap map;
    LevenshteinAlignerResult result;
    // The aligner's progress trace is no part of the figures.
    std::ostringstream trace;
    std::streambuf* out = std::cout.rdbuf(trace.rdbuf());
    const long before_kib = status_kib("VmRSS:");
    const Clock::time_point start = Clock::now();
    const double cpu_start = quillan::bench::thread_cpu_seconds();
    quillan::LevenshteinAligner().levenshtein_aligner_sequence(gold, tagged, map, result);
    const double cpu_seconds = quillan::bench::thread_cpu_seconds() - cpu_start;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout.rdbuf(out);
    const long peak_kib = status_kib("VmHWM:");

    const double peak_mb = peak_kib * 1024.0 / 1e6;
    const double growth_mb = (peak_kib - before_kib) * 1024.0 / 1e6;
    std::printf("aligned %zu gold with %zu tagged tokens: distance %d, %zu pairs\n", gold.size(), tagged.size(),
                result.levenshtein_distance, map.size());
    quillan::bench::print_machine();
    quillan::bench::report("alignment time", cpu_seconds, "s", quillan::bench::at_most(5.0), "thread CPU time", 2);
    quillan::bench::inform("alignment time", seconds, "s", "wall clock", 2);
    quillan::bench::report("peak memory of the process", peak_mb, "MB", quillan::bench::at_most(150.0), "VmHWM", 1);
    quillan::bench::inform("memory of the alignment", growth_mb, "MB", "VmHWM growth", 1);
    return quillan::bench::finish("evaluation_bench");
}
