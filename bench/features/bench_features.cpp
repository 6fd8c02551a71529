// Speed of CRF item construction: a 30-token Latin sentence through the
// engine's full feature list (every feature and selector of CrfFeatureSet),
// as tagging items and as training text. Prints tokens per second of the
// thread's CPU time.
//
//   bench_features [seconds per measurement, default 2] [items|recycle|training|features|all]
//
// The main figure is "items handed back (recycle)": the engine's road, one
// feature set made at start whose items are handed back after tagging.
// "recycle" measures that road alone (for profilers).
//
// The letter-sequence classifier's logger is made when the program starts:
// run it with QUILLAN_LOG_DIR set to a folder of your own.
#include <glibmm/ustring.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "features/CrfFeature.h"
#include "features/CrfFeatureSet.h"
#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_utils.h"
#include "selectors/AbstractSelector.h"
#include "util/common_utils.h"

namespace {

using namespace quillan;

struct Reading {
    const char* form;
    const char* lemma;
    const char* pos;
    const char* gram_case;
    const char* number;
    const char* gender;
};

// Caesar, De bello Gallico 1.1, with the readings a full-form lexicon gives.
const Reading kReadings[] = {
    {"Gallia", "Gallia", "NE", "NOMINATIVE", "SG", "FEMININE"},
    {"Gallia", "Gallia", "NE", "ABLATIVE", "SG", "FEMININE"},
    {"est", "sum", "V", "", "SG", ""},
    {"est", "edo", "V", "", "SG", ""},
    {"omnis", "omnis", "ADJ", "NOMINATIVE", "SG", "FEMININE"},
    {"omnis", "omnis", "ADJ", "GENITIVE", "SG", "FEMININE"},
    {"omnis", "omnis", "ADJ", "ACCUSATIVE", "PL", "MASCULINE"},
    {"divisa", "divido", "VPP", "NOMINATIVE", "SG", "FEMININE"},
    {"divisa", "divido", "VPP", "NOMINATIVE", "PL", "NEUTER"},
    {"divisa", "divido", "VPP", "ACCUSATIVE", "PL", "NEUTER"},
    {"in", "in", "AP", "", "", ""},
    {"partes", "pars", "NN", "NOMINATIVE", "PL", "FEMININE"},
    {"partes", "pars", "NN", "ACCUSATIVE", "PL", "FEMININE"},
    {"tres", "tres", "CARD", "NOMINATIVE", "PL", "FEMININE"},
    {"tres", "tres", "CARD", "ACCUSATIVE", "PL", "FEMININE"},
    {"quarum", "qui", "PRO", "GENITIVE", "PL", "FEMININE"},
    {"unam", "unus", "CARD", "ACCUSATIVE", "SG", "FEMININE"},
    {"incolunt", "incolo", "V", "", "PL", ""},
    {"Belgae", "Belgae", "NE", "NOMINATIVE", "PL", "MASCULINE"},
    {"aliam", "alius", "ADJ", "ACCUSATIVE", "SG", "FEMININE"},
    {"Aquitani", "Aquitani", "NE", "NOMINATIVE", "PL", "MASCULINE"},
    {"tertiam", "tertius", "ORD", "ACCUSATIVE", "SG", "FEMININE"},
    {"qui", "qui", "PRO", "NOMINATIVE", "SG", "MASCULINE"},
    {"qui", "qui", "PRO", "NOMINATIVE", "PL", "MASCULINE"},
    {"ipsorum", "ipse", "PRO", "GENITIVE", "PL", "MASCULINE"},
    {"ipsorum", "ipse", "PRO", "GENITIVE", "PL", "NEUTER"},
    {"lingua", "lingua", "NN", "NOMINATIVE", "SG", "FEMININE"},
    {"lingua", "lingua", "NN", "ABLATIVE", "SG", "FEMININE"},
    {"Celtae", "Celtae", "NE", "NOMINATIVE", "PL", "MASCULINE"},
    {"nostra", "noster", "PRO", "NOMINATIVE", "SG", "FEMININE"},
    {"nostra", "noster", "PRO", "ABLATIVE", "SG", "FEMININE"},
    {"nostra", "noster", "PRO", "NOMINATIVE", "PL", "NEUTER"},
    {"Galli", "Gallus", "NE", "NOMINATIVE", "PL", "MASCULINE"},
    {"Galli", "Gallus", "NE", "GENITIVE", "SG", "MASCULINE"},
    {"appellantur", "appello", "V", "", "PL", ""},
    {"hi", "hic", "PRO", "NOMINATIVE", "PL", "MASCULINE"},
    {"inter", "inter", "AP", "", "", ""},
    {"inter", "inter", "ADV", "", "", ""},
    {"se", "sui", "PRO", "ACCUSATIVE", "PL", "MASCULINE"},
    {"se", "sui", "PRO", "ABLATIVE", "PL", "MASCULINE"},
    {"differunt", "differo", "V", "", "PL", ""},
    {",", ",", "$,", "", "", ""},
    {".", ".", "$.", "", "", ""},
};

const char* const kSentence[] = {"Gallia", "est",    "omnis", "divisa",   "in",       "partes",  "tres",  ",",
                                 "quarum", "unam",   "incolunt", "Belgae", ",",       "aliam",   "Aquitani", ",",
                                 "tertiam", "qui",   "ipsorum", "lingua",  "Celtae",  ",",       "nostra", "Galli",
                                 "appellantur", ",", "hi",      "inter",   "se",      "differunt"};

class Bench {
public:
    Bench() {
        for (const Reading& r : kReadings) {
            auto entry = std::make_unique<LexicalEntry>(r.lemma, r.form, r.pos);
            entry->set_case(r.gram_case);
            entry->set_number(r.number);
            entry->set_gender(r.gender);
            add_to_lexicon(m_lexicon, r.form, entry.get());
            m_trie.store_string(revert(Glib::ustring(r.form)), 0);
            m_entries.push_back(std::move(entry));
        }
        for (const char* form : kSentence) {
            auto token = std::make_unique<LexicalEntry>(form, form, "");
            auto range = m_lexicon.equal_range(form);
            std::vector<BaseLexicalEntry*> readings;
            for (auto it = range.first; it != range.second; ++it)
                readings.push_back(it->second);
            for (BaseLexicalEntry* reading : readings)
                token->push_back_referred_lexical_entry(reading);
            // What the lemmatizer and the rules leave on a token, so that the
            // features reading them have values.
            if (!readings.empty()) {
                token->set_best_lemma(readings.front()->get_lemma());
                token->set_best_pos(readings.front()->get_pos());
                token->set_stemming_suffix(token->get_word_form().substr(token->get_word_form().size() / 2));
            }
            if (token->get_word_form() == "in")
                token->set_rule_pos("AP");
            m_training.push_back(token.get());
            m_sentence.push_back(token.get());
            m_tokens.push_back(std::move(token));
        }
        extract_suffixes_from_wordform_containers(&m_trie, &m_sentence);
        m_attachments[{"inter", "differunt"}] = 0.9;
        m_attachments[{"in", "partes"}] = 1.4;
    }
    ~Bench() { m_trie.delete_tree(nullptr); }

    CrfFeatureResources resources() {
        CrfFeatureResources r;
        r.lexicon = &m_lexicon;
        r.suffix_trie = &m_trie;
        r.attachments = &m_attachments;
        return r;
    }

    // As in an engine run without the outside lemmatizer.
    void drop_lemmatizer_output() {
        for (LexicalEntry* token : m_training) {
            token->set_best_lemma("");
            token->set_best_pos("");
            token->set_stemming_suffix("");
        }
    }

    std::vector<WordFormContainer*>* sentence() { return &m_sentence; }
    std::vector<LexicalEntry*>* training() { return &m_training; }

private:
    std::vector<std::unique_ptr<LexicalEntry>> m_entries;
    std::vector<std::unique_ptr<LexicalEntry>> m_tokens;
    std::vector<WordFormContainer*> m_sentence;
    std::vector<LexicalEntry*> m_training;
    Lexicon m_lexicon;
    LetterTrieNode m_trie;
    AttachmentMap m_attachments;
};

const char kAllFeatures[] =
    "markov,capitalization,ngram,suffix,skip_ngram,word_length,number,rule_pos,lexicon_container,"
    "Preposition,symbol,attachment,ngram_multiple,skipgram_multiple,mmf_CASE,pos_multiple";
const char kAllSelectors[] =
    "word,lemma,lemmatizer_lemma,suffix,pos_word,lemmatizer_suffix,lemmatizer_pos_selector,rest,pos,case,"
    "grammatical_number,gender";

// A stream that drops what it is given, so that the training figure is the
// features' work and not the growth of an in-memory stream.
class NullBuffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// The thread's CPU time: other work on a busy machine does not count.
double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs `one_sentence` for about `seconds` and gives tokens per second.
template <typename F>
double tokens_per_second(double seconds, std::size_t tokens_per_call, F&& one_sentence) {
    for (int i = 0; i < 50; ++i)
        one_sentence();
    std::size_t calls = 0;
    const double start = cpu_seconds();
    double elapsed = 0;
    do {
        for (int i = 0; i < 100; ++i)
            one_sentence();
        calls += 100;
        elapsed = cpu_seconds() - start;
    } while (elapsed < seconds);
    return static_cast<double>(calls * tokens_per_call) / elapsed;
}


// Items with one feature alone, for each kept feature.
void measure_each_feature(CrfFeatureSet& set, std::vector<WordFormContainer*>* sentence, double seconds) {
    const std::size_t length = sentence->size();
    std::printf("per feature (tagging, that feature alone):\n");
    for (CrfFeature* feature : set.features()) {
        const double rate = tokens_per_second(seconds, length, [&] {
            CRFSuite::ItemSequence sequence;
            sequence.reserve(length);
            set.set_sentence(sentence);
            for (std::size_t i = 0; i < length; ++i) {
                sequence.emplace_back();
                sequence.back().reserve(64);
                feature->create_classification_feature(sequence.back(), static_cast<int>(i), sentence);
            }
        });
        CRFSuite::Item item;
        std::size_t count = 0;
        set.set_sentence(sentence);
        for (std::size_t i = 0; i < length; ++i) {
            item.clear();
            feature->create_classification_feature(item, static_cast<int>(i), sentence);
            count += item.size();
        }
        std::printf("  %-18s %-24s %8.3f us per token, %5.1f attributes per token\n", feature->get_name().c_str(),
                    feature->get_selector() ? feature->get_selector()->get_name().c_str() : "", 1e6 / rate,
                    static_cast<double>(count) / static_cast<double>(length));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const std::string what = argc > 2 ? argv[2] : "all";
    const bool all = what == "all";
    Bench bench;
    CrfFeatureSet set(bench.resources());
    set.select(kAllFeatures, kAllSelectors);
    const std::size_t length = bench.sentence()->size();

    std::printf("sentence: %zu tokens, %zu features kept\n", length, set.features().size());

    auto measure_items = [&](const char* title, bool with_new_items) {
        CRFSuite::ItemSequence sample;
        set.append_items(bench.sentence(), sample);
        std::size_t attributes = 0;
        for (const CRFSuite::Item& item : sample)
            attributes += item.size();
        std::printf("%s: %.1f attributes per token\n", title,
                    static_cast<double>(attributes) / static_cast<double>(length));
        if (with_new_items) {
            const double items = tokens_per_second(seconds, length, [&] {
                CRFSuite::ItemSequence sequence;
                set.append_items(bench.sentence(), sequence);
            });
            std::printf("  new items each sentence:      %10.0f tokens/s (%.2f us per token)\n", items, 1e6 / items);
        }
        CRFSuite::ItemSequence reused;
        const double recycled = tokens_per_second(seconds, length, [&] {
            set.append_items(bench.sentence(), reused);
            set.recycle(reused);
        });
        std::printf("  items handed back (recycle):  %10.0f tokens/s (%.2f us per token)\n", recycled,
                    1e6 / recycled);
    };
    if (all || what == "items" || what == "recycle")
        measure_items("with lemmatizer output", what != "recycle");

    if (all || what == "training") {
        NullBuffer discard;
        std::ostream os(&discard);
        const double lines = tokens_per_second(seconds, length, [&] {
            set.set_training_sentence(bench.training());
            for (std::size_t i = 0; i < length; ++i) {
                os << "L";
                set.write_training_attributes(os, static_cast<int>(i), bench.training());
                os << '\n';
            }
        });
        std::printf("training lines: %10.0f tokens/s (%.2f us per token)\n", lines, 1e6 / lines);
    }

    if (all || what == "features") {
        // The selectors' share: every value of every selector, once per sentence.
        const double selectors = tokens_per_second(seconds / 4, length, [&] {
            set.set_sentence(bench.sentence());
            for (AbstractSelector* selector : set.all_selectors())
                for (std::size_t i = 0; i < length; ++i) {
                    selector->value(static_cast<int>(i));
                    selector->multiple_values(static_cast<int>(i));
                }
        });
        std::printf("selector values: %.3f us per token\n", 1e6 / selectors);
        measure_each_feature(set, bench.sentence(), seconds / 10);
    }

    if (all || what == "items" || what == "recycle") {
        bench.drop_lemmatizer_output();
        measure_items("without lemmatizer output", what != "recycle");
    }
    return 0;
}
