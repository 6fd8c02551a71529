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
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "lexicon/lexicon_loader.h"

namespace {

using Clock = std::chrono::steady_clock;

// Deterministic generator, so that runs are comparable.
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

long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

struct Form {
    const char* ending;
    const char* kase;
    const char* number;
    const char* person;
    const char* tense;
    const char* mood;
    const char* voice;
    const char* degree;
};

const Form kFirstDeclension[] = {
    {"a", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},    {"ae", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"ae", "DATIVE", "SINGULAR", "", "", "", "", ""},       {"am", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"a", "ABLATIVE", "SINGULAR", "", "", "", "", ""},      {"ae", "NOMINATIVE", "PLURAL", "", "", "", "", ""},
    {"arum", "GENITIVE", "PLURAL", "", "", "", "", ""},     {"is", "DATIVE", "PLURAL", "", "", "", "", ""},
    {"as", "ACCUSATIVE", "PLURAL", "", "", "", "", ""},     {"is", "ABLATIVE", "PLURAL", "", "", "", "", ""},
};
const Form kSecondDeclension[] = {
    {"us", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},  {"i", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"o", "DATIVE", "SINGULAR", "", "", "", "", ""},       {"um", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"e", "VOCATIVE", "SINGULAR", "", "", "", "", ""},     {"o", "ABLATIVE", "SINGULAR", "", "", "", "", ""},
    {"i", "NOMINATIVE", "PLURAL", "", "", "", "", ""},     {"orum", "GENITIVE", "PLURAL", "", "", "", "", ""},
    {"is", "DATIVE", "PLURAL", "", "", "", "", ""},        {"os", "ACCUSATIVE", "PLURAL", "", "", "", "", ""},
};
const Form kThirdDeclension[] = {
    {"or", "NOMINATIVE", "SINGULAR", "", "", "", "", ""},     {"oris", "GENITIVE", "SINGULAR", "", "", "", "", ""},
    {"ori", "DATIVE", "SINGULAR", "", "", "", "", ""},        {"orem", "ACCUSATIVE", "SINGULAR", "", "", "", "", ""},
    {"ore", "ABLATIVE", "SINGULAR", "", "", "", "", ""},      {"ores", "NOMINATIVE", "PLURAL", "", "", "", "", ""},
    {"orum", "GENITIVE", "PLURAL", "", "", "", "", ""},       {"oribus", "DATIVE", "PLURAL", "", "", "", "", ""},
};
const Form kAdjective[] = {
    {"us", "NOMINATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"ior", "NOMINATIVE", "SINGULAR", "", "", "", "", "COMPARATIVE"},
    {"issimus", "NOMINATIVE", "SINGULAR", "", "", "", "", "SUPERLATIVE"},
    {"a", "NOMINATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"um", "ACCUSATIVE", "SINGULAR", "", "", "", "", "POSITIVE"},
    {"orum", "GENITIVE", "PLURAL", "", "", "", "", "POSITIVE"},
};
const Form kFirstConjugation[] = {
    {"o", "", "SINGULAR", "FIRST_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"as", "", "SINGULAR", "SECOND_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"at", "", "SINGULAR", "THIRD_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"amus", "", "PLURAL", "FIRST_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"atis", "", "PLURAL", "SECOND_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"ant", "", "PLURAL", "THIRD_PERSON", "PRESENT", "INDICATIVE", "ACTIVE", ""},
    {"abam", "", "SINGULAR", "FIRST_PERSON", "IMPERFECT", "INDICATIVE", "ACTIVE", ""},
    {"abat", "", "SINGULAR", "THIRD_PERSON", "IMPERFECT", "INDICATIVE", "ACTIVE", ""},
    {"avit", "", "SINGULAR", "THIRD_PERSON", "PERFECT", "INDICATIVE", "ACTIVE", ""},
    {"averunt", "", "PLURAL", "THIRD_PERSON", "PERFECT", "INDICATIVE", "ACTIVE", ""},
    {"avissent", "", "PLURAL", "THIRD_PERSON", "PLUPERFECT", "SUBJUNCTIVE", "ACTIVE", ""},
    {"etur", "", "SINGULAR", "THIRD_PERSON", "PRESENT", "SUBJUNCTIVE", "PASSIVE", ""},
    {"abitur", "", "SINGULAR", "THIRD_PERSON", "FUTURE", "INDICATIVE", "PASSIVE", ""},
    {"are", "", "", "", "PRESENT", "INFINITIVE", "ACTIVE", ""},
    {"andi", "GENITIVE", "", "", "", "GERUND", "", ""},
    {"andus", "NOMINATIVE", "SINGULAR", "", "", "GERUNDIVE", "PASSIVE", ""},
};

struct Paradigm {
    const Form* forms;
    std::size_t size;
    const char* lemma_ending;
    const char* pos;
    const char* gender;
    const char* declension;
    const char* conjugation;
};

const Paradigm kParadigms[] = {
    {kFirstDeclension, std::size(kFirstDeclension), "a", "N", "FEMININE", "1", ""},
    {kSecondDeclension, std::size(kSecondDeclension), "us", "N", "MASCULINE", "2", ""},
    {kThirdDeclension, std::size(kThirdDeclension), "or", "N", "MASCULINE", "3", ""},
    {kAdjective, std::size(kAdjective), "us", "ADJ", "", "", ""},
    {kFirstConjugation, std::size(kFirstConjugation), "o", "V", "", "", "1"},
};

const char* const kSyllables[] = {"ca", "mi", "lo", "re", "tu", "pa", "ne", "si", "vo", "de", "fla", "gri", "stu",
                                  "ter", "man", "con", "pro", "sal", "vi", "ru", "ba", "no", "le", "xi", "qua"};

// Writes `lines` lexicon lines; stores every word form in `forms` when asked.
void generate(const std::string& filename, std::size_t lines, std::vector<std::string>* forms) {
    std::FILE* out = std::fopen(filename.c_str(), "w");
    if (!out) {
        std::perror(filename.c_str());
        std::exit(1);
    }
    XorShift rng;
    std::string buffer;
    std::size_t written = 0;
    std::size_t lemma_number = 0;
    const char* const authors[] = {"anna", "mark", "import", "lewis-short"};
    const char* const sources[] = {"LDT", "perseus", "whitaker", "ITTB"};
    while (written < lines) {
        const Paradigm& p = kParadigms[rng.below(std::size(kParadigms))];
        // Every lemma gets its own stem (the lemma number written in syllables),
        // so that homographs come from the paradigms, as in a real lexicon.
        ++lemma_number;
        std::string stem;
        for (std::size_t n = lemma_number; n > 0 || stem.size() < 4; n /= std::size(kSyllables))
            stem += kSyllables[n % std::size(kSyllables)];
        const std::string lemma = stem + p.lemma_ending;
        for (std::size_t f = 0; f < p.size && written < lines; ++f) {
            const Form& form = p.forms[f];
            const std::string word_form = stem + form.ending;
            const bool with_sources = rng.below(20) == 0;
            char frequency[16];
            std::snprintf(frequency, sizeof frequency, "%zu", rng.below(500));
            const std::string fields[31] = {
                std::to_string(lemma_number),
                lemma,
                p.pos,
                std::to_string(lemma_number * 7 + 1),
                lemma,
                sources[rng.below(4)],
                p.pos,
                std::to_string(written + 100000),
                word_form,
                form.kase,
                form.degree,
                p.conjugation,
                p.declension,
                p.gender,
                form.mood,
                form.number,
                form.person,
                std::string(form.mood)[0] == 'G' ? "ADJ" : p.pos,
                "",
                form.tense,
                p.conjugation[0] ? "TRANSITIVE" : "",
                form.voice,
                with_sources ? word_form : "",
                with_sources ? lemma : "",
                with_sources ? p.pos : "",
                frequency,
                std::to_string(rng.below(40)),
                authors[rng.below(4)],
                authors[rng.below(4)],
                "",
                sources[rng.below(4)],
            };
            for (int i = 0; i < 31; ++i) {
                buffer += fields[i];
                buffer += i < 30 ? "\t#" : "\n";
            }
            if (forms)
                forms->push_back(word_form);
            ++written;
            if (buffer.size() > (1 << 20)) {
                std::fwrite(buffer.data(), 1, buffer.size(), out);
                buffer.clear();
            }
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fclose(out);
}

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

}  // namespace

int main(int argc, char** argv) {
    const std::size_t lines = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::size_t lookups = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 5000000;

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
    const double megabytes = static_cast<double>(size_probe.tellg()) / (1 << 20);

    // 1. A fresh process: the load includes the kernel's first touch of every
    //    new page of the heap.
    const long rss_before = status_kib("VmRSS:");
    quillan::Lexicon lexicon;
    quillan::LexiconLoadResult result =
        timed_load(file, quillan::LexiconFormat::latin_tagger, lexicon, "load, parse_latin_tagger, fresh heap");
    const long rss_after = status_kib("VmRSS:");
    const long rss_peak = status_kib("VmHWM:");
    std::printf("lexicon file: %zu lines, %.1f MiB, %zu entries, %zu skipped\n", result.lines, megabytes,
                result.entries, result.skipped);
    std::printf("resident growth: %.1f MiB; peak growth %.0f bytes/entry\n",
                static_cast<double>(rss_after - rss_before) / 1024,
                static_cast<double>(rss_peak - rss_before) * 1024 / static_cast<double>(result.entries));
    quillan::bench::report("memory per entry (resident growth over the load)",
                           static_cast<double>(rss_after - rss_before) * 1024 / static_cast<double>(result.entries),
                           "bytes", quillan::bench::at_most(400), "VmRSS");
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
