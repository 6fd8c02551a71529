// The co-occurrence program Sempravel over the shared Latin treebank rendered
// as TEI.
//
//   bench_tools [copies]        (default 10)
//
// Reads the treebank files of ldt-2.1, writes each as a TEI file (sentences of
// "w" and "c" tokens) `copies` times into a private temporary folder, and a
// Latin lexicon that gives every treebank form its part of speech (noun NN,
// verb V, adjective ADJ, adverb ADV, adposition AP, other classes other tags).
// Then:
//   1. runs the Sempravel program on one copy and on all copies, and reports
//      wall seconds, tokens per second and the peak resident memory of the
//      program (wait4);
//   2. replays the token events of the corpus through the counter in-process,
//      once to meet every form and pair and once measured, counting the heap
//      allocations (operator new) of the second pass per token.
//
// Targets, for an offline tool that a scholar runs over a whole corpus:
// >= 400,000 tokens/s, so that a ten-million-token corpus takes under half a
// minute; peak memory <= 64 MiB here and growing by at most 20% from one copy
// to ten, since what the program keeps is the vocabulary and the distinct
// pairs, not the text; no heap allocation per token once a form and its pairs
// have been seen (<= 0.001 per token).
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Sempravel/SempravelSaxParser.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"
#include "util/safe_xml.h"

// ---------------------------------------------------------------------------
// Allocation counter
// ---------------------------------------------------------------------------

static std::atomic<long long> g_allocations{0};

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

const char* verdict(bool ok) { return ok ? "meets" : "misses"; }

struct Token {
    std::string form;
    bool punctuation;
};
using Sentence = std::vector<Token>;

// The sentences of one treebank file and the (form, tag) pairs met.
class TreebankReader : public quillan::SafeSaxParser {
public:
    std::vector<Sentence> sentences;
    std::map<std::string, std::string>* tags = nullptr;

protected:
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override {
        if (name.raw() == "sentence") {
            sentences.emplace_back();
            return;
        }
        if (name.raw() != "word" || sentences.empty())
            return;
        std::string form, postag;
        for (const auto& a : attributes) {
            if (a.name.raw() == "form")
                form = quillan::sax_attribute_text(a.value);
            else if (a.name.raw() == "postag")
                postag = a.value.raw();
        }
        if (form.empty())
            return;
        const char kind = postag.empty() ? '-' : postag[0];
        sentences.back().push_back(Token{form, kind == 'u'});
        static const std::map<char, std::string> kTags = {{'n', "NN"}, {'v', "V"},   {'a', "ADJ"}, {'d', "ADV"},
                                                          {'r', "AP"}, {'c', "CON"}, {'p', "PRO"}, {'m', "NUM"},
                                                          {'i', "ITJ"}, {'e', "ITJ"}, {'u', "PUNC"}};
        auto tag = kTags.find(kind);
        tags->emplace(form, tag == kTags.end() ? "X" : tag->second);
    }
};

std::string lexicon_line(const std::string& form, const std::string& pos) {
    std::string fields[22];
    fields[4] = form;
    fields[8] = form;
    fields[17] = pos;
    std::string line;
    for (int i = 0; i < 22; ++i)
        line += fields[i] + (i + 1 < 22 ? "\t#" : "\n");
    return line;
}

struct RunFigures {
    bool ok = false;
    double seconds = 0;
    double peak_mib = 0;
};

RunFigures run_sempravel(const std::vector<std::string>& args) {
    RunFigures figures;
    const std::string program = std::string(QUILLAN_PROGRAM_DIR) + "/Sempravel";
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return figures;
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.peak_mib = usage.ru_maxrss / 1024.0;
    figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// Makes the counter's event handlers callable from here.
class Replay : public quillan::SempravelSaxParser {
public:
    using SempravelSaxParser::SempravelSaxParser;
    using SempravelSaxParser::on_characters;
    using SempravelSaxParser::on_end_element;
    using SempravelSaxParser::on_start_element;
};

}  // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string treebank = std::string(QUILLAN_CORPORA_DIR) + "/ldt-2.1";
    std::vector<std::string> names;
    if (!quillan::read_directory_entries(treebank, names)) {
        std::printf("bench_tools: no treebank at %s; skipped\n", treebank.c_str());
        return 0;
    }
    quillan::PrivateTempDir work;
    if (!work.valid())
        return 1;

    // Treebank -> TEI files and a lexicon.
    std::map<std::string, std::string> tags;
    std::vector<std::vector<Sentence>> documents;
    std::size_t tokens_per_copy = 0, words_per_copy = 0;
    for (const std::string& name : names) {
        if (!quillan::vends_with(name, ".xml"))
            continue;
        TreebankReader reader;
        reader.tags = &tags;
        const std::string problem = quillan::parse_xml_file(reader, treebank + "/" + name);
        if (!problem.empty()) {
            std::printf("bench_tools: %s\n", problem.c_str());
            return 1;
        }
        for (const Sentence& s : reader.sentences)
            for (const Token& t : s) {
                ++tokens_per_copy;
                words_per_copy += t.punctuation ? 0 : 1;
            }
        documents.push_back(std::move(reader.sentences));
    }
    const std::string one = work.path() + "/one";
    const std::string all = work.path() + "/all";
    for (const std::string& dir : {one, all})
        std::filesystem::create_directories(dir);
    std::size_t bytes = 0;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        std::string tei = "<TEI><text><body><p>\n";
        for (const Sentence& s : documents[d]) {
            tei += "<s>";
            for (const Token& t : s)
                tei += (t.punctuation ? "<c>" : "<w>") + quillan::xml_escape(Glib::ustring(t.form)).raw() +
                       (t.punctuation ? "</c>" : "</w>");
            tei += "</s>\n";
        }
        tei += "</p></body></text></TEI>\n";
        bytes += tei.size();
        for (int c = 0; c < copies; ++c) {
            const std::string file = "/doc" + std::to_string(d) + "_" + std::to_string(c) + ".xml";
            std::ofstream(all + file) << tei;
            if (c == 0)
                std::ofstream(one + file) << tei;
        }
    }
    const std::string lexicon = work.path() + "/lexicon.txt";
    {
        std::ofstream out(lexicon);
        for (const auto& [form, pos] : tags)
            out << lexicon_line(form, pos);
    }
    const std::string exclude = work.path() + "/exclude.txt";
    std::ofstream(exclude).flush();
    std::printf("corpus: %zu treebank files, %zu tokens (%zu words), %.1f MB of TEI per copy; %zu lexicon forms\n",
                documents.size(), tokens_per_copy, words_per_copy, bytes / 1e6, tags.size());

    // 1. The program.
    RunFigures small = run_sempravel({"-i", one, "-o", work.path() + "/one_stats", "-L", lexicon, "-x", exclude});
    RunFigures large = run_sempravel({"-i", all, "-o", work.path() + "/all_stats", "-L", lexicon, "-x", exclude});
    if (!small.ok || !large.ok) {
        std::printf("bench_tools: Sempravel failed\n");
        return 1;
    }
    const double tokens = static_cast<double>(tokens_per_copy) * copies;
    const double rate = tokens / large.seconds;
    std::printf("Sempravel, %d copies: %.0f tokens in %.2f s = %.0f tokens/s (target >= 400000: %s; "
                "wall clock on a shared machine)\n",
                copies, tokens, large.seconds, rate, verdict(rate >= 400000));
    std::printf("Sempravel peak memory: %.1f MiB for 1 copy, %.1f MiB for %d copies (target <= 64: %s; "
                "growth %.0f%%, target <= 20%%: %s)\n",
                small.peak_mib, large.peak_mib, copies, verdict(large.peak_mib <= 64),
                100.0 * (large.peak_mib / small.peak_mib - 1), verdict(large.peak_mib <= small.peak_mib * 1.2));

    // 2. The counter's own per-token work, without the XML parser.
    quillan::SempravelSaxParser::PosLexicon pos_lexicon(tags.begin(), tags.end());
    Replay counter(nullptr, &pos_lexicon);
    const Glib::ustring s_tag("s"), w_tag("w"), c_tag("c");
    std::vector<std::pair<const Glib::ustring*, Glib::ustring>> events;  // tag, text
    for (const auto& document : documents)
        for (const Sentence& s : document)
            for (const Token& t : s)
                events.emplace_back(t.punctuation ? &c_tag : &w_tag, Glib::ustring(t.form));
    const xmlpp::SaxParser::AttributeList no_attributes;
    auto replay = [&] {
        std::size_t next = 0;
        for (const auto& document : documents)
            for (const Sentence& s : document) {
                counter.on_start_element(s_tag, no_attributes);
                for (std::size_t k = 0; k < s.size(); ++k, ++next) {
                    counter.on_start_element(*events[next].first, no_attributes);
                    counter.on_characters(events[next].second);
                    counter.on_end_element(*events[next].first);
                }
                counter.on_end_element(s_tag);
            }
    };
    replay();
    const long long before = g_allocations.load();
    const auto start = Clock::now();
    replay();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double per_token = static_cast<double>(g_allocations.load() - before) / tokens_per_copy;
    std::printf("counter alone: %.0f tokens/s; heap allocations per token after the first pass: %.4f "
                "(target <= 0.001: %s)\n",
                tokens_per_copy / seconds, per_token, verdict(per_token <= 0.001));
    return 0;
}
