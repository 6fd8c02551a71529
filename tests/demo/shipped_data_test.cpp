// The Latin resources shipped in data/demo load as the engine, the
// training-set creator and the demo read them: a broken line, a tag the
// hierarchy does not know or a file the configuration names but the folder
// lacks would only show up when `make demo` runs on a user's machine.
#include <gtest/gtest.h>
#include <libconfig.h++>
#include <libxml++/libxml++.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/PosTree.h"
#include "letterseq/Morvanel.h"
#include "letterseq/model_index.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_loader.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

std::string demo_dir() { return test::source_dir() + "/data/demo"; }
std::string demo_file(const std::string& name) { return demo_dir() + "/" + name; }

// The tags of the shipped lexicon and training corpus.
const std::set<std::string> kDemoTags = {"NN", "V", "ADJ", "ADV", "CON", "AP", "PRO",
                                         "NUM", "ITJ", "FM", "$.", "$,", "$("};

// An entry's morphology as the engine's CoNLL feature column writes it.
std::string feature_column(const LexicalEntry& entry) {
    std::string column;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"gender", entry.get_gender()}, {"case", entry.get_case()}, {"number", entry.get_number()},
             {"person", entry.get_person()}, {"degree", entry.get_comparison_degree()}, {"mood", entry.get_mood()},
             {"voice", entry.get_voice()}, {"tense", entry.get_tense()}})
        if (!value.empty())
            column += (column.empty() ? "" : "|") + name + "=" + value;
    return column;
}

class DemoData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lexicon = new Lexicon;
        testing::internal::CaptureStderr();
        load = load_lexicon(demo_file("la_lexicon.txt"), LexiconFormat::latin_tagger, *lexicon);
        load_messages = new std::string(testing::internal::GetCapturedStderr());
    }
    static void TearDownTestSuite() {
        delete_lexicon_entries(*lexicon);
        delete lexicon;
        delete load_messages;
    }

    // The Latin entries filed under `form` with this lemma and part of speech.
    static std::vector<const LexicalEntry*> readings(const std::string& form, const std::string& lemma,
                                                      const std::string& pos) {
        std::vector<const LexicalEntry*> found;
        auto range = lexicon->equal_range(form);
        for (auto it = range.first; it != range.second; ++it) {
            const auto* entry = dynamic_cast<const LexicalEntry*>(it->second);
            if (entry != nullptr && entry->get_lemma() == lemma && entry->get_pos() == pos)
                found.push_back(entry);
        }
        return found;
    }

    static Lexicon* lexicon;
    static LexiconLoadResult load;
    static std::string* load_messages;
};

Lexicon* DemoData::lexicon = nullptr;
LexiconLoadResult DemoData::load;
std::string* DemoData::load_messages = nullptr;

TEST_F(DemoData, LexiconLoadsWithTheEngineReaderWithoutAWarning) {
    EXPECT_TRUE(load.opened);
    EXPECT_EQ(*load_messages, "");
    EXPECT_EQ(load.skipped, 0u);
    EXPECT_EQ(load.entries, load.lines) << "every line is one entry; no blank lines";
    EXPECT_GT(load.entries, 15000u);

    std::set<std::string> unknown_tags;
    for (auto it = lexicon->begin(); it != lexicon->end(); ++it) {
        if (kDemoTags.count(it->second->get_pos()) == 0)
            unknown_tags.insert(it->second->get_pos());
        EXPECT_FALSE(it->second->get_lemma().empty()) << it->first;
    }
    EXPECT_TRUE(unknown_tags.empty()) << *unknown_tags.begin();
}

TEST_F(DemoData, LexiconReadingsCarryLemmaTagAndMorphology) {
    struct Case {
        std::string form, lemma, pos, mood, tense, person, number, gender, grammatical_case;
    };
    const Case cases[] = {
        // Homograph numbers are gone from lemmas; persons read back normalised.
        {"esset", "sum", "V", "SUBJUNCTIVE", "IMPERFECT", "PERSON_3", "SINGULAR", "", ""},
        {"Caesar", "Caesar", "NN", "", "", "", "SINGULAR", "MASCULINE", "NOMINATIVE"},
        // Enclitics are written without their hyphen.
        {"que", "que", "CON", "", "", "", "", "", ""},
        {"in", "in", "AP", "", "", "", "", "", ""},
        {",", ",", "$,", "", "", "", "", "", ""},
        {".", ".", "$.", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        bool matched = false;
        for (const LexicalEntry* entry : readings(c.form, c.lemma, c.pos))
            matched = matched || (entry->get_mood() == c.mood && entry->get_tense() == c.tense &&
                                  entry->get_person() == c.person && entry->get_number() == c.number &&
                                  entry->get_gender() == c.gender && entry->get_case() == c.grammatical_case);
        EXPECT_TRUE(matched);
    }
    EXPECT_TRUE(readings("-que", "que", "CON").empty());
    EXPECT_TRUE(readings("esset", "sum1", "V").empty());
}

// One analysis (form, part of speech, morphology) has one lemma: where the
// treebank's annotators disagreed, the most frequent lemma was kept, and
// several only when they were equally frequent.
TEST_F(DemoData, AnAnalysisHasOneLemmaUnlessTheTreebankIsSplitEvenly) {
    std::map<std::string, std::map<std::string, std::string>> lemmas;  // analysis -> lemma -> frequency
    for (auto it = lexicon->begin(); it != lexicon->end(); ++it) {
        const auto* e = dynamic_cast<const LexicalEntry*>(it->second);
        ASSERT_NE(e, nullptr);
        const std::string analysis = e->get_word_form() + "|" + e->get_pos() + "|" + e->get_case() + "|" +
                                     e->get_comparison_degree() + "|" + e->get_gender() + "|" + e->get_mood() + "|" +
                                     e->get_number() + "|" + e->get_person() + "|" + e->get_tense() + "|" +
                                     e->get_voice();
        lemmas[analysis][e->get_lemma()] = e->get_corpus_frequency();
    }
    std::size_t uneven = 0;
    for (const auto& [analysis, by_lemma] : lemmas) {
        std::set<std::string> frequencies;
        for (const auto& [lemma, frequency] : by_lemma)
            frequencies.insert(frequency);
        if (frequencies.size() > 1 && ++uneven <= 3)
            ADD_FAILURE() << analysis << " has " << by_lemma.size() << " lemmas of different frequency";
    }
    EXPECT_EQ(uneven, 0u);
    EXPECT_GT(lemmas.size(), 15000u);
    EXPECT_EQ(readings("quam", "qui", "ADV").size(), 0u) << "the adverb quam is lemmatized quam";
    EXPECT_EQ(readings("quam", "quam", "ADV").size(), 1u);
}

// Frequent Latin words that no treebank work writes come from the
// morphological analyser's readings of the word list (source field WORDS,
// corpus frequency 0); of a form both know, the treebank's readings come
// first.
TEST_F(DemoData, LexiconKnowsFrequentFormsTheTreebankLacks) {
    struct Case {
        std::string form, lemma, pos, grammatical_case, number;
    };
    const Case cases[] = {
        {"utique", "utique", "ADV", "", ""},
        {"etsi", "etsi", "CON", "", ""},
        {"nullam", "nullus", "ADJ", "ACCUSATIVE", "SINGULAR"},
        {"patri", "pater", "NN", "DATIVE", "SINGULAR"},
        {"verborum", "verbum", "NN", "GENITIVE", "PLURAL"},
        {"matrem", "mater", "NN", "ACCUSATIVE", "SINGULAR"},
        {"agmine", "agmen", "NN", "ABLATIVE", "SINGULAR"},
        {"possumus", "possum", "V", "", "PLURAL"},
        {"videretur", "video", "V", "", "SINGULAR"},
        {"Christum", "Christus", "NN", "ACCUSATIVE", "SINGULAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        bool matched = false;
        for (const LexicalEntry* entry : readings(c.form, c.lemma, c.pos))
            matched = matched || (entry->get_case() == c.grammatical_case && entry->get_number() == c.number);
        EXPECT_TRUE(matched);
    }

    // The engine's reader keeps neither the source nor the frequency: the
    // file's own lines (form: field 9, source: 6, corpus frequency: 26).
    const std::set<std::string> treebank_forms = {"quod", "cum", "bellum", "partes", "est"};
    std::map<std::string, std::vector<std::string>> sources;  // form -> "source:frequency" in file order
    std::ifstream in(demo_file("la_lexicon.txt"));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t hash; (hash = line.find('#', start)) != std::string::npos; start = hash + 1)
            fields.push_back(line.substr(start, hash - start));
        fields.push_back(line.substr(start));
        ASSERT_GE(fields.size(), 26u) << line;
        const std::string& form = fields[8];
        bool wanted = treebank_forms.count(form) > 0;
        for (const Case& c : cases)
            wanted = wanted || c.form == form;
        if (wanted)
            sources[form].push_back(fields[5] + ":" + fields[25]);
    }
    for (const Case& c : cases)
        for (const std::string& source : sources[c.form])
            EXPECT_EQ(source, "WORDS:0") << c.form;
    for (const std::string& form : treebank_forms) {
        SCOPED_TRACE(form);
        const std::vector<std::string>& of_form = sources[form];
        ASSERT_FALSE(of_form.empty());
        EXPECT_EQ(of_form.front().rfind("LDT", 0), 0u) << of_form.front();
        bool analyser_only_seen = false;
        for (const std::string& source : of_form) {
            const bool treebanks = source.rfind("LDT", 0) == 0;
            EXPECT_FALSE(treebanks && analyser_only_seen) << "a treebank reading after the analyser's";
            analyser_only_seen = analyser_only_seen || !treebanks;
        }
    }
    EXPECT_GT(load.entries, 150000u) << "the analyser's readings are in";
}

TEST_F(DemoData, HierarchyParsesAndKnowsEveryTag) {
    PosTree tree;
    tree.parse_file(demo_file("la_pos_hierarchy.xml"));
    for (const std::string& tag : kDemoTags)
        EXPECT_NE(tree.find_node(tag), nullptr) << tag;
    ASSERT_NE(tree.find_node("VPP"), nullptr);
    EXPECT_TRUE(tree.find_node("V")->subsumes(tree.find_node("VPP")));
    EXPECT_TRUE(tree.find_node("PRO")->subsumes(tree.find_node("P")));
    EXPECT_FALSE(tree.find_node("NN")->subsumes(tree.find_node("ADJ")));
    EXPECT_FALSE(tree.find_node("ADJ")->subsumes(tree.find_node("NN")));
}

TEST_F(DemoData, ConfigurationNamesTheShippedFiles) {
    libconfig::Config config;
    ASSERT_NO_THROW(config.readFile(demo_file("quillan_la.cfg").c_str()));
    for (const char* key : {"quillan.lexicon_filename", "quillan.pos_hierarchy_filename",
                            "quillan.xml_markov_filename", "quillan.abbreviations_filename",
                            "lemmatization.srilm_model", "lemmatization.srilm_vocab"}) {
        std::string name;
        ASSERT_TRUE(config.lookupValue(key, name)) << key;
        EXPECT_NE(name.front(), '/') << key << ": shipped names are relative to the folder";
        EXPECT_TRUE(std::filesystem::is_regular_file(demo_file(name))) << key << " = " << name;
    }
    // The demo's lemmatizer: Quillan's own program, by the name a shell finds
    // it under where the programs are installed (scripts/demo-config names
    // the build's), and a lemma list and rule table for every part of speech
    // the engine asks about.
    std::string lemmatizer, lemma_model, rule_model;
    ASSERT_TRUE(config.lookupValue("lemmatization.lemmatizer_path", lemmatizer));
    EXPECT_EQ(lemmatizer, "quillan-lemmatizer");
    EXPECT_EQ(access(test::program_path(lemmatizer).c_str(), X_OK), 0) << lemmatizer;
    ASSERT_TRUE(config.lookupValue("lemmatization.model", lemma_model));
    ASSERT_TRUE(config.lookupValue("lemmatization.seg_model", rule_model));
    for (const char* tag : {"ADJ", "ADV", "AP", "CON", "DIST", "FM", "ITJ", "NE", "NN", "NP", "NUM", "ORD", "PRO",
                            "PTC", "V"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(demo_file(pos_model_name(tag, lemma_model)))) << tag;
        EXPECT_TRUE(std::filesystem::is_regular_file(demo_file(pos_model_name(tag, rule_model)))) << tag;
    }
    std::string features, selectors, model, address;
    EXPECT_TRUE(config.lookupValue("quillan.features", features) && !features.empty());
    EXPECT_TRUE(config.lookupValue("quillan.selectors", selectors) && !selectors.empty());
    EXPECT_TRUE(config.lookupValue("quillan.crf_model_filename", model) && !model.empty());
    ASSERT_TRUE(config.lookupValue("pelmora.internet_address", address));
    EXPECT_EQ(address, "127.0.0.1") << "the server has no access control";
}

// The engine reads the index and every class's n-gram file, from whatever
// folder it runs in: the index names its files relative to its own folder.
TEST_F(DemoData, LetterSequenceModelLoadsAndTellsWordClassesApart) {
    const std::string index = demo_file("markov/la_markov.xml");
    testing::internal::CaptureStdout();  // the readers name what they read
    LetterSequenceModel model(index);
    testing::internal::GetCapturedStdout();
    std::vector<MorvanelDataType*>& classes = model.classes;
    Morvanel& classifier = model.classifier;

    ASSERT_GE(classes.size(), 2u);
    for (std::size_t i = 0; i < classes.size(); ++i) {
        MorvanelDataType* c = classes[i];
        SCOPED_TRACE(c->name);
        EXPECT_EQ(kDemoTags.count(c->name), 1u);
        EXPECT_EQ(c->filename, c->destination_filename) << "the classifier reads what the counter writes";
        EXPECT_EQ(c->filename, demo_file("markov/" + c->name + ".ngrams.xml"));
        EXPECT_GT(std::filesystem::file_size(c->source_filename), 0u);
        EXPECT_FALSE(c->map_unigrams.empty());
        EXPECT_FALSE(c->map_tetragrams.empty()) << "n-gram file " << c->filename;
    }
    // Words of none of the lists, with endings only one class has.
    const std::pair<const char*, const char*> words[] = {
        {"PORTAVERUNT", "V"}, {"AMABITIS", "V"}, {"AGRICOLARUM", "NN"}, {"FORTISSIMAS", "ADJ"}};
    for (const auto& [word, expected] : words) {
        Glib::ustring stem;
        const int found = classifier.classify_lemma_generic(word, false, classes, stem);
        ASSERT_GE(found, 0) << word;
        EXPECT_EQ(classes[found]->name, expected) << word;
    }
}

// The lemma model weighs the lemmas the lexicon gives one form. Every lemma of
// the lexicon must be in it: a lemma the model lacks drops out of the
// sentence probability and would beat every lemma it knows.
TEST_F(DemoData, LemmaModelKnowsEveryLexiconLemmaAndPrefersTheFrequentOne) {
    lm::Vocab vocab;
    ASSERT_TRUE(vocab.read(demo_file("la_lemmas.vocab"))) << vocab.error();
    lm::Ngram model(vocab, 0);
    ASSERT_TRUE(model.read(demo_file("la_lemmas.arpa"))) << model.error();
    const lm::VocabIndex none[] = {lm::Vocab_None};
    std::set<std::string> missing;
    for (auto it = lexicon->begin(); it != lexicon->end(); ++it) {
        const std::string lemma = it->second->get_lemma();
        if (vocab.getIndex(lemma) == lm::Vocab_None || model.wordProb(vocab.getIndex(lemma), none) <= lm::LogP_Zero)
            missing.insert(lemma);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " lemmas, the first: " << *missing.begin();
    EXPECT_GT(model.wordProb(vocab.getIndex("atque"), none), model.wordProb(vocab.getIndex("ac"), none));
    EXPECT_GT(model.wordProb(vocab.getIndex("locus"), none), model.wordProb(vocab.getIndex("locum"), none));
}

TEST_F(DemoData, AbbreviationsEndWithAFullStop) {
    std::ifstream in(demo_file("abbreviations.txt"));
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        const std::string abbreviation = line.substr(0, line.find('\t'));
        EXPECT_TRUE(abbreviation.size() > 1 && abbreviation.back() == '.') << line;
        ++count;
    }
    EXPECT_GT(count, 20);
}

// The training corpus and the lexicon are made together: every corpus token
// is a reading of the lexicon, so training and tagging see the same tags.
TEST_F(DemoData, CorpusTokensAreReadingsOfTheLexicon) {
    std::size_t words = 0, with_morphology = 0;
    for (const auto& file : std::filesystem::directory_iterator(demo_file("corpus"))) {
        SCOPED_TRACE(file.path().string());
        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, file.path().string());
        std::size_t missing = 0, other_morphology = 0;
        for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//sentence/word")) {
            auto* word = dynamic_cast<xmlpp::Element*>(node);
            ++words;
            const std::vector<const LexicalEntry*> found =
                readings(word->get_attribute_value("form").raw(), word->get_attribute_value("lemma").raw(),
                         word->get_attribute_value("postag").raw());
            if (found.empty() && ++missing <= 3)
                ADD_FAILURE() << "no reading for " << word->get_attribute_value("form").raw();
            // Its morphology ("msd", in the engine's CoNLL feature column) is
            // that of one of these readings, in the words the engine reads.
            const std::string msd = word->get_attribute_value("msd").raw();
            if (!msd.empty())
                ++with_morphology;
            if (!found.empty() && std::none_of(found.begin(), found.end(), [&](const LexicalEntry* entry) {
                    return feature_column(*entry) == msd;
                }) && ++other_morphology <= 3)
                ADD_FAILURE() << word->get_attribute_value("form").raw() << ": msd \"" << msd
                              << "\" is no reading's, e.g. \"" << feature_column(*found.front()) << "\"";
        }
        EXPECT_EQ(missing, 0u);
        EXPECT_EQ(other_morphology, 0u);
    }
    EXPECT_GT(words, 50000u);
    EXPECT_GT(with_morphology, words / 2) << "the words carry the treebank's morphology";
}

}  // namespace
}  // namespace quillan
