// The co-occurrence program Sempravel over the shared Latin treebank rendered
// as TEI.
//
//   bench_tools [copies]        (default 10)
//
// Writes every treebank file as a TEI file (sentences of "w" and "c" tokens)
// `copies` times into a private temporary folder, with a Latin lexicon that
// gives every treebank form its part of speech (noun NN, verb V, adjective
// ADJ, adverb ADV, adposition AP, other classes other tags). Then:
//   1. runs the Sempravel program on one copy and on all copies, and reports
//      the program's CPU time (user and system, from wait4: other programs on
//      a busy machine do not inflate it) as tokens per second, and its peak
//      resident memory;
//   2. replays the token events of the corpus through the counter in-process,
//      once to meet every form and pair and once measured, counting the heap
//      allocations (operator new) of the second pass per token.
//
// Targets, for an offline tool that a scholar runs over a whole corpus:
// >= 400,000 tokens/s, so that a ten-million-token corpus takes under half a
// minute; peak memory <= 64 MB here and growing by at most 20% from one copy
// to ten, since what the program keeps is the vocabulary and the distinct
// pairs, not the text; no heap allocation per token once a form and its pairs
// have been seen (<= 0.001 per token).

#include <algorithm>
#include <atomic>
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
#include "bench_report.h"
#include "treebank.h"
#include "util/common_utils.h"
#include "util/process.h"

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

namespace bench = quillan::bench;

bool is_punctuation(const bench::TreebankWord& word) { return !word.postag.empty() && word.postag[0] == 'u'; }

std::string part_of_speech(const bench::TreebankWord& word) {
    static const std::map<char, std::string> kTags = {{'n', "NN"},  {'v', "V"},   {'a', "ADJ"}, {'d', "ADV"},
                                                      {'r', "AP"},  {'c', "CON"}, {'p', "PRO"}, {'m', "NUM"},
                                                      {'i', "ITJ"}, {'e', "ITJ"}, {'u', "PUNC"}};
    auto tag = kTags.find(word.postag.empty() ? '-' : word.postag[0]);
    return tag == kTags.end() ? "X" : tag->second;
}

std::string lexicon_line(const std::string& form, const std::string& pos) {
    std::string fields[22];
    fields[4] = form;
    fields[8] = form;
    fields[17] = pos;
    return quillan::convert_list_to_string(std::begin(fields), std::end(fields), "\t#") + "\n";
}

struct RunFigures {
    bool ok = false;
    double cpu_seconds = 0;
    double peak_mb = 0;
};

RunFigures run_sempravel(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {QUILLAN_SEMPRAVEL_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    const bench::MeasuredRun run = bench::run_measured(argv);
    RunFigures figures;
    figures.cpu_seconds = run.cpu_seconds;
    figures.peak_mb = static_cast<double>(run.max_rss_kib) * 1024.0 / 1e6;
    figures.ok = run.status == 0;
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
    const std::string treebank = bench::treebank_dir();
    if (treebank.empty()) {
        std::printf("bench_tools: the treebank (QUILLAN_CORPORA_DIR/ldt-2.1) is absent; skipped\n");
        return 0;
    }
    const std::vector<bench::TreebankSentence> sentences = bench::read_treebank(treebank);
    quillan::PrivateTempDir work;
    if (!work.valid())
        return 1;

    // The treebank as TEI files of about 400 sentences, and a lexicon.
    std::map<std::string, std::string> tags;
    std::vector<std::string> documents;
    std::size_t tokens_per_copy = 0, bytes_per_copy = 0;
    std::string tei;
    for (std::size_t k = 0; k < sentences.size(); ++k) {
        if (tei.empty())
            tei = "<TEI><text><body><p>\n";
        tei += "<s>";
        for (const bench::TreebankWord& word : sentences[k]) {
            const bool punctuation = is_punctuation(word);
            tei += (punctuation ? "<c>" : "<w>") + quillan::xml_escape(Glib::ustring(word.form)).raw() +
                   (punctuation ? "</c>" : "</w>");
            tags.emplace(word.form, part_of_speech(word));
            ++tokens_per_copy;
        }
        tei += "</s>\n";
        if ((k + 1) % 400 == 0 || k + 1 == sentences.size()) {
            tei += "</p></body></text></TEI>\n";
            bytes_per_copy += tei.size();
            documents.push_back(std::move(tei));
            tei.clear();
        }
    }
    const std::string one = work.path() + "/one";
    const std::string all = work.path() + "/all";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(all);
    for (std::size_t d = 0; d < documents.size(); ++d)
        for (int c = 0; c < copies; ++c) {
            const std::string file = "/doc" + std::to_string(d) + "_" + std::to_string(c) + ".xml";
            std::ofstream(all + file) << documents[d];
            if (c == 0)
                std::ofstream(one + file) << documents[d];
        }
    const std::string lexicon = work.path() + "/lexicon.txt";
    {
        std::ofstream out(lexicon);
        for (const auto& [form, pos] : tags)
            out << lexicon_line(form, pos);
    }
    const std::string exclude = work.path() + "/exclude.txt";
    std::ofstream(exclude).flush();

    bench::print_machine();
    bench::inform("corpus, one copy", static_cast<double>(tokens_per_copy), "tokens",
                  bench::format_number(static_cast<double>(bytes_per_copy) / 1e6, 1) + " MB of TEI in " +
                      std::to_string(documents.size()) + " files, " + std::to_string(tags.size()) + " lexicon forms");

    // 1. The program.
    const RunFigures small = run_sempravel({"-i", one, "-o", work.path() + "/one_stats", "-L", lexicon, "-x", exclude});
    const RunFigures large = run_sempravel({"-i", all, "-o", work.path() + "/all_stats", "-L", lexicon, "-x", exclude});
    if (!small.ok || !large.ok) {
        std::printf("bench_tools: Sempravel failed\n");
        return 1;
    }
    const double tokens = static_cast<double>(tokens_per_copy) * copies;
    bench::report("Sempravel speed, " + std::to_string(copies) + " copies", tokens / large.cpu_seconds, "tokens/s",
                  bench::at_least(400000), "CPU time of the program");
    bench::report("Sempravel peak memory, " + std::to_string(copies) + " copies", large.peak_mb, "MB",
                  bench::at_most(64), "maximum resident set", 1);
    bench::report("peak memory growth from 1 copy to " + std::to_string(copies), 100.0 * (large.peak_mb / small.peak_mb - 1),
                  "%", bench::at_most(20), "maximum resident set", 1);

    // 2. The counter's own per-token work, without the XML parser.
    quillan::SempravelSaxParser::PosLexicon pos_lexicon(tags.begin(), tags.end());
    Replay counter(nullptr, &pos_lexicon);
    const Glib::ustring s_tag("s"), w_tag("w"), c_tag("c");
    std::vector<std::pair<const Glib::ustring*, Glib::ustring>> events;  // element, text
    for (const bench::TreebankSentence& sentence : sentences)
        for (const bench::TreebankWord& word : sentence)
            events.emplace_back(is_punctuation(word) ? &c_tag : &w_tag, Glib::ustring(word.form));
    const xmlpp::SaxParser::AttributeList no_attributes;
    auto replay = [&] {
        std::size_t next = 0;
        for (const bench::TreebankSentence& sentence : sentences) {
            counter.on_start_element(s_tag, no_attributes);
            for (std::size_t k = 0; k < sentence.size(); ++k, ++next) {
                counter.on_start_element(*events[next].first, no_attributes);
                counter.on_characters(events[next].second);
                counter.on_end_element(*events[next].first);
            }
            counter.on_end_element(s_tag);
        }
    };
    replay();
    const long long before = g_allocations.load();
    const double start = bench::thread_cpu_seconds();
    replay();
    const double seconds = bench::thread_cpu_seconds() - start;
    const double per_token = static_cast<double>(g_allocations.load() - before) / tokens_per_copy;
    bench::inform("counter alone", tokens_per_copy / seconds, "tokens/s", "thread CPU time");
    bench::report("counter heap allocations after the first pass", per_token, "per token", bench::at_most(0.001),
                  "operator new calls", 4);
    return bench::finish("bench_tools");
}
