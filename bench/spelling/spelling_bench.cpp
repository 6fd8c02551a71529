// Speed and memory of the spelling-error dictionary search.
//
// Dictionary: the distinct word forms of the shared Latin treebank (letters
// only, lower-cased). Rules: every single-letter edit over the dictionary's
// letters: a letter typed as it is (log 0.97), replaced by another, typed in
// addition, or left out before or after a neighbour (each log 0.01 / letters).
// Inputs: 1,000 dictionary words, each with one random edit (fixed seed).
// Threshold: -12, which passes one edit of a word of up to about 100 letters
// and no two edits.
//
//   bench_spelling
#include <glibmm/ustring.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_report.h"
#include "spelling/BrillAndMooreCorrectTrieNode.h"
#include "spelling/BrillAndMooreLetterTrieNode.h"
#include "treebank.h"
#include "util/common_utils.h"

namespace {

using namespace quillan;

constexpr std::size_t kInputs = 1000;
constexpr double kThreshold = -12.0;
// An OCR'd page of 300 tokens with one in ten unknown needs 30 searches; at
// 500 a second correction takes 60 ms a page, less than tagging the page, so
// it does not set the pace of a corrected run.
constexpr double kSearchesPerSecondTarget = 500.0;
// At this rate a full-form Latin lexicon (about 1.5 million forms) stays
// within 1.5 GB, as large as the engine's other resources together; a larger
// dictionary shares more prefixes, so the rate only falls.
constexpr double kBytesPerWordTarget = 1000.0;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

std::string utf8_of(const std::u32string& letters) {
    std::string text;
    char buffer[8];
    for (char32_t c : letters)
        text.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
    return text;
}

std::u32string misspell(std::u32string typed, const std::u32string& alphabet, std::mt19937& random) {
    const std::size_t at = random() % typed.size();
    const char32_t letter = alphabet[random() % alphabet.size()];
    switch (random() % 3) {
    case 0:
        typed[at] = letter == typed[at] ? alphabet[(alphabet.find(letter) + 1) % alphabet.size()] : letter;
        break;
    case 1:
        typed.insert(typed.begin() + static_cast<std::ptrdiff_t>(at), letter);
        break;
    default:
        if (typed.size() > 1)
            typed.erase(at, 1);
        else
            typed.push_back(letter);
        break;
    }
    return typed;
}

}  // namespace

int main() {
    const std::string folder = bench::treebank_dir();
    if (folder.empty()) {
        std::printf("bench_spelling: skipped, the treebank (ldt-2.1 in %s) is absent\n", bench::corpora_dir().c_str());
        return 0;
    }
    std::set<std::string> form_set;
    for (const bench::TreebankSentence& sentence : bench::read_treebank(folder)) {
        for (const bench::TreebankWord& word : sentence) {
            const Glib::ustring form = Glib::ustring(word.form).lowercase();
            bool letters = !form.empty() && form.validate();
            for (auto it = form.begin(); letters && it != form.end(); ++it)
                letters = g_unichar_isalpha(*it);
            if (letters)
                form_set.insert(form.raw());
        }
    }
    const std::vector<std::string> forms(form_set.begin(), form_set.end());
    std::vector<std::u32string> words;
    std::set<char32_t> letters;
    for (const std::string& form : forms) {
        std::u32string decoded;
        decode_code_points(form, decoded);
        letters.insert(decoded.begin(), decoded.end());
        words.push_back(decoded);
    }
    const std::u32string alphabet(letters.begin(), letters.end());
    const auto letter_text = [](char32_t c) { return Glib::ustring(1, static_cast<gunichar>(c)); };
    std::printf("spelling search: %zu word forms of %s, %zu letters, threshold %.0f\n", forms.size(), folder.c_str(),
                alphabet.size(), kThreshold);
    bench::print_machine();

    const std::size_t heap_before_dictionary = heap_in_use();
    auto dictionary = std::make_unique<BrillAndMooreLetterTrieNode>(0);
    for (const std::string& form : forms)
        dictionary->store_string(form, 0);
    const std::size_t dictionary_bytes = heap_in_use() - heap_before_dictionary;

    const std::size_t heap_before_rules = heap_in_use();
    auto rules = std::make_unique<BrillAndMooreCorrectTrieNode>(0);
    const double identity = std::log(0.97);
    const double edit = std::log(0.01 / static_cast<double>(alphabet.size()));
    std::size_t rule_count = 0;
    const auto add = [&](const Glib::ustring& correct, const Glib::ustring& wrong, double logprob) {
        rules->store_string_correct(revert(correct), 0, revert(wrong), logprob);
        ++rule_count;
    };
    for (char32_t a : alphabet) {
        add(letter_text(a), letter_text(a), identity);
        add("", letter_text(a), edit);
        for (char32_t b : alphabet) {
            if (a != b)
                add(letter_text(a), letter_text(b), edit);
            add(letter_text(a) + letter_text(b), letter_text(b), edit);
            add(letter_text(a) + letter_text(b), letter_text(a), edit);
        }
    }
    const std::size_t rule_bytes = heap_in_use() - heap_before_rules;

    std::mt19937 random(2024);
    std::vector<Glib::ustring> inputs;
    std::vector<std::string> meant;
    for (std::size_t i = 0; i < kInputs; ++i) {
        const std::size_t pick = random() % words.size();
        inputs.emplace_back(utf8_of(misspell(words[pick], alphabet, random)));
        meant.push_back(forms[pick]);
    }

    std::size_t found_meant = 0;
    std::size_t reported = 0;
    const double start = bench::thread_cpu_seconds();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        FuzzyMatchSet results;
        dictionary->lookup_string_fuzzy_brill_moore(inputs[i], 0, kThreshold, rules.get(), results);
        reported += results.size();
        for (const FuzzyMatch* match : results)
            found_meant += match->second.raw() == meant[i] ? 1 : 0;
        LetterTrieNode::delete_mem(&results);
    }
    const double seconds = bench::thread_cpu_seconds() - start;
    const std::size_t heap_after_search = heap_in_use() - heap_before_dictionary;

    bench::report("searches", static_cast<double>(inputs.size()) / seconds, "searches/s",
                  bench::at_least(kSearchesPerSecondTarget), "thread CPU time, 1,000 misspelt inputs");
    bench::report("trie memory per word form", static_cast<double>(dictionary_bytes + rule_bytes) / forms.size(),
                  "bytes", bench::at_most(kBytesPerWordTarget), "heap in use, dictionary and rule tries");
    bench::inform("dictionary trie", dictionary_bytes / 1e6, "MB", "heap in use", 1);
    bench::inform("rule tries", rule_bytes / 1e6, "MB", "heap in use, " + std::to_string(rule_count) + " rules", 2);
    bench::inform("heap after the searches", heap_after_search / 1e6, "MB",
                  "with the score rows the visited nodes keep", 1);
    bench::inform("inputs whose meant word is among the results", static_cast<double>(found_meant), "",
                  "of 1,000; " + bench::format_number(static_cast<double>(reported) / inputs.size(), 1) +
                      " words reported per input");

    rules->delete_tree(nullptr);
    dictionary->delete_tree(nullptr);
    return bench::finish("bench_spelling");
}
