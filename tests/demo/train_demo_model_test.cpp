// scripts/train-demo-model on a data folder made by scripts/prepare-demo-data
// from a small treebank of three works: each work's training lines are
// written against a lexicon and a letter-sequence model without the words
// only that work holds, and the model trained from all of them opens.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "engine/Quillan.h"
#include "engine/QuillanParams.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "util/library_output.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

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

// The morphological analyser's lines for a few forms, as
// scripts/prepare-demo-data keeps them (--analyses): the tests need no
// analyser.
std::string analyses_fixture() { return test::test_data_dir() + "/demo/analyses.txt"; }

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

// Three small works of real Latin, made into a data folder by
// scripts/prepare-demo-data with the shipped configuration beside them.
std::string prepare_three_works(test::TempDir& dir) {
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

    // The word list gives "gladio", which no work writes: the morphological
    // analyser's readings of it (from the fixture of its output) are the
    // lexicon's.
    const std::string data = dir.path() + "/data";
    const std::string scripts = test::source_dir() + "/scripts";
    test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/prepare-demo-data", "--treebank", dir.path() + "/treebank", "--out", data,
                         "--word-forms", dir.write("wordforms.tsv", "gladio\t5\n"), "--analyses", analyses_fixture()});
    EXPECT_EQ(prepared.status, 0) << prepared.err;
    fs::copy_file(test::source_dir() + "/data/demo/quillan_la.cfg", data + "/quillan_la.cfg");
    fs::copy_file(test::source_dir() + "/data/demo/la_pos_hierarchy.xml", data + "/la_pos_hierarchy.xml");
    return data;
}

TEST(TrainDemoModel, EachWorkIsTrainedWithoutItsOwnWords) {
    for (const char* program : {"Kandrith", "Tallowick", "crfsuite"})
        ASSERT_TRUE(fs::exists(test::program_path(program))) << program << " is not built";
    test::TempDir dir;
    const std::string data = prepare_three_works(dir);
    if (HasFatalFailure())
        return;
    const std::string scripts = test::source_dir() + "/scripts";

    const std::string work = dir.path() + "/work";
    const std::string model = dir.path() + "/la.crf";
    test::ProgramResult trained = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/train-demo-model", "--bin", test::binary_dir() + "/bin", "--work", work,
                         "--keep", data, model});
    ASSERT_EQ(trained.status, 0) << trained.out << trained.err;
    // One line says what was trained; what the programs it runs say goes to
    // the work folder.
    EXPECT_EQ(trained.out.rfind("train-demo-model: " + model + " from 3 works", 0), 0u) << trained.out;
    EXPECT_EQ(std::count(trained.out.begin(), trained.out.end(), '\n'), 1) << trained.out;
    EXPECT_NE(test::read_file(work + "/demo-config-alpha.out").find("demo-config: wrote "), std::string::npos);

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

    // The analyser's reading of "gladio" stays in alpha's training lexicon,
    // though gladius is alpha's lemma alone: it is not the treebank's, and a
    // new text finds it too.
    EXPECT_TRUE(lexicon_has_form(alpha_dir + "/lexicon.txt", "gladio"));
    EXPECT_TRUE(lexicon_has_form(work + "/works/beta/lexicon.txt", "gladio"));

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

// HOME and the working directory for an engine started in-process, restored at the end.
class Surroundings {
public:
    Surroundings(const std::string& home, const std::string& folder) {
        const char* old_home = std::getenv("HOME");
        m_home = old_home != nullptr ? old_home : "";
        setenv("HOME", home.c_str(), 1);
        m_folder = fs::current_path().string();
        fs::current_path(folder);
    }
    ~Surroundings() {
        fs::current_path(m_folder);
        setenv("HOME", m_home.c_str(), 1);
    }
    Surroundings(const Surroundings&) = delete;
    Surroundings& operator=(const Surroundings&) = delete;

private:
    std::string m_home, m_folder;
};

// The corpus words carry the treebank's morphology, which the category
// models learn; the engine loads them beside the main model and writes the
// CoNLL feature column, its values those of a lexicon reading of the token.
TEST(TrainDemoModel, CategoryModelsGiveTheFeatureColumn) {
    for (const char* program : {"Kandrith", "Tallowick", "crfsuite", "quillan-lemmatizer"})
        ASSERT_TRUE(fs::exists(test::program_path(program))) << program << " is not built";
    test::TempDir dir;
    const std::string data = prepare_three_works(dir);
    ASSERT_FALSE(HasFatalFailure());
    const std::string scripts = test::source_dir() + "/scripts";
    const std::string corpus = test::read_file(data + "/corpus/alpha.xml");
    EXPECT_NE(corpus.find("<word form=\"portat\" lemma=\"porto\" postag=\"V\" "
                          "msd=\"number=SINGULAR|person=PERSON_3|mood=INDICATIVE|voice=ACTIVE|tense=PRESENT\"/>"),
              std::string::npos)
        << corpus;

    const std::string work = dir.path() + "/work";
    const std::string model = dir.path() + "/models/la.crf";
    fs::create_directories(dir.path() + "/models");
    // A model left from an earlier training of a category not trained now goes.
    dir.write("models/la_joint_tagging.crf", "left over");
    test::ProgramResult trained = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/train-demo-model", "--bin", test::binary_dir() + "/bin", "--work", work,
                         "--keep", "--threads", "1", data, model});
    ASSERT_EQ(trained.status, 0) << trained.out << trained.err;
    EXPECT_NE(trained.out.find("morphological models"), std::string::npos) << trained.out;
    EXPECT_FALSE(fs::exists(dir.path() + "/models/la_joint_tagging.crf"));
    for (const char* category : {"case", "gender", "number", "person", "mood", "tense", "voice", "comparison_degree"})
        EXPECT_TRUE(fs::exists(dir.path() + "/models/la_" + std::string(category) + ".crf")) << category;
    // The case model is regularised three times as much as the others (the
    // demo's c2 is 1).
    EXPECT_NE(test::read_file(work + "/crfsuite-case.out").find("c2=3 "), std::string::npos);
    EXPECT_NE(test::read_file(work + "/crfsuite-gender.out").find("c2=1 "), std::string::npos);
    // The case file's labels are the treebank's cases, "NONE" for a verb.
    const std::vector<std::string> case_lines = lines_of(work + "/train_case.txt");
    ASSERT_GE(case_lines.size(), 3u);
    EXPECT_EQ(case_lines[0].rfind("ACCUSATIVE\tpos=NN\t", 0), 0u) << case_lines[0];
    EXPECT_EQ(case_lines[2].rfind("NONE\tpos=V\t", 0), 0u) << case_lines[2];

    // The joint model too, when asked for, under the engine's name; the
    // programs' folder given relative to where the script is called.
    fs::create_directories(dir.path() + "/joint");
    test::RunOptions in_build;
    in_build.cwd = test::binary_dir();
    trained = test::run_program("/usr/bin/env", {"python3", scripts + "/train-demo-model", "--bin", "bin",
                                                 "--threads", "1", "--categories", "case,joint_tagging", data,
                                                 dir.path() + "/joint/la.crf"},
                                in_build);
    ASSERT_EQ(trained.status, 0) << trained.out << trained.err;
    EXPECT_TRUE(fs::exists(dir.path() + "/joint/la_joint_tagging.crf"));
    EXPECT_TRUE(fs::exists(dir.path() + "/joint/la_case.crf"));
    EXPECT_FALSE(fs::exists(dir.path() + "/joint/la_gender.crf"));

    // The engine with the models, its configuration written as the demo
    // writes it, its letter-sequence n-grams by Tallowick.
    test::RunOptions in_data;
    in_data.cwd = data;
    const test::ProgramResult counted = test::run_program("Tallowick", {"-x", "markov/la_markov.xml"}, in_data);
    ASSERT_EQ(counted.status, 0) << counted.err;
    const std::string home = dir.path() + "/home";
    fs::create_directories(home);
    test::ProgramResult configured = test::run_program(
        "/usr/bin/env", {"python3", scripts + "/demo-config", data + "/quillan_la.cfg", home + "/.quillan_la.cfg",
                         "--base-directory", data, "--model", model, "--bin", test::binary_dir() + "/bin"});
    ASSERT_EQ(configured.status, 0) << configured.err;
    // The letter-sequence index names its n-gram files relative to the data folder.
    Surroundings surroundings(home, data);
    QuillanParams params;
    Quillan::read_config("la", params);
    params.conll_format = true;
    Quillan engine;
    set_library_output(nullptr);
    ASSERT_TRUE(engine.init(params)) << engine.get_init_error();
    int index = -1;
    const std::string rows = engine.tag("Servus gladium portat.", false, true, index);
    set_library_output(&std::cout);

    std::size_t words = 0;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 8 || fields[5].rfind("$", 0) == 0)
            continue;
        ++words;
        SCOPED_TRACE(line);
        // The column matches one lexicon reading of the form, lemma and tag.
        std::vector<BaseLexicalEntry*> entries;
        engine.getLexicalEntriesFromLexicon(fields[1], entries);
        bool matched = false;
        for (BaseLexicalEntry* base : entries) {
            const auto* entry = dynamic_cast<const LexicalEntry*>(base);
            if (entry == nullptr || entry->get_lemma() != fields[3] || entry->get_pos() != fields[5])
                continue;
            std::string column;
            for (const auto& [name, value] :
                 std::vector<std::pair<std::string, std::string>>{{"gender", entry->get_gender()},
                                                                  {"case", entry->get_case()},
                                                                  {"number", entry->get_number()},
                                                                  {"person", entry->get_person()},
                                                                  {"degree", entry->get_comparison_degree()},
                                                                  {"mood", entry->get_mood()},
                                                                  {"voice", entry->get_voice()},
                                                                  {"tense", entry->get_tense()}})
                if (!value.empty())
                    column += (column.empty() ? "" : "|") + name + "=" + value;
            matched = matched || column == fields[7];
        }
        EXPECT_TRUE(matched);
        EXPECT_NE(fields[7], "_");
    }
    EXPECT_EQ(words, 3u) << rows;
    EXPECT_NE(rows.find("\tgladium\t\tgladius\t\tNN\t\tgender=MASCULINE|case=ACCUSATIVE|number=SINGULAR\t"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("number=SINGULAR|person=PERSON_3|mood=INDICATIVE|voice=ACTIVE|tense=PRESENT"),
              std::string::npos)
        << rows;
}

// The lexicon's readings of the morphological analyser: a word list's forms
// and the analyser's lines for them (a fixture of its real output).
TEST(PrepareDemoData, AddsTheAnalysersReadingsOfTheListsForms) {
    test::TempDir dir;
    const std::vector<std::vector<Word>> work = {
        {{"rosa", "rosa1", "n-s---fn-"}, {"est", "sum1", "v3spia---"}, {"Iulius", "Iulius1", "n-s---mn-"}},
        {{"vos", "tu1", "p-p---ma-"}, {"vos", "tu1", "p-p---ma-"}, {"vos", "tu1", "p-p---mn-"}}};
    dir.write("treebank/one.tb.xml", treebank_work(work));
    const std::string data = dir.path() + "/data";
    const std::string word_forms = dir.write("wordforms.tsv",
                                             "est\t900\nvos\t50\nrosae\t12\nrosa\t2\nRosa\t1\nitaque\t40\n"
                                             "vobis\t20\nvirumque\t9\nmecum\t8\niulium\t7\nsuos\t6\nrara\t2\n"
                                             "Gladio\t5\n");
    const test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", test::source_dir() + "/scripts/prepare-demo-data", "--treebank",
                         dir.path() + "/treebank", "--out", data, "--word-forms", word_forms, "--analyses",
                         analyses_fixture()});
    ASSERT_EQ(prepared.status, 0) << prepared.err;

    // Form, lemma, source, part of speech and the morphology fields 10-22 of each line.
    std::vector<std::vector<std::string>> lexicon;
    for (const std::string& line : lines_of(data + "/la_lexicon.txt")) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '#');)
            fields.push_back(field);
        ASSERT_GE(fields.size(), 26u) << line;
        lexicon.push_back(fields);
    }
    auto has = [&](const std::string& form, const std::string& lemma, const std::string& pos,
                   const std::string& grammatical_case, const std::string& number) {
        return std::any_of(lexicon.begin(), lexicon.end(), [&](const std::vector<std::string>& f) {
            return f[8] == form && f[4] == lemma && f[17] == pos && f[9] == grammatical_case && f[15] == number;
        });
    };
    auto lemmas_of = [&](const std::string& form) {
        std::set<std::string> lemmas;
        for (const auto& f : lexicon)
            if (f[8] == form)
                lemmas.insert(f[4] + "/" + f[17]);
        return lemmas;
    };

    // The analyser's readings, with the tags and morphology of the treebank's
    // lines, the source WORDS and a corpus frequency of 0.
    EXPECT_TRUE(has("rosae", "rosa", "NN", "GENITIVE", "SINGULAR"));
    EXPECT_TRUE(has("rosae", "rosa", "NN", "DATIVE", "SINGULAR"));
    EXPECT_TRUE(has("rosae", "rosa", "NN", "NOMINATIVE", "PLURAL"));
    EXPECT_FALSE(has("rosae", "rosa", "NN", "VOCATIVE", "PLURAL")) << "the vocative beside other cases is left out";
    // The participle of rodo is left out: the list's "rosae" goes to the
    // noun the treebank knows, and rodo has no other form in the list.
    EXPECT_FALSE(has("rosae", "rodo", "V", "GENITIVE", "SINGULAR")) << "a reading far rarer than the noun's";
    // Two parts of speech the list counts alike both stay.
    EXPECT_TRUE(has("itaque", "itaque", "CON", "", ""));
    EXPECT_TRUE(has("itaque", "itaque", "ADV", "", ""));
    EXPECT_TRUE(has("mecum", "ego", "PRO", "ABLATIVE", "SINGULAR")) << "one word with its particle";
    for (const auto& f : lexicon)
        if (f[8] == "rosae") {
            EXPECT_EQ(f[5], "WORDS");
            EXPECT_EQ(f[25], "0");
        }
    // A form the list counts fewer than 3 times, and a form the analyser
    // knows only as host and enclitic, stay out.
    EXPECT_TRUE(lemmas_of("rara").empty());
    EXPECT_TRUE(lemmas_of("virumque").empty());
    // A form the list writes with a capital only is a name; the analyser's
    // readings of "gladio" name none, so it does not know that name.
    EXPECT_TRUE(lemmas_of("gladio").empty());
    EXPECT_TRUE(lemmas_of("Gladio").empty());
    // The treebank's lemma of an analysis (sum for "est") stands alone.
    EXPECT_EQ(lemmas_of("est"), (std::set<std::string>{"sum/V"}));
    // Lemmas in the treebank's spelling (Iulius, not Julius), a name's forms
    // with its capital; the treebank's lemma where it treats a word otherwise
    // (vos under tu).
    EXPECT_TRUE(has("Iulium", "Iulius", "NN", "ACCUSATIVE", "SINGULAR"));
    EXPECT_EQ(lemmas_of("Iulium").count("Julius/NN"), 0u);
    EXPECT_EQ(lemmas_of("iulium").count("Iulius/NN"), 0u) << "a name's form is stored with its capital";
    EXPECT_TRUE(has("vobis", "tu", "PRO", "DATIVE", "PLURAL"));
    EXPECT_EQ(lemmas_of("vobis").count("vos/PRO"), 0u);

    // Of a form both give, the treebank's line comes first and keeps its count.
    std::vector<std::string> rosa_sources;
    for (const auto& f : lexicon)
        if (f[8] == "rosa")
            rosa_sources.push_back(f[5] + ":" + f[25]);
    ASSERT_GE(rosa_sources.size(), 2u);
    EXPECT_EQ(rosa_sources.front(), "LDT,WORDS:1") << "rosa, nominative, the treebank's and the analyser's";

    // The lemma model knows the analyser's lemmas.
    const std::vector<std::string> vocabulary = lines_of(data + "/la_lemmas.vocab");
    EXPECT_EQ(std::count(vocabulary.begin(), vocabulary.end(), "ego"), 1);
}

// Lexicon readings of one form: "lemma/part of speech/case/number".
std::set<std::string> readings_of(const std::string& lexicon, const std::string& form) {
    std::set<std::string> readings;
    for (const std::string& line : lines_of(lexicon)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string field; std::getline(ss, field, '#');)
            f.push_back(field);
        if (f.size() > 17 && f[8] == form)
            readings.insert(f[4] + "/" + f[17] + "/" + f[9] + "/" + f[15]);
    }
    return readings;
}

// The works annotated before the treebank's revision tag possessives and
// numerals as adjectives; the training data and the lexicon take the
// revised works' pronouns and numerals, and other adjectives stay.
TEST(PrepareDemoData, OlderSchemeWorksTakeTheRevisedPronounsAndNumerals) {
    test::TempDir dir;
    const Word period{".", "punc1", "u--------"};
    std::vector<std::vector<Word>> revised;
    for (int i = 0; i < 3; ++i)
        revised.push_back({{"meus", "meus1", "p-s---mn-"}, {"unus", "unus1", "m-s---mn-"},
                           {"bonus", "bonus1", "a-s---mn-"}, {"venit", "venio1", "v3spia---"}, period});
    dir.write("treebank/revised.tb.xml", treebank_work(revised));
    const std::string older = "tlg0031.tlg027.perseus-lat1";
    dir.write("treebank/" + older + ".tb.xml",
              treebank_work({{{"meum", "meus1", "a-s---ma-"}, {"unum", "unus1", "a-s---ma-"},
                              {"bonum", "bonus1", "a-s---ma-"}, {"vidit", "video1", "v3sria---"}, period}}));
    const std::string data = dir.path() + "/data";
    const test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", test::source_dir() + "/scripts/prepare-demo-data", "--treebank",
                         dir.path() + "/treebank", "--out", data, "--word-forms", dir.write("wordforms.tsv", "")});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    std::vector<std::string> tags;
    for (const std::string& line : lines_of(data + "/corpus/" + older + ".xml")) {
        const std::size_t at = line.find("postag=\"");
        if (line.rfind("<word ", 0) == 0 && at != std::string::npos)
            tags.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"PRO", "NUM", "ADJ", "V"}));
    const std::string lexicon = data + "/la_lexicon.txt";
    EXPECT_EQ(readings_of(lexicon, "meum"), (std::set<std::string>{"meus/PRO/ACCUSATIVE/SINGULAR"}));
    EXPECT_EQ(readings_of(lexicon, "unum"), (std::set<std::string>{"unus/NUM/ACCUSATIVE/SINGULAR"}));
    EXPECT_EQ(readings_of(lexicon, "bonum"), (std::set<std::string>{"bonus/ADJ/ACCUSATIVE/SINGULAR"}));
}

// The treebank's lemma and part of speech where the analyser treats a word
// otherwise come from the analyser's readings of the token's morphology:
// "nostri", a pronoun of noster in the treebank, is the analyser's noster
// (adjective or noun) of the same case and number, not its pronoun nos.
TEST(PrepareDemoData, CorrectionsFollowTheReadingsOfTheTokensMorphology) {
    test::TempDir dir;
    const Word period{".", "punc1", "u--------"};
    std::vector<std::vector<Word>> work;
    for (int i = 0; i < 3; ++i)
        work.push_back({{"nostri", "noster1", "p-p---mn-"}, {"venerunt", "venio1", "v3pria---"}, period});
    dir.write("treebank/one.tb.xml", treebank_work(work));
    const std::string data = dir.path() + "/data";
    const test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", test::source_dir() + "/scripts/prepare-demo-data", "--treebank",
                         dir.path() + "/treebank", "--out", data, "--word-forms",
                         dir.write("wordforms.tsv", "nostri\t10\n"), "--analyses", analyses_fixture()});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    const std::set<std::string> nostri = readings_of(data + "/la_lexicon.txt", "nostri");
    EXPECT_EQ(nostri.count("noster/PRO/NOMINATIVE/PLURAL"), 1u);
    EXPECT_EQ(nostri.count("noster/PRO/GENITIVE/SINGULAR"), 1u) << "the adjective's other case";
    EXPECT_EQ(nostri.count("nos/PRO/GENITIVE/PLURAL"), 1u) << "the pronoun nos keeps its lemma";
    EXPECT_EQ(nostri.count("noster/PRO/GENITIVE/PLURAL"), 0u);
    EXPECT_EQ(nostri.count("noster/ADJ/NOMINATIVE/PLURAL"), 0u);
}

// A held-out work's running text is written as its edition prints it: the
// treebank's "L" and "." of an abbreviation are one word "L.", as the
// tagger reads them, while the gold tokens keep the treebank's two.
TEST(PrepareDemoData, HeldOutRunningTextKeepsAnAbbreviationWhole) {
    test::TempDir dir;
    const Word period{".", "punc1", "u--------"};
    dir.write("treebank/alpha.tb.xml",
              treebank_work({{{"L", "Lucius1", "n-s---mn-"}, period, {"Opimius", "Opimius1", "n-s---mn-"},
                              {"venit", "venio1", "v3spia---"}, period}}));
    dir.write("treebank/beta.tb.xml",
              treebank_work({{{"servus", "servus1", "n-s---mn-"}, {"venit", "venio1", "v3spia---"}, period}}));
    const std::string data = dir.path() + "/data";
    const test::ProgramResult prepared = test::run_program(
        "/usr/bin/env", {"python3", test::source_dir() + "/scripts/prepare-demo-data", "--treebank",
                         dir.path() + "/treebank", "--out", data, "--hold-out", "alpha", "--word-forms",
                         dir.write("wordforms.tsv", "")});
    ASSERT_EQ(prepared.status, 0) << prepared.err;
    auto words_of = [](const std::string& path) {
        std::vector<std::string> words;
        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, path);
        for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//w")) {
            auto* w = dynamic_cast<xmlpp::Element*>(node);
            words.push_back(w->get_child_text()->get_content().raw() + "/" +
                            w->get_attribute_value("lemma").raw() + "/" + w->get_attribute_value("type").raw());
        }
        return words;
    };
    EXPECT_EQ(words_of(data + "/heldout/alpha.running.gold.xml"),
              (std::vector<std::string>{"L./Lucius/NN", "Opimius/Opimius/NN", "venit/venio/V", "././$."}));
    EXPECT_EQ(lines_of(data + "/heldout/alpha.running.txt"), (std::vector<std::string>{"L. Opimius venit."}));
    EXPECT_EQ(words_of(data + "/heldout/alpha.gold.xml").size(), 5u) << "the treebank's own tokens";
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
                                           "--treebank", dir.path() + "/treebank", "--out", data, "--word-forms",
                                           dir.write("wordforms.tsv", "")});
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
