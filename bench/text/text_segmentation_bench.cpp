// Speed of the plain-text road's first two steps: tokenize and mark sentences
// over 10 MB of Latin. The text is the treebank's running text (forms joined
// with blanks) repeated; without the corpora a generated Latin-like text
// stands in. The lexicon holds the text's word forms, the abbreviation trie
// its abbreviations, as the engine would have them.
//
//   bench_text_segmentation [megabytes]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"

namespace {

// The tokenizer's logger opens its file while the program starts. Unless the
// caller chose a log folder, use a private one, so that a benchmark run never
// writes to the system log folder.
struct PrivateLogDir {
    PrivateLogDir() {
        const char* set = std::getenv("QUILLAN_LOG_DIR");
        if (set && *set)
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillan-bench-logs-XXXXXX";
        if (mkdtemp(dir.data()))
            setenv("QUILLAN_LOG_DIR", dir.c_str(), 1);
    }
};
__attribute__((init_priority(101))) PrivateLogDir private_log_dir;

std::string decode_entities(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            static const std::pair<const char*, char> refs[] = {
                {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
            bool done = false;
            for (const auto& r : refs)
                if (s.compare(i, std::char_traits<char>::length(r.first), r.first) == 0) {
                    out += r.second;
                    i += std::char_traits<char>::length(r.first) - 1;
                    done = true;
                    break;
                }
            if (done)
                continue;
        }
        out += s[i];
    }
    return out;
}

// The treebank's forms, sentence by sentence, one sentence a line.
std::string treebank_text() {
    const std::string dir = std::string(QUILLAN_CORPORA_DIR) + "/ldt-2.1";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return "";
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".xml")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const std::string& f : files) {
        std::ifstream in(f);
        std::string line;
        bool first_word = true;
        while (std::getline(in, line)) {
            if (line.find("<sentence") != std::string::npos) {
                if (!first_word)
                    text += "\n";
                first_word = true;
            }
            const std::size_t w = line.find("<word ");
            if (w == std::string::npos)
                continue;
            const std::size_t a = line.find(" form=\"", w);
            if (a == std::string::npos)
                continue;
            const std::size_t b = line.find('"', a + 7);
            const std::string form = decode_entities(line.substr(a + 7, b - a - 7));
            if (form.empty() || form.front() == '[')
                continue;  // elided words the annotators restored
            if (!first_word)
                text += " ";
            text += form;
            first_word = false;
        }
        text += "\n";
    }
    return text;
}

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
};

void time_segmentation(const Glib::ustring& text, quillan::LetterTrieNode& abbreviations,
                       const quillan::Lexicon& lexicon, std::vector<Glib::ustring>& tokens,
                       std::vector<Glib::ustring>& marked, Timing& best) {
    using clock = std::chrono::steady_clock;
    quillan::Tokenizer tokenizer;
    quillan::SentenceDetector detector;
    const auto t0 = clock::now();
    tokenizer.tokenize(text, &abbreviations, tokens);
    const auto t1 = clock::now();
    detector.detect_sentence_boundaries(tokens, marked, lexicon, quillan::SEPARATORS);
    const auto t2 = clock::now();
    best.tokenize = std::min(best.tokenize, std::chrono::duration<double>(t1 - t0).count());
    best.detect = std::min(best.detect, std::chrono::duration<double>(t2 - t1).count());
    best.total = std::min(best.total, std::chrono::duration<double>(t2 - t0).count());
}

void report(const char* title, const Timing& t, double mb, std::size_t tokens) {
    std::printf("%s, best of runs:\n", title);
    std::printf("  tokenize:           %7.3f s  %8.1f MB/s  %11.0f tokens/s\n", t.tokenize, mb / t.tokenize,
                tokens / t.tokenize);
    std::printf("  detect sentences:   %7.3f s  %8.1f MB/s  %11.0f tokens/s\n", t.detect, mb / t.detect,
                tokens / t.detect);
    std::printf("  tokenize + detect:  %7.3f s  %8.1f MB/s  %11.0f tokens/s\n", t.total, mb / t.total,
                tokens / t.total);
}

// Seconds to write once to `bytes` of newly allocated memory.
double first_touch_seconds(std::size_t bytes) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<char[]> block(new char[bytes]);
    volatile char* p = block.get();
    for (std::size_t i = 0; i < bytes; i += 4096)
        p[i] = 1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    std::string base = treebank_text();
    const bool from_treebank = !base.empty();
    if (!from_treebank)
        base = generated_text();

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

    const std::size_t target = static_cast<std::size_t>(megabytes * 1024 * 1024);
    std::string text;
    text.reserve(target + base.size());
    while (text.size() < target)
        text += base;
    const Glib::ustring utext(std::move(text));
    const double mb = static_cast<double>(utext.bytes()) / (1024.0 * 1024.0);
    const long rss_before_kb = peak_rss_kb();

    // Cold: new result vectors every run, as a request has them. Warm: the
    // same vectors emptied and reused, so their memory is already mapped.
    // The difference is the cost of first touching fresh memory, which on
    // virtual machines can dwarf the work itself; the calibration line shows
    // that cost for this machine.
    const double touch_ms_per_100mb = first_touch_seconds(100u << 20) * 1000.0;
    Timing cold;
    Timing warm;
    std::size_t token_count = 0;
    std::size_t marked_count = 0;
    std::size_t sentence_count = 0;
    {
        std::vector<Glib::ustring> tokens;
        std::vector<Glib::ustring> marked;
        for (int run = 0; run < 4; ++run) {
            std::vector<Glib::ustring> fresh_tokens;
            std::vector<Glib::ustring> fresh_marked;
            const bool reuse = run > 0;  // run 0 maps the reused vectors' memory
            std::vector<Glib::ustring>& t = reuse ? tokens : fresh_tokens;
            std::vector<Glib::ustring>& m = reuse ? marked : fresh_marked;
            if (run == 0) {
                time_segmentation(utext, abbreviations, lexicon, t, m, cold);
                tokens.swap(t);
                marked.swap(m);
            } else {
                tokens.clear();
                marked.clear();
                time_segmentation(utext, abbreviations, lexicon, tokens, marked, warm);
            }
        }
        for (int run = 0; run < 2; ++run) {
            std::vector<Glib::ustring> t;
            std::vector<Glib::ustring> m;
            time_segmentation(utext, abbreviations, lexicon, t, m, cold);
        }
        token_count = tokens.size();
        marked_count = marked.size();
        sentence_count = static_cast<std::size_t>(
            std::count_if(marked.begin(), marked.end(), [](const Glib::ustring& t) { return t.raw() == "<s>"; }));
    }
    const long rss_after_kb = peak_rss_kb();
    abbreviations.delete_tree(nullptr);

    std::printf("text: %s, %.1f MB, %zu word forms in the lexicon, %zu abbreviations\n",
                from_treebank ? "treebank running text (ldt-2.1) repeated" : "generated Latin-like text", mb,
                forms.size(), abbreviation_count);
    std::printf("tokens: %zu, marked stream: %zu tokens, %zu sentences\n", token_count, marked_count,
                sentence_count);
    std::printf("this machine: first touch of fresh memory costs %.0f ms per 100 MB\n", touch_ms_per_100mb);
    report("cold (new result vectors)", cold, mb, token_count);
    report("warm (result vectors reused)", warm, mb, token_count);
    std::printf("peak memory: %.1f MB before segmentation, %.1f MB after (%.1f bytes per text byte, "
                "two result vectors held at once)\n",
                rss_before_kb / 1024.0, rss_after_kb / 1024.0,
                (rss_after_kb - rss_before_kb) * 1024.0 / static_cast<double>(utext.bytes()));
    return 0;
}
