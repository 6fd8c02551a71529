// scripts/train-demo-model on a data folder made by scripts/prepare-demo-data
// from a small treebank of three works: each work's training lines are
// written against a lexicon and a letter-sequence model without the words
// only that work holds, and the model trained from all of them opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "support/test_support.h"

namespace quillan {
namespace {

namespace fs = std::filesystem;

struct Word {
    const char* form;
    const char* lemma;
    const char* postag;
};

// A treebank work in the layout of the Latin Dependency Treebank.
std::string treebank_work(const std::vector<std::vector<Word>>& sentences) {
    std::ostringstream os;
    os << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<treebank version=\"2.1\" xml:lang=\"lat\"><body>\n";
    int id = 0;
    for (const auto& sentence : sentences) {
        os << "<sentence id=\"" << ++id << "\">\n";
        int word_id = 0;
        for (const Word& w : sentence)
            os << "<word id=\"" << ++word_id << "\" form=\"" << w.form << "\" lemma=\"" << w.lemma << "\" postag=\""
               << w.postag << "\" head=\"0\" relation=\"PRED\"/>\n";
        os << "</sentence>\n";
    }
    os << "</body></treebank>\n";
    return os.str();
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool lexicon_has_form(const std::string& path, const std::string& form) {
    for (const std::string& line : lines_of(path)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '#');)
            fields.push_back(field);
        if (fields.size() > 8 && fields[8] == form)
            return true;
    }
    return false;
}

// The training line (label, then attributes) of a token found by its place:
// the creator writes the form itself into no attribute of its own.
std::string training_line(const std::string& path, std::size_t sentence, std::size_t token) {
    std::size_t s = 0, t = 0;
    for (const std::string& line : lines_of(path)) {
        if (line.empty()) {
            ++s;
            t = 0;
            continue;
        }
        if (s == sentence && t == token)
            return line;
        ++t;
    }
    return "";
}

TEST(TrainDemoModel, EachWorkIsTrainedWithoutItsOwnWords) {
    for (const char* program : {"Kandrith", "Tallowick", "crfsuite"})
        ASSERT_TRUE(fs::exists(test::program_path(program))) << program << " is not built";
    test::TempDir dir;
    const Word period{".", "punc1", "u--------"};
    const std::vector<std::vector<Word>> alpha = {
        {{"gladium", "gladius1", "n-s---ma-"}, {"rosa", "rosa1", "n-s---fn-"}, {"portat", "porto1", "v3spia---"},
         period},
        {{"rosa", "rosa1", "n-s---fn-"}, {"pulchra", "pulcher1", "a-s---fn-"}, {"est", "sum1", "v3spia---"}, period}};
    const std::vector<std::vector<Word>> beta = {
        {{"rosa", "rosa1", "n-s---fn-"}, {"est", "sum1", "v3spia---"}, {"pulchra", "pulcher1", "a-s---fn-"}, period},
        {{"servus", "servus1", "n-s---mn-"}, {"portat", "porto1", "v3spia---"}, period}};
    const std::vector<std::vector<Word>> gamma = {
        {{"servus", "servus1", "n-s---mn-"}, {"est", "sum1", "v3spia---"}, period}};
    dir.write("treebank/alpha.tb.xml", treebank_work(alpha));
    dir.write("treebank/beta.tb.xml", treebank_work(beta));
    dir.write("treebank/gamma.tb.xml", treebank_work(gamma));

    const std::string data = dir.path() + "/data";
    const std::string scripts = test::source_dir() + "/scripts";
    test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/prepare-demo-data", "--treebank", dir.path() + "/treebank", "--out", data});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    fs::copy_file(test::source_dir() + "/data/demo/quillan_la.cfg", data + "/quillan_la.cfg");
    fs::copy_file(test::source_dir() + "/data/demo/la_pos_hierarchy.xml", data + "/la_pos_hierarchy.xml");

    const std::string work = dir.path() + "/work";
    const std::string model = dir.path() + "/la.crf";
    test::ProgramResult trained = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/train-demo-model", "--bin", test::binary_dir() + "/bin", "--work", work,
                         "--keep", data, model});
    ASSERT_EQ(trained.status, 0) << trained.out << trained.err;
    EXPECT_NE(trained.out.find("from 3 works"), std::string::npos) << trained.out;

    // "gladium" is alpha's alone: its lexicon and its letter-sequence word
    // list lack it; "rosa", which beta holds too, stays. Beta's lexicon keeps
    // "gladium".
    const std::string alpha_dir = work + "/works/alpha";
    EXPECT_TRUE(lexicon_has_form(data + "/la_lexicon.txt", "gladium"));
    EXPECT_FALSE(lexicon_has_form(alpha_dir + "/lexicon.txt", "gladium"));
    EXPECT_TRUE(lexicon_has_form(alpha_dir + "/lexicon.txt", "rosa"));
    EXPECT_TRUE(lexicon_has_form(work + "/works/beta/lexicon.txt", "gladium"));
    const std::vector<std::string> nouns = lines_of(alpha_dir + "/markov/NN.words.txt");
    EXPECT_EQ(std::count(nouns.begin(), nouns.end(), "gladium"), 0);
    EXPECT_EQ(std::count(nouns.begin(), nouns.end(), "rosa"), 1);
    EXPECT_TRUE(fs::exists(alpha_dir + "/markov/NN.ngrams.xml")) << "Tallowick wrote the work's n-gram files";

    // The dictionary form "gladius", which no work writes, is a reading of
    // the lexicon; alpha's training lexicon, whose lemma it alone is, lacks
    // it, beta's keeps it.
    EXPECT_TRUE(lexicon_has_form(data + "/la_lexicon.txt", "gladius"));
    EXPECT_FALSE(lexicon_has_form(alpha_dir + "/lexicon.txt", "gladius"));
    EXPECT_TRUE(lexicon_has_form(work + "/works/beta/lexicon.txt", "gladius"));
    EXPECT_TRUE(lexicon_has_form(data + "/la_lexicon.txt", "porto"));

    // Each work's configuration names the build's lemmatizer by an absolute
    // name: the engine finds it from wherever its programs run.
    std::string configuration;
    for (const std::string& line : lines_of(alpha_dir + "/home/.quillan_la.cfg"))
        if (line.find("lemmatizer_path") != std::string::npos)
            configuration = line;
    EXPECT_NE(configuration.find("= \"/"), std::string::npos) << configuration;
    EXPECT_NE(configuration.find("= \"" + test::binary_dir() + "/bin/quillan-lemmatizer\";"), std::string::npos)
        << configuration;

    // The stand-in lemmatizer's models: each lemma with its forms, and rules
    // learnt from them that give an unseen form of a known lemma.
    const std::vector<std::string> noun_lemmas = lines_of(data + "/lemmatizer/NN.lemmas.txt");
    EXPECT_EQ(std::count(noun_lemmas.begin(), noun_lemmas.end(), "gladius gladium"), 1);
    EXPECT_EQ(std::count(noun_lemmas.begin(), noun_lemmas.end(), "rosa rosa"), 1);
    EXPECT_TRUE(lines_of(data + "/lemmatizer/CON.rules.txt").empty()) << "no rules for a closed class";
    const std::string words = dir.write("words.txt", "servum\n");
    const test::ProgramResult lemmatized =
        test::run_program(test::source_dir() + "/tools/standins/lemmatizer-standin",
                          {words, data + "/lemmatizer/NN.lemmas.txt", data + "/lemmatizer/NN.rules.txt", "2", "5",
                           dir.path()});
    ASSERT_EQ(lemmatized.status, 0) << lemmatized.err;
    EXPECT_EQ(lemmatized.out.rfind("servum servus||", 0), 0u) << lemmatized.out;

    // In alpha's training lines "gladium" (sentence 0, token 0) is a word the
    // lexicon does not know, "rosa" (token 1) one it knows.
    const std::string gladium = training_line(alpha_dir + "/train.txt", 0, 0);
    const std::string rosa = training_line(alpha_dir + "/train.txt", 0, 1);
    ASSERT_EQ(gladium.rfind("NN\t", 0), 0u) << gladium;
    ASSERT_EQ(rosa.rfind("NN\t", 0), 0u) << rosa;
    EXPECT_NE(gladium.find("lexcont=false"), std::string::npos) << gladium;
    EXPECT_NE(rosa.find("lexcont=true"), std::string::npos) << rosa;

    // The training lines of all works, and a model that opens.
    std::size_t items = 0;
    for (const std::string& line : lines_of(work + "/train.txt"))
        items += line.empty() ? 0 : 1;
    EXPECT_EQ(items, 18u) << "every token of the three works, with the creator's closing full stop";
    CRFSuite::Tagger tagger;
    EXPECT_TRUE(tagger.open(model));
}

// The lexicon holds the forms a frequent inflection pattern gives a lemma
// the treebank shows in one form only, but never adds a written form.
TEST(PrepareDemoData, AddsTheFormsFrequentPatternsGiveALemma) {
    test::TempDir dir;
    const std::vector<std::vector<Word>> work = {
        {{"rosa", "rosa1", "n-s---fn-"}, {"rosam", "rosa1", "n-s---fa-"}, {"via", "via1", "n-s---fn-"},
         {"viam", "via1", "n-s---fa-"}, {"puella", "puella1", "n-s---fn-"}, {"puellam", "puella1", "n-s---fa-"},
         {"aqua", "aqua1", "n-s---fn-"}, {"terra", "terra1", "n-s---fn-"}, {"terram", "terrum1", "n-s---na-"}}};
    dir.write("treebank/one.tb.xml", treebank_work(work));
    const std::string data = dir.path() + "/data";
    const test::ProgramResult prepared =
        test::run_program("/usr/bin/env", {"python3", test::source_dir() + "/scripts/prepare-demo-data",
                                           "--treebank", dir.path() + "/treebank", "--out", data});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    bool aquam = false, terram_of_terra = false;
    for (const std::string& line : lines_of(data + "/la_lexicon.txt")) {
        aquam = aquam || (line.find("#aqua#LDT#NN#") != std::string::npos && line.find("#aquam#") != std::string::npos);
        terram_of_terra = terram_of_terra || (line.find("#terram#") != std::string::npos &&
                                              line.find("#terra#LDT#NN#") != std::string::npos);
    }
    EXPECT_TRUE(aquam) << "rosa, via and puella show \"a\" into \"am\"";
    EXPECT_FALSE(terram_of_terra) << "the treebank writes \"terram\", under another lemma";
}

}  // namespace
}  // namespace quillan
