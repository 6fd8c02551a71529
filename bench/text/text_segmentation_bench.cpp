// Speed of the plain-text road's first two steps: tokenize and mark sentences
// over 10 MB of Latin. The text is the treebank's running text (forms joined
// with blanks, a sentence a line) repeated; without the corpora a generated
// Latin-like text stands in, and the output says so. The lexicon holds the
// text's word forms, the abbreviation trie its abbreviations, as the engine
// would have them.
//
//   bench_text_segmentation [megabytes]
//
// Target: tokenize + detect at 20 MB/s or more, memory in proportion to the
// text. The headline is what a request sees: new result vectors, whose fresh
// memory the kernel must map on first touch. Times are the thread's CPU time
// (the kernel's page-touching included, other programs' work not); the
// comparison with reused vectors is also made in instruction counts
// (callgrind), which shows how much of the gap is the kernel's.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"
#include "treebank.h"

namespace {

using quillan::bench::at_least;

constexpr double kTargetMegabytesPerSecond = 20.0;
// Instruction counts run under callgrind, some fifty times slower: they cover
// the first megabyte of the text.
constexpr std::size_t kCountedBytes = 1u << 20;

// The word list of the generated text; "cf." and "M." are its abbreviations.
const std::vector<std::string>& generated_words() {
    static const std::vector<std::string> words = {
        "Gallia", "est",  "omnis", "divisa",   "in",     "partes",     "tres",      "quarum",    "unam",
        "incolunt", "Belgae", "aliam", "Aquitani", "tertiam", "qui",     "ipsorum",   "lingua",    "Celtae",
        "nostra", "Galli", "appellantur", "hi", "omnes", "institutis", "legibus", "inter", "se",
        "differunt", "cf.", "M.", "Tullius", "-que", "XII", "1914"};
    return words;
}

// Latin-like sentences from a fixed word list, for checkouts without corpora.
std::string generated_text() {
    const std::vector<std::string>& words = generated_words();
    const char* punct[] = {".", ".", ".", "?", "!", ";"};
    std::mt19937 rng(7);
    std::string text;
    for (int s = 0; s < 2000; ++s) {
        const int n = 5 + static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i) {
            std::string w = words[rng() % words.size()];
            if (i == 0)
                w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
            text += w;
            text += (i + 1 < n && rng() % 6 == 0) ? ", " : (i + 1 < n ? " " : "");
        }
        text += punct[rng() % (sizeof punct / sizeof *punct)];
        text += (s % 7 == 6) ? "\n" : " ";
    }
    return text;
}

struct Timing {
    double tokenize = 1e30;
    double detect = 1e30;
    double total = 1e30;
    double wall = 1e30;
};

struct Segmenter {
    quillan::LetterTrieNode* abbreviations;
    const quillan::Lexicon* lexicon;

    void run(const Glib::ustring& text, std::vector<Glib::ustring>& tokens, std::vector<Glib::ustring>& marked) const {
        quillan::Tokenizer tokenizer;
        quillan::SentenceDetector detector;
        tokenizer.tokenize(text, abbreviations, tokens);
        detector.detect_sentence_boundaries(tokens, marked, *lexicon, quillan::SEPARATORS);
    }

    // One run, its times kept in `best` when they are the best so far.
    void time(const Glib::ustring& text, std::vector<Glib::ustring>& tokens, std::vector<Glib::ustring>& marked,
              Timing& best) const {
        quillan::Tokenizer tokenizer;
        quillan::SentenceDetector detector;
        const auto wall_start = std::chrono::steady_clock::now();
        const double t0 = quillan::bench::thread_cpu_seconds();
        tokenizer.tokenize(text, abbreviations, tokens);
        const double t1 = quillan::bench::thread_cpu_seconds();
        detector.detect_sentence_boundaries(tokens, marked, *lexicon, quillan::SEPARATORS);
        const double t2 = quillan::bench::thread_cpu_seconds();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        best.tokenize = std::min(best.tokenize, t1 - t0);
        best.detect = std::min(best.detect, t2 - t1);
        best.total = std::min(best.total, t2 - t0);
        best.wall = std::min(best.wall, wall);
    }
};

void print_steps(const char* title, const Timing& t, double mb, std::size_t tokens) {
    std::printf("%s, best of runs [thread CPU time]:\n", title);
    std::printf("  tokenize:           %7.3f s  %8.1f MB/s  %11.0f tokens/s\n", t.tokenize, mb / t.tokenize,
                tokens / t.tokenize);
    std::printf("  detect sentences:   %7.3f s  %8.1f MB/s  %11.0f tokens/s\n", t.detect, mb / t.detect,
                tokens / t.detect);
    std::printf("  tokenize + detect:  %7.3f s  %8.1f MB/s  %11.0f tokens/s (wall clock %.1f MB/s)\n", t.total,
                mb / t.total, tokens / t.total, mb / t.wall);
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    quillan::bench::InstructionCounter counter(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const std::string treebank = quillan::bench::treebank_dir();
    const bool from_treebank = !treebank.empty();
    const std::string base =
        from_treebank ? quillan::bench::running_text(quillan::bench::read_treebank(treebank)) : generated_text();

    // Lexicon and abbreviations from the words of the text: the treebank's
    // forms stand between blanks, and those of more than one character that
    // end in a period are its abbreviations.
    std::set<std::string> forms;
    if (from_treebank) {
        std::istringstream words(base);
        std::string w;
        while (words >> w)
            forms.insert(w);
    } else {
        forms.insert(generated_words().begin(), generated_words().end());
    }
    std::vector<std::unique_ptr<quillan::BaseLexicalEntry>> entries;
    quillan::Lexicon lexicon;
    quillan::LetterTrieNode abbreviations;
    std::size_t abbreviation_count = 0;
    for (const std::string& f : forms) {
        entries.push_back(std::make_unique<quillan::BaseLexicalEntry>(f, f, "NN"));
        quillan::add_to_lexicon(lexicon, f, entries.back().get());
        if (f.size() > 1 && f.back() == '.') {
            abbreviations.store_string(Glib::ustring(f), 0);
            ++abbreviation_count;
        }
    }
    const Segmenter segmenter{&abbreviations, &lexicon};

    const std::size_t target = static_cast<std::size_t>(megabytes * 1024 * 1024);
    std::string text;
    text.reserve(target + base.size());
    while (text.size() < target)
        text += base;
    const Glib::ustring utext(std::move(text));
    const double mb = static_cast<double>(utext.bytes()) / (1024.0 * 1024.0);

    // The counted megabyte ends at a line end, so that no word is cut.
    std::string counted_raw = utext.raw().substr(0, std::min(kCountedBytes, utext.bytes()));
    counted_raw.erase(counted_raw.rfind('\n') + 1);
    const Glib::ustring counted(counted_raw);
    std::vector<Glib::ustring> reused_tokens;
    std::vector<Glib::ustring> reused_marked;
    if (counter.in_child()) {
        const int status = counter.run_child({
            {"fresh",
             [&] {
                 std::vector<Glib::ustring> tokens;
                 std::vector<Glib::ustring> marked;
                 segmenter.run(counted, tokens, marked);
             },
             {}},
            {"reused",
             [&] {
                 reused_tokens.clear();
                 reused_marked.clear();
                 segmenter.run(counted, reused_tokens, reused_marked);
             },
             [&] { segmenter.run(counted, reused_tokens, reused_marked); }},
        });
        abbreviations.delete_tree(nullptr);
        return status;
    }

    quillan::bench::print_machine();
    const long rss_before_kb = peak_rss_kb();
    // Fresh: new result vectors every run, as a request has them. Reused: the
    // same vectors emptied and filled again, so their memory is already mapped.
    Timing fresh;
    Timing reused;
    std::size_t token_count = 0;
    std::size_t marked_count = 0;
    std::size_t sentence_count = 0;
    {
        std::vector<Glib::ustring> tokens;
        std::vector<Glib::ustring> marked;
        segmenter.run(utext, tokens, marked);  // maps the reused vectors' memory
        for (int run = 0; run < 3; ++run) {
            tokens.clear();
            marked.clear();
            segmenter.time(utext, tokens, marked, reused);
        }
        token_count = tokens.size();
        marked_count = marked.size();
        sentence_count = static_cast<std::size_t>(
            std::count_if(marked.begin(), marked.end(), [](const Glib::ustring& t) { return t.raw() == "<s>"; }));
    }
    for (int run = 0; run < 3; ++run) {
        std::vector<Glib::ustring> tokens;
        std::vector<Glib::ustring> marked;
        segmenter.time(utext, tokens, marked, fresh);
    }
    const long rss_after_kb = peak_rss_kb();

    std::printf("text: %s, %.1f MB, %zu word forms in the lexicon, %zu abbreviations\n",
                from_treebank ? "the treebank's running text (ldt-2.1) repeated"
                              : "generated Latin-like text (the treebank is absent)",
                mb, forms.size(), abbreviation_count);
    std::printf("tokens: %zu, marked stream: %zu tokens, %zu sentences\n", token_count, marked_count,
                sentence_count);
    print_steps("new result vectors (what a request sees)", fresh, mb, token_count);
    print_steps("result vectors reused", reused, mb, token_count);
    quillan::bench::report("tokenize + detect sentences, new result vectors", mb / fresh.total, "MB/s",
                           at_least(kTargetMegabytesPerSecond), "thread CPU time", 1);
    quillan::bench::inform("time with new result vectors, against reused ones", fresh.total / reused.total, "times",
                           "thread CPU time", 2);
    const std::optional<double> fresh_instructions = counter.count("fresh");
    const std::optional<double> reused_instructions = counter.count("reused");
    if (fresh_instructions && reused_instructions) {
        const std::string how = "instruction counts, callgrind, first " +
                                quillan::bench::format_number(static_cast<double>(counted.bytes())) + " bytes";
        const double bytes = static_cast<double>(counted.bytes());
        quillan::bench::inform("instructions per byte, new result vectors", *fresh_instructions / bytes, "", how, 1);
        quillan::bench::inform("instructions per byte, result vectors reused", *reused_instructions / bytes, "", how,
                               1);
        quillan::bench::inform("instructions with new result vectors, against reused ones",
                               *fresh_instructions / *reused_instructions,
                               "times (the rest of the time gap is the kernel mapping fresh pages)", how, 2);
    }
    std::printf("peak memory: %.1f MB before segmentation, %.1f MB after (%.1f bytes per text byte, "
                "two result vectors held at once)\n",
                rss_before_kb / 1024.0, rss_after_kb / 1024.0,
                (rss_after_kb - rss_before_kb) * 1024.0 / static_cast<double>(utext.bytes()));
    abbreviations.delete_tree(nullptr);
    return quillan::bench::finish("bench_text_segmentation");
}
