// Speed of the letter trie as the engine uses it: a trie of 100,000 reversed
// word forms, exact lookups and weighted edit-distance searches (budget 1.0,
// the engine's, and 2.0) with the engine's weight table ("ce" 0.2).
//
//   bench_trie [word-list]
//
// Words come from the given list (one per line), else from the WordNet index
// files when installed, topped up with generated Latin-like words; queries are
// stored words with one or two random edits, and unknown words.
//
// No user-facing target was set for the trie; its figures are held to floors,
// half of what was measured when the floors were set (1.26 million exact
// lookups/s, 25,000 searches/s at budget 1.0, 1,430 at budget 2.0), so that a
// change that halves a speed shows as "misses". Times are the thread's CPU time.
#include "bench_report.h"
#include "lexicon/LetterTrieNode.h"
#include "util/common_utils.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kWords = 100000;

void add_words_from(const std::string& filename, bool wordnet_index, std::set<std::string>& words) {
    std::ifstream in(filename);
    std::string line;
    while (words.size() < kWords && std::getline(in, line)) {
        std::string word = wordnet_index ? line.substr(0, line.find(' ')) : line;
        if (wordnet_index && (line.empty() || line[0] == ' '))
            continue;  // licence lines
        bool plain = !word.empty() && word.size() <= 20;
        for (char c : word)
            plain = plain && c >= 'a' && c <= 'z';
        if (plain)
            words.insert(word);
    }
}

std::string generated_word(std::mt19937& rng) {
    static const char* const syllables[] = {"a",  "re", "mi", "to", "ca", "ne", "lu", "vi", "in", "ter", "pro", "con",
                                            "us", "um", "is", "ae", "or", "an", "es", "it", "ur", "ibus", "orum"};
    const std::size_t n = sizeof(syllables) / sizeof(syllables[0]);
    std::string word;
    std::size_t parts = 2 + rng() % 4;
    for (std::size_t k = 0; k < parts; ++k)
        word += syllables[rng() % n];
    return word;
}

std::string mutate(std::string word, std::mt19937& rng, int edits) {
    const std::string letters = "abcdefghilmnopqrstuvx";
    for (int e = 0; e < edits && word.size() > 2; ++e) {
        std::size_t at = rng() % word.size();
        switch (rng() % 4) {
            case 0:
                word[at] = letters[rng() % letters.size()];
                break;
            case 1:
                word.erase(at, 1);
                break;
            case 2:
                word.insert(at, 1, letters[rng() % letters.size()]);
                break;
            default:
                if (at + 1 < word.size())
                    std::swap(word[at], word[at + 1]);
        }
    }
    return word;
}

double seconds_since(double start) { return quillan::bench::thread_cpu_seconds() - start; }

}  // namespace

int main(int argc, char** argv) {
    using quillan::LetterTrieNode;
    std::mt19937 rng(42);
    std::set<std::string> word_set;
    if (argc > 1) {
        add_words_from(argv[1], false, word_set);
    } else {
        for (const char* pos : {"noun", "verb", "adj", "adv"})
            add_words_from(std::string("/usr/share/wordnet/index.") + pos, true, word_set);
    }
    const std::size_t from_list = word_set.size();
    while (word_set.size() < kWords)
        word_set.insert(generated_word(rng));
    std::vector<std::string> words(word_set.begin(), word_set.end());
    std::printf("trie: %zu words (%zu from a word list, %zu generated), stored reversed\n", words.size(), from_list,
                words.size() - from_list);

    LetterTrieNode root;
    quillan::bench::print_machine();
    double start = quillan::bench::thread_cpu_seconds();
    for (const std::string& w : words)
        root.store_string(quillan::revert(Glib::ustring(w)), 0);
    quillan::bench::inform("build", static_cast<double>(words.size()) / seconds_since(start), "words/s",
                           "thread CPU time");

    std::map<Glib::ustring, double> weights{{"ce", 0.2}};
    LetterTrieNode::set_weight_table(&weights);

    // Queries: half stored words, half with one or two edits (mostly unknown).
    std::vector<Glib::ustring> queries;
    for (std::size_t k = 0; k < 20000; ++k) {
        const std::string& w = words[rng() % words.size()];
        queries.push_back(quillan::revert(Glib::ustring(k % 2 == 0 ? w : mutate(w, rng, 1 + static_cast<int>(k % 3 == 0)))));
    }

    std::size_t hits = 0;
    const int rounds = 20;
    start = quillan::bench::thread_cpu_seconds();
    for (int r = 0; r < rounds; ++r)
        for (const Glib::ustring& q : queries)
            hits += root.lookup_string(q, 0) ? 1 : 0;
    double elapsed = seconds_since(start);
    std::printf("exact lookup: %zu lookups, %.1f%% found\n", rounds * queries.size(),
                100.0 * hits / (rounds * queries.size()));
    quillan::bench::report("exact lookup", rounds * queries.size() / elapsed, "lookups/s",
                           quillan::bench::at_least(630000), "thread CPU time, floor");

    for (double budget : {1.0, 2.0}) {
        const std::size_t n = budget < 1.5 ? 20000 : 2000;
        std::size_t found = 0, with_match = 0;
        start = quillan::bench::thread_cpu_seconds();
        for (std::size_t k = 0; k < n; ++k) {
            quillan::FuzzyMatchSet results;
            if (root.lookup_string_fuzzy(queries[k % queries.size()], 0, budget, results, 0, 1.0) != -1)
                ++with_match;
            found += results.size();
            LetterTrieNode::delete_mem(&results);
        }
        elapsed = seconds_since(start);
        std::printf("fuzzy search, budget %.1f: %zu searches, %.1f%% with a match, %.1f words per search\n", budget, n,
                    100.0 * with_match / n, static_cast<double>(found) / n);
        quillan::bench::report(budget < 1.5 ? "fuzzy search, budget 1.0" : "fuzzy search, budget 2.0", n / elapsed,
                               "searches/s", quillan::bench::at_least(budget < 1.5 ? 12500 : 700),
                               "thread CPU time, floor");
    }

    LetterTrieNode::set_weight_table(nullptr);
    root.delete_tree(&root);
    return quillan::bench::finish("bench_trie");
}
