// Speed and memory of the training-set creator on the shared Latin treebank.
//
//   training_bench [treebank folder]   (default: the corpora folder's ldt-2.1)
//
// Writes a Latin lexicon of every (form, lemma, part of speech) of the
// treebank, reads it with Kandrith::init, and then writes the training files
// (main, eight categories, joint) of the whole treebank three ways:
//   - reading only: the LDT reader over every file;
//   - without features: reading, the replay of the tagging preparation and
//     label-only lines;
//   - the Latin feature list below: the main figure.
// Prints tokens per second of the last (target >= 50,000) with the time of
// each way, so that the difference shows where the time goes, and the peak
// resident memory. Wall-clock figures: the machine may be shared.
//
// Feature list (the engine's own test list): capitalization, ngram, suffix,
// word_length, number, lexicon_container, pos_multiple with the selectors
// word, pos, suffix (word n-grams up to 5 over +-5 tokens, suffix and lexicon
// part-of-speech n-grams up to 3 over +-2).
//
// The ten files repeat each token's attributes, so the run writes about ten
// times the main file; the bench also times writing that many bytes alone,
// the floor of any run on this machine.
//
// Run it with QUILLAN_LOG_DIR set to a folder of your own (the library's
// loggers are made when the program starts).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Kandrith/CrfTrainingLdtSaxParser.h"
#include "Kandrith/Kandrith.h"
#include "util/process.h"

namespace {

using namespace quillan;
using Clock = std::chrono::steady_clock;

const char kFeatures[] = "capitalization,ngram,suffix,word_length,number,lexicon_container,pos_multiple";
const char kSelectors[] = "word,pos,suffix";

long status_kib(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n);
    return -1;
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    double system = 0;  // of cpu, in the kernel
};

double system_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

template <typename Work>
Timing timed(Work work) {
    const Clock::time_point start = Clock::now();
    const double cpu_start = cpu_seconds();
    const double system_start = system_seconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), cpu_seconds() - cpu_start,
            system_seconds() - system_start};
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

std::vector<std::string> treebank_files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The engine's Latin lexicon line of a treebank word.
std::string lexicon_line(const std::string& form, const std::string& lemma, const std::string& postag, int id) {
    static const std::map<char, std::string> pos = {{'n', "NN"}, {'v', "V"},   {'a', "ADJ"}, {'d', "ADV"},
                                                    {'c', "CON"}, {'r', "AP"},  {'p', "PRO"}, {'m', "NUM"},
                                                    {'i', "ITJ"}, {'e', "ITJ"}, {'u', "PUN"}};
    static const std::map<char, std::string> cases = {{'n', "NOMINATIVE"}, {'g', "GENITIVE"}, {'d', "DATIVE"},
                                                      {'a', "ACCUSATIVE"}, {'v', "VOCATIVE"}, {'b', "ABLATIVE"},
                                                      {'l', "LOCATIVE"}};
    static const std::map<char, std::string> genders = {{'m', "MASCULINE"}, {'f', "FEMININE"}, {'n', "NEUTER"}};
    static const std::map<char, std::string> numbers = {{'s', "SINGULAR"}, {'p', "PLURAL"}};
    auto at = [&postag](std::size_t i) { return i < postag.size() ? postag[i] : '-'; };
    auto look = [](const std::map<char, std::string>& table, char c) {
        auto found = table.find(c);
        return found == table.end() ? std::string() : found->second;
    };
    std::vector<std::string> fields(31);
    const std::string p = look(pos, at(0)).empty() ? "FM" : look(pos, at(0));
    fields[1] = lemma;
    fields[2] = p;
    fields[3] = std::to_string(id);
    fields[4] = lemma;
    fields[6] = p;
    fields[7] = std::to_string(id);
    fields[8] = form;
    fields[9] = look(cases, at(7));
    fields[13] = look(genders, at(6));
    fields[15] = look(numbers, at(2));
    fields[17] = p;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += fields[i] + (i + 1 < fields.size() ? "\t#" : "\n");
    return line;
}

// Reads the treebank; writes its lexicon; gives the number of tokens read.
std::size_t read_treebank(const std::vector<std::string>& files, const std::string* lexicon_path) {
    CrfTrainingLdtSaxParser reader(nullptr);
    std::set<std::tuple<std::string, std::string, std::string>> words;
    std::size_t tokens = 0;
    for (const std::string& file : files) {
        reader.parse_file(file);
        for (auto* sentence : *reader.get_entry_representations()) {
            for (LexicalEntry* entry : *sentence) {
                ++tokens;
                if (lexicon_path != nullptr && !entry->get_word_form().empty()) {
                    std::string lemma = entry->get_lemma();
                    while (lemma.size() > 1 && lemma.back() >= '0' && lemma.back() <= '9')
                        lemma.pop_back();
                    words.emplace(entry->get_word_form(), lemma, entry->get_pos());
                }
                delete entry;
            }
            delete sentence;
        }
    }
    if (lexicon_path != nullptr) {
        std::ofstream out(*lexicon_path);
        int id = 1;
        for (const auto& [form, lemma, postag] : words)
            out << lexicon_line(form, lemma, postag, id++);
    }
    return tokens;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(QUILLAN_CORPORA_DIR) + "/ldt-2.1";
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "training_bench: no treebank folder %s\n", folder.c_str());
        return 1;
    }
    const std::vector<std::string> files = treebank_files(folder);
    PrivateTempDir work;
    if (!work.valid())
        return 1;
    const std::string lexicon = work.path() + "/lexicon.txt";
    read_treebank(files, &lexicon);

    KandrithParams params;
    params.language = "la";
    params.lexicon_filename = lexicon;
    params.ldt_training_set_filenames = folder;
    params.output_filename = work.path() + "/train.crf";
    params.joint_tagging = true;

    // The creator's progress lines are no part of the figures.
    std::ostringstream trace;
    std::streambuf* out = std::cout.rdbuf(trace.rdbuf());
    Kandrith creator;
    const Timing init = timed([&] { creator.init(params, nullptr); });
    std::size_t tokens = 0;
    const Timing reading = timed([&] { tokens = read_treebank(files, nullptr); });
    const Timing bare = timed([&] { creator.create_training_set(params); });
    params.features = kFeatures;
    params.selectors = kSelectors;
    const Timing full = timed([&] { creator.create_training_set(params); });
    std::cout.rdbuf(out);
    const long peak_kib = status_kib("VmHWM:");

    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        if (entry.path().filename().string().rfind("train", 0) == 0)
            bytes += entry.file_size();
    const Timing floor = timed([&] { write_bytes(work.path() + "/floor", bytes); });
    const double rate = static_cast<double>(tokens) / full.wall;
    std::printf("treebank: %zu files, %zu tokens (with the end token of each sentence)\n", files.size(), tokens);
    std::printf("features: %s; selectors: %s\n", kFeatures, kSelectors);
    std::printf("init (lexicon of %s, suffix trie): %.2f s wall, %.2f s CPU\n", lexicon.c_str(), init.wall, init.cpu);
    std::printf("where the time goes (wall / CPU / of it in the kernel):\n");
    std::printf("  reading the treebank              %5.2f s / %5.2f s / %5.2f s\n", reading.wall, reading.cpu,
                reading.system);
    std::printf("  reading, replay, label lines      %5.2f s / %5.2f s / %5.2f s\n", bare.wall, bare.cpu, bare.system);
    std::printf("  the same with the feature list    %5.2f s / %5.2f s / %5.2f s\n", full.wall, full.cpu, full.system);
    std::printf("  writing as many bytes alone       %5.2f s / %5.2f s / %5.2f s\n", floor.wall, floor.cpu,
                floor.system);
    std::printf("training files: %.1f MB in 10 files, %.0f bytes a token in the main file\n",
                static_cast<double>(bytes) / 1e6, static_cast<double>(bytes) / 10.0 / static_cast<double>(tokens));
    std::printf("speed: %.0f tokens/s (target >= 50,000: %s; wall clock on a shared machine)\n", rate,
                rate >= 50000 ? "meets" : "misses");
    std::printf("speed without the writing floor: %.0f tokens/s\n",
                static_cast<double>(tokens) / std::max(full.wall - floor.wall, 1e-9));
    std::printf("peak memory: %.1f MB (resident, whole process)\n", static_cast<double>(peak_kib) * 1024.0 / 1e6);
    return 0;
}
