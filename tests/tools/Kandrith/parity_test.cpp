// Training and tagging see the same attributes: sentences of the shared
// treebank go through the training-set creator and, as plain text, through
// the engine with a model trained on the creator's file; every token carries
// the same attributes on both roads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Kandrith/CrfTrainingLdtSaxParser.h"
#include "Kandrith/Kandrith.h"
#include "crf/data_reader.h"
#include "engine/Quillan.h"
#include "kandrith_fixtures.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;
using Attributes = std::vector<std::string>;

// Every feature but the letter-sequence one, through every selector.
const char kFeatures[] =
    "capitalization,ngram,suffix,skip_ngram,word_length,number,rule_pos,lexicon_container,Preposition,symbol,"
    "attachment,ngram_multiple,skipgram_multiple,mmf_CASE,pos_multiple";
// Both lists go unchanged to the creator and to the engine, so a difference in the attributes
// can't come from different settings.
const char kSelectors[] =
    "word,lemma,lemmatizer_lemma,suffix,pos_word,lemmatizer_suffix,lemmatizer_pos_selector,rest,pos,case,"
    "grammatical_number,gender";

// One treebank token. The postag is positional: lexicon_line reads the part of speech at index 0
// and the case at index 7, so "n-s---fn-" gives NN and NOMINATIVE.
struct Word {
    std::string form;
    std::string lemma;
    std::string postag;
};

// The first sentences of a treebank file whose words are plain words or
// commas, ended by a full stop: the tokenizer cuts their text exactly where
// the treebank does, and the sentence detector ends them at the stop.
std::vector<std::vector<Word>> plain_sentences(const std::string& file, std::size_t wanted) {
    CrfTrainingLdtSaxParser reader(nullptr);
    reader.parse_file(file);
    std::vector<std::vector<Word>> sentences;
    // The loop goes on after enough sentences are found, because it also frees each sentence the
    // reader made.
    for (auto* sentence : *reader.get_entry_representations()) {
        std::vector<Word> words;
        // More than three entries means at least three tokens before the reader's end token, the
        // full stop among them.
        bool plain = sentence->size() > 3;
        // The reader's own end token ("." of "$.") closes every sentence.
        for (std::size_t i = 0; i + 1 < sentence->size(); ++i) {
            const LexicalEntry& e = *(*sentence)[i];
            const std::string form = e.get_word_form();
            // With six entries, index 5 is the reader's end token and index 4 the treebank's last
            // one: 4 + 2 == 6.
            const bool last = i + 2 == sentence->size();
            // Only unaccented Latin letters count. The empty form is excluded first, since all_of
            // is true for an empty range.
            const bool word = !form.empty() && std::all_of(form.begin(), form.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            });
            // A full stop is required in the last place and refused anywhere before it, where it
            // could end the sentence too early for the engine.
            if (!(word || form == "," || (last && form == ".")) || (last && form != "."))
                plain = false;
            words.push_back({form, e.get_lemma(), e.get_pos()});
        }
        // The words were copied as strings above, so the entries can go now: first the entries,
        // then the vector that held them.
        for (LexicalEntry* e : *sentence)
            delete e;
        delete sentence;
        if (plain && sentences.size() < wanted)
            sentences.push_back(std::move(words));
    }
    return sentences;
}

// Builds the lexicon line of one treebank word, turning its tag letters into the lexicon's names
// for part of speech and case.
std::string lexicon_line(const Word& w, int id) {
    static const std::map<char, std::string> pos = {{'n', "NN"}, {'v', "V"},   {'a', "ADJ"}, {'d', "ADV"},
                                                    {'c', "CON"}, {'r', "AP"},  {'p', "PRO"}, {'m', "NUM"},
                                                    {'i', "ITJ"}, {'e', "ITJ"}, {'u', "$,"}};
    static const std::map<char, std::string> cases = {{'n', "NOMINATIVE"}, {'g', "GENITIVE"}, {'d', "DATIVE"},
                                                      {'a', "ACCUSATIVE"}, {'v', "VOCATIVE"}, {'b', "ABLATIVE"}};
    // A letter the table lacks, such as the '-' of an unset position, gives an empty field.
    auto look = [](const std::map<char, std::string>& table, char c) {
        auto found = table.find(c);
        return found == table.end() ? std::string() : found->second;
    };
    std::string lemma = w.lemma;
    // Drops the number that tells homonyms apart, so "Gallia1" becomes "Gallia". At least one
    // character stays, even in a lemma of digits only.
    while (lemma.size() > 1 && lemma.back() >= '0' && lemma.back() <= '9')
        lemma.pop_back();
    test::LatinWord entry{w.form, lemma, look(pos, w.postag.empty() ? '-' : w.postag[0]), std::to_string(id)};
    // Index 7 exists only in tags of eight or more characters; a shorter tag leaves the case
    // empty.
    entry.case_value = w.postag.size() > 7 ? look(cases, w.postag[7]) : "";
    return test::latin_line(entry);
}

// The items of the last sequence the engine logged, one attribute list per token.
std::vector<Attributes> logged_items(const std::string& log_text) {
    const std::string mark = "crf sequence: ";
    // The log may hold the sequences of earlier sentences too, so the search runs from the end to
    // find the latest.
    const std::size_t at = log_text.rfind(mark);
    std::vector<Attributes> items;
    if (at == std::string::npos)
        return items;
    std::istringstream in(log_text.substr(at + mark.size()));
    // "WORD BEGIN" opens a token and each line starting with a tab adds an attribute to it. The
    // first line of another shape ends the sequence, so later log text is not taken in.
    for (std::string line; std::getline(in, line);) {
        if (line == "WORD BEGIN")
            items.emplace_back();
        else if (!line.empty() && line[0] == '\t' && !items.empty())
            items.back().push_back(line.substr(1));
        else
            break;
    }
    return items;
}

// The sentences become a lexicon and a CoNLL corpus, the creator turns these into a training file,
// and a model learned from that file lets the engine tag the same sentences. The creator's
// attributes are read from its file and the engine's from its log; the predicted labels play no
// part.
TEST(Parity, TrainingAndTaggingGiveEveryTokenTheSameAttributes) {
    QUILLAN_REQUIRE_CORPORA();
    const auto sentences =
        plain_sentences(test::corpora_dir() + "/ldt-2.1/phi0448.phi001.perseus-lat1.tb.xml", 4);
    ASSERT_EQ(sentences.size(), 4u);

    TempDir dir;
    // A lexicon of the sentences' words, and the sentences as CoNLL.
    std::string lexicon;
    std::string conll;
    // The word form id runs on through all sentences, so each lexicon line has its own, while the
    // token number n starts at 1 in each sentence.
    int id = 1;
    for (const auto& sentence : sentences) {
        int n = 1;
        for (const Word& w : sentence) {
            lexicon += lexicon_line(w, id++);
            // The tag stands in the fifth column; the seventh, for morphological features, holds
            // only "_".
            conll += std::to_string(n++) + "\t" + w.form + "\t" + w.lemma + "\t_\t" + w.postag + "\t_\t_\n";
        }
        conll += "\n";
    }
    dir.write("lexicon.txt", lexicon);
    dir.write("attachment.txt", "");

    KandrithParams params = test::latin_params(dir);
    params.conll_filename = dir.write("corpus.conll", conll);
    params.features = kFeatures;
    params.selectors = kSelectors;
    params.corpus_statistics_attachment_filename = dir.file("attachment.txt");
    test::run_creator(params);
    const test::ProgramResult learned =
        test::run_program("crfsuite", {"learn", "-m", dir.file("la.crf"), params.output_filename});
    ASSERT_EQ(learned.status, 0) << learned.err;

    // The creator's attributes, as the CRF library reads them back.
    std::vector<std::vector<Attributes>> trained(1);
    {
        std::istringstream in(test::read_file(params.output_filename));
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) {
                trained.emplace_back();
                continue;
            }
            std::string label;
            CRFSuite::Item item;
            crf::parse_item_line(line, label, item);
            Attributes attributes;
            // Only the attribute names are kept for the comparison, not their values.
            for (const auto& a : item)
                attributes.push_back(a.attr);
            trained.back().push_back(attributes);
        }
        // The blank line after the last sentence has opened one list too many: four sentences give
        // five lists. A file without that final blank line would lose a real sentence here and
        // fail the size check below.
        trained.pop_back();
    }
    ASSERT_EQ(trained.size(), sentences.size());

    QuillanParams engine_params;
    engine_params.language = "la";
    engine_params.lexicon_filename = params.lexicon_filename;
    engine_params.crf_model = dir.file("la.crf");
    engine_params.features = kFeatures;
    engine_params.selectors = kSelectors;
    engine_params.corpus_statistics_attachment_filename = params.corpus_statistics_attachment_filename;
    // The engine's attributes are visible here only through its log, so the log level must let the
    // sequence through. The suffix "parity" is part of the log file name built below.
    engine_params.loglevel = 700;
    engine_params.log_suffix = "parity";
    Quillan engine;
    ASSERT_TRUE(engine.init(engine_params)) << engine.get_init_error();
    const std::string log_file = std::string(std::getenv("QUILLAN_LOG_DIR")) + "/quillan_la_parity.log";

    for (std::size_t s = 0; s < sentences.size(); ++s) {
        std::string text;
        // Commas and the full stop get a blank before them as well, so each treebank token stands
        // apart in the text.
        for (const Word& w : sentences[s])
            text += (text.empty() ? "" : " ") + w.form;
        int index = -1;
        engine.tag(text, false, false, index);
        std::vector<Attributes> tagged = logged_items(test::read_file(log_file));
        // Stops here when the counts differ, because the loop below uses one index for both lists
        // and for the words.
        ASSERT_EQ(tagged.size(), trained[s].size()) << text;
        for (std::size_t i = 0; i < tagged.size(); ++i) {
            Attributes a = tagged[i];
            Attributes b = trained[s][i];
            // set_difference needs sorted ranges. Sorting also means that the order of attributes
            // is not compared, but repeats are: an attribute found twice on one side and once on
            // the other is reported.
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            Attributes only_tagging;
            Attributes only_training;
            std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_tagging));
            std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_training));
            EXPECT_TRUE(only_tagging.empty() && only_training.empty())
                << "sentence " << s << ", token " << i << " (" << sentences[s][i].form << "): only in tagging: "
                << testing::PrintToString(only_tagging) << "; only in training: " << testing::PrintToString(only_training);
        }
    }
}

}  // namespace
}  // namespace quillan
