// Speed of CRF item construction over real text: every sentence of the Latin
// treebank (ldt-2.1) through the engine's full feature list (every feature and
// selector of CrfFeatureSet), with a lexicon made from the treebank's own
// annotations, so that lookups, tries and strings meet a real vocabulary
// rather than a few warm cache lines.
//
//   bench_features [seconds per measurement, default 2] [items|recycle|training|features|all]
//
// Target: the engine's road (one feature set made at start, items handed back
// with recycle after tagging) builds at least 200,000 tokens/s, measured in
// the CPU time of the thread so that other work on a busy machine does not
// count. The comparison of fresh and recycled items is made in instruction
// counts (callgrind), which the machine's load does not move.
//
// Skipped, saying so, when the treebank is absent. The letter-sequence
// classifier's logger is made when the program starts: run it with
// QUILLAN_LOG_DIR set to a folder of your own (scripts/bench does).
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_report.h"
#include "crf/crfsuite.h"
#include "feature_names.h"
#include "features/CrfFeature.h"
#include "features/CrfFeatureSet.h"
#include "selectors/AbstractSelector.h"
#include "treebank.h"

namespace {

using namespace quillan;
using bench::at_least;

using quillan::corpus::kAllFeatures;
using quillan::corpus::kAllSelectors;

constexpr double kTargetTokensPerSecond = 200000;
// Instruction counts run under callgrind, some fifty times slower: they cover
// the first sentences up to this many tokens.
constexpr std::size_t kCountedTokens = 5000;

// A stream that drops what it is given, so that the training figure is the
// features' work and not the growth of an in-memory stream.
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Runs `one_pass` (which handles `tokens_per_pass` tokens) until `seconds` of
// the thread's CPU time have gone, after one pass to warm up; tokens per second.
template <typename F>
double tokens_per_second(double seconds, std::size_t tokens_per_pass, F&& one_pass) {
    one_pass();
    std::size_t passes = 0;
    const double start = bench::thread_cpu_seconds();
    double elapsed = 0;
    do {
        one_pass();
        ++passes;
        elapsed = bench::thread_cpu_seconds() - start;
    } while (elapsed < seconds);
    return static_cast<double>(passes * tokens_per_pass) / elapsed;
}

class Road {
public:
    Road(CrfFeatureSet& set, std::vector<std::vector<WordFormContainer*>>& sentences, std::size_t sentence_count)
        : m_set(set), m_sentences(sentences), m_count(sentence_count) {}

    // The engine's road: the items of each sentence handed back after use.
    void recycled_pass() {
        for (std::size_t s = 0; s < m_count; ++s) {
            m_set.append_items(&m_sentences[s], m_items);
            m_set.recycle(m_items);
        }
    }
    // Every sentence in new items, each string allocated afresh.
    void fresh_pass() {
        for (std::size_t s = 0; s < m_count; ++s) {
            CRFSuite::ItemSequence items;
            m_set.append_items(&m_sentences[s], items);
        }
    }

private:
    CrfFeatureSet& m_set;
    std::vector<std::vector<WordFormContainer*>>& m_sentences;
    std::size_t m_count;
    CRFSuite::ItemSequence m_items;
};

std::size_t attributes_per_pass(CrfFeatureSet& set, std::vector<std::vector<WordFormContainer*>>& sentences) {
    std::size_t attributes = 0;
    for (auto& sentence : sentences) {
        CRFSuite::ItemSequence items;
        set.append_items(&sentence, items);
        for (const CRFSuite::Item& item : items)
            attributes += item.size();
    }
    return attributes;
}

// Items with one feature alone, for each kept feature.
void measure_each_feature(CrfFeatureSet& set, std::vector<std::vector<WordFormContainer*>>& sentences,
                          std::size_t tokens, double seconds) {
    std::printf("per feature (tagging, that feature alone) [thread CPU time]:\n");
    for (CrfFeature* feature : set.features()) {
        std::size_t count = 0;
        CRFSuite::Item item;
        const double rate = tokens_per_second(seconds, tokens, [&] {
            count = 0;
            for (auto& sentence : sentences) {
                set.set_sentence(&sentence);
                for (std::size_t i = 0; i < sentence.size(); ++i) {
                    item.clear();
                    feature->create_classification_feature(item, static_cast<int>(i), &sentence);
                    count += item.size();
                }
            }
        });
        std::printf("  %-18s %-24s %8.3f us per token, %5.1f attributes per token\n", feature->get_name().c_str(),
                    feature->get_selector() ? feature->get_selector()->get_name().c_str() : "", 1e6 / rate,
                    static_cast<double>(count) / static_cast<double>(tokens));
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::InstructionCounter counter(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const std::string what = argc > 2 ? argv[2] : "all";
    const bool all = what == "all";

    const std::string dir = bench::treebank_dir();
    if (dir.empty()) {
        std::printf("bench_features: the treebank (ldt-2.1) is not in %s (QUILLAN_CORPORA_DIR); skipped\n",
                    bench::corpora_dir().c_str());
        return 0;
    }
    bench::TaggedTreebank treebank(bench::read_treebank(dir));
    CrfFeatureResources resources;
    resources.lexicon = &treebank.lexicon();
    resources.suffix_trie = treebank.suffix_trie();
    resources.attachments = &treebank.attachments();
    CrfFeatureSet set(resources);
    set.select(kAllFeatures, kAllSelectors);
    auto& sentences = treebank.sentences();
    const std::size_t tokens = treebank.token_count();

    std::size_t counted_sentences = 0;
    std::size_t counted_tokens = 0;
    while (counted_sentences < sentences.size() && counted_tokens < kCountedTokens)
        counted_tokens += sentences[counted_sentences++].size();
    Road counted(set, sentences, counted_sentences);
    if (counter.in_child())
        return counter.run_child({
            {"recycled", [&] { counted.recycled_pass(); }, [&] { counted.recycled_pass(); }},
            {"fresh", [&] { counted.fresh_pass(); }, [&] { counted.fresh_pass(); }},
        });

    bench::print_machine();
    std::printf("text: the treebank's running text, %zu sentences, %zu tokens; lexicon from its annotations: "
                "%zu readings; %zu features kept\n",
                sentences.size(), tokens, treebank.reading_count(), set.features().size());

    Road road(set, sentences, sentences.size());
    auto measure_items = [&](const char* title) {
        std::printf("%s: %.1f attributes per token\n", title,
                    static_cast<double>(attributes_per_pass(set, sentences)) / static_cast<double>(tokens));
        const double recycled = tokens_per_second(seconds, tokens, [&] { road.recycled_pass(); });
        bench::report(std::string("items handed back (the engine's road), ") + title, recycled, "tokens/s",
                      at_least(kTargetTokensPerSecond), "thread CPU time");
        if (what == "recycle")
            return;
        const double fresh = tokens_per_second(seconds, tokens, [&] { road.fresh_pass(); });
        bench::inform(std::string("new items every sentence, ") + title, fresh, "tokens/s", "thread CPU time");
    };
    // Instruction counts per token of both roads, and their ratio.
    auto count_items = [&](const char* title) {
        if (what == "recycle")
            return;
        std::optional<double> recycled = counter.count("recycled");
        std::optional<double> fresh = counter.count("fresh");
        if (!recycled || !fresh)
            return;
        const double per_token = 1.0 / static_cast<double>(counted_tokens);
        const std::string how = "instruction counts, callgrind, first " + std::to_string(counted_tokens) + " tokens";
        bench::inform(std::string("instructions per token, items handed back, ") + title, *recycled * per_token, "",
                      how);
        bench::inform(std::string("instructions per token, new items, ") + title, *fresh * per_token, "", how);
        bench::inform(std::string("new items cost, against items handed back, ") + title, *fresh / *recycled,
                      "times the instructions", how, 2);
    };

    if (all || what == "items" || what == "recycle") {
        measure_items("with lemmatizer output");
        count_items("with lemmatizer output");
    }

    if (all || what == "training") {
        NullBuffer discard;
        std::ostream os(&discard);
        auto& training = treebank.training_sentences();
        const double lines = tokens_per_second(seconds, tokens, [&] {
            for (auto& sentence : training) {
                set.set_training_sentence(&sentence);
                for (std::size_t i = 0; i < sentence.size(); ++i) {
                    os << "L";
                    set.write_training_attributes(os, static_cast<int>(i), &sentence);
                    os << '\n';
                }
            }
        });
        bench::inform("training lines", lines, "tokens/s", "thread CPU time");
    }

    if (all || what == "features") {
        // The selectors' share: every value of every selector, once per sentence.
        const double selectors = tokens_per_second(seconds / 4, tokens, [&] {
            for (auto& sentence : sentences) {
                set.set_sentence(&sentence);
                for (AbstractSelector* selector : set.all_selectors())
                    for (std::size_t i = 0; i < sentence.size(); ++i) {
                        selector->value(static_cast<int>(i));
                        selector->multiple_values(static_cast<int>(i));
                    }
            }
        });
        bench::inform("selector values", 1e6 / selectors, "us per token", "thread CPU time", 3);
        measure_each_feature(set, sentences, tokens, seconds / 10);
    }

    if (all || what == "items" || what == "recycle") {
        treebank.drop_lemmatizer_output();
        measure_items("without lemmatizer output");
    }
    return bench::finish("bench_features");
}
