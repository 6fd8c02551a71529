// The fold loop of Brisolde with the real training-set creator and text
// extractor, a stand-in trainer that records its command lines, and a
// stand-in tagger; the program as a user runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Brisolde/Brisolde.h"
#include "support/test_support.h"
#include "tools/Kandrith/kandrith_fixtures.h"
#include "tools/crossval/fake_trainer.h"
#include "tools/crossval/latin_engine_fixture.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/process.h"

namespace {

using namespace quillan;
using quillan::test::FakeTrainer;
using quillan::test::PathFirst;
using quillan::test::read_file;
using quillan::test::TempDir;

// A tagger that takes any model reading "fake model", and tags every word
// of a text as a noun whose lemma is the word form.
class NounTagger : public test::FakeModelTagger {
public:
    NounTagger() : FakeModelTagger("V:VERB") {}
    void tag_text_file(const std::string& filename, std::ostream& out) override {
        std::istringstream text(read_file(filename));
        out << "<TEI><text><body><p><s>";
        std::string word;
        while (text >> word) {
            const bool stop = word.size() > 1 && word.back() == '.';
            if (stop)
                word.pop_back();
            if (word == ".")
                out << "<c type=\"$.\">.</c>";
            else
                out << "<w type=\"NN\" lemma=\"" << word << "\">" << word << "</w><c type=\"\"> </c>";
            if (stop)
                out << "<c type=\"$.\">.</c>";
        }
        out << "</s></p></body></text></TEI>\n";
    }
};

// The lexicon and five one-sentence documents "<noun> <verb>." in a corpus
// folder, and the settings of a run whose temporary folder holds a blank
// and a quote.
struct Corpus {
    TempDir dir;
    BrisoldeParams params;
    std::vector<std::string> documents;

    Corpus() {
        const std::vector<test::LatinWord> words = {
            {"rosa", "rosa", "NN", "1"},  {"est", "sum", "V", "2"},      {"aqua", "aqua", "NN", "3"},
            {"fluit", "fluo", "V", "4"},  {"puella", "puella", "NN", "5"}, {"cantat", "canto", "V", "6"},
        };
        dir.write("lexicon.txt", test::latin_lexicon(words));
        const std::vector<std::pair<int, int>> sentences = {{0, 1}, {2, 3}, {4, 5}, {0, 3}, {2, 5}};
        for (std::size_t i = 0; i < sentences.size(); ++i) {
            const test::LatinWord& noun = words[sentences[i].first];
            const test::LatinWord& verb = words[sentences[i].second];
            auto w = [](const test::LatinWord& word) {
                return "<w lemma=\"X{'ls':[{'name':'" + word.lemma + "','wfs':[{'id':" + word.word_form_id +
                       "}]}]}X\">" + word.word_form + "</w>";
            };
            documents.push_back(dir.write("corpus/doc" + std::to_string(i) + ".xml",
                                          "<TEI><teiHeader><idno>" + std::to_string(i) +
                                              "</idno></teiHeader><text><body><p><s>" + w(noun) + " " + w(verb) +
                                              "<c>.</c></s></p></body></text></TEI>\n"));
        }
        dir.write("it's tmp/.keep", "");
        params.input_directory = dir.file("corpus");
        params.folds = 2;
        params.temporary_directory = dir.file("it's tmp");
        params.language = "la";
        params.lexicon_filename = dir.file("lexicon.txt");
        params.error_prefix = dir.file("it's tmp/errors");
        params.output_filename = dir.file("report.txt");
    }
    std::string tmp(const std::string& name) const { return params.temporary_directory + "/" + name; }
};

struct FoldRun {
    bool complete = false;
    std::string out;
    std::string messages;
};

FoldRun run_folds(const BrisoldeParams& params, FoldTagger& tagger) {
    FoldRun run;
    std::ostringstream messages;
    testing::internal::CaptureStdout();
    run.complete = Brisolde().run_folds(params, tagger, messages);
    run.out = testing::internal::GetCapturedStdout();
    run.messages = messages.str();
    return run;
}

TEST(BrisoldeFolds, EveryFoldTrainedTaggedAndScored) {
    Corpus corpus;
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    NounTagger tagger;
    const FoldRun run = run_folds(corpus.params, tagger);
    ASSERT_TRUE(run.complete) << run.messages;

    // Five documents in two folds: [0, 3) and [3, 5) held out.
    const std::vector<std::string>& d = corpus.documents;
    EXPECT_EQ(read_file(corpus.tmp("folds.txt")),
              "Fold 0\n" + d[0] + "\n" + d[1] + "\n" + d[2] + "\nFold 1\n" + d[3] + "\n" + d[4] + "\n");
    const std::vector<std::vector<std::string>> calls = trainer.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"learn", "-m", corpus.tmp("0.model"), corpus.tmp("0_model.txt")}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"learn", "-m", corpus.tmp("1.model"), corpus.tmp("1_model.txt")}));
    EXPECT_NE(run.out.find("command: crfsuite learn -m " + shell_quote(corpus.tmp("0.model")) + " " +
                           shell_quote(corpus.tmp("0_model.txt")) + "\nfake trainer: trained\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(tagger.rereads, (std::vector<std::string>{corpus.tmp("0.model"), corpus.tmp("1.model")}));

    // Fold 0 trains on documents 3 and 4 only, with the engine's features
    // and tag mapping (V written as VERB).
    const std::string training = read_file(corpus.tmp("0_model.txt"));
    EXPECT_EQ(test::labels_by_sentence(training),
              (std::vector<std::vector<std::string>>{{"NN", "VERB", "$."}, {"NN", "VERB", "$."}}));
    EXPECT_NE(training.find("\tWORD_LENGTH=MEDIUM\t"), std::string::npos) << training;

    // Each document's text and tagged file, named after the document.
    EXPECT_EQ(read_file(corpus.tmp("doc1.txt")), "aqua fluit.");
    EXPECT_NE(read_file(corpus.tmp("doc1_eval.tei")).find(">fluit</w>"), std::string::npos);

    // The stand-in gets every noun and full stop right and every verb wrong.
    const std::string report = read_file(corpus.params.output_filename);
    EXPECT_EQ(report.rfind("evaluation: correct lemmas: ", 0), 0u) << report;
    EXPECT_NE(report.find("correct pos: 10\nincorrect pos: 5\naccuracy: 0.666667\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\nconfusion matrix: precision: "), std::string::npos);
    EXPECT_NE(report.find("\npos participle:\npos: $.\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\npos:\npos: $.\n"), std::string::npos) << report;
    EXPECT_NE(read_file(corpus.params.error_prefix + "_pos.err").find("fluit"), std::string::npos);
    EXPECT_NE(run.out.find("Fold 0: 3 of 3 documents evaluated, part-of-speech accuracy: 0.666667"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("result: "), std::string::npos) << "no class path, no Java evaluator";
}

TEST(BrisoldeFolds, FoldsWithoutDocumentsTrainNothing) {
    Corpus corpus;
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    // Five documents in eight folds: folds 1, 4 and 6 hold none.
    corpus.params.folds = 8;
    NounTagger tagger;
    const FoldRun run = run_folds(corpus.params, tagger);
    ASSERT_TRUE(run.complete) << run.messages;
    EXPECT_EQ(trainer.calls().size(), 5u);
    EXPECT_NE(run.out.find("Fold 1: no document held out; nothing trained\n"), std::string::npos) << run.out;
    EXPECT_FALSE(file_exists(corpus.tmp("1_model.txt")));
    EXPECT_NE(read_file(corpus.params.output_filename).find("correct pos: 10\nincorrect pos: 5\n"),
              std::string::npos);
}

TEST(BrisoldeFolds, FailedFoldsAreReportedAndScoreNothing) {
    struct Case {
        FakeTrainer::Behaviour behaviour;
        std::string problem;  // of fold 0
    };
    Corpus corpus;
    const std::vector<Case> cases = {
        {FakeTrainer::Behaviour::fail, "the trainer ended with status 3"},
        {FakeTrainer::Behaviour::write_nothing, "the trainer wrote no model " + corpus.tmp("0.model")},
        {FakeTrainer::Behaviour::write_garbage, "the model " + corpus.tmp("0.model") + " did not open"},
    };
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    for (const Case& c : cases) {
        // A model of an earlier run must not pass for this one's.
        test::write_file(corpus.tmp("0.model"), "fake model\n");
        trainer.set(c.behaviour);
        NounTagger tagger;
        const FoldRun run = run_folds(corpus.params, tagger);
        EXPECT_FALSE(run.complete);
        EXPECT_NE(run.messages.find("Fold 0 failed: " + c.problem + "; it scores nothing\n"), std::string::npos)
            << run.messages;
        EXPECT_NE(run.messages.find("Fold 1 failed: "), std::string::npos) << run.messages;
        EXPECT_EQ(read_file(corpus.tmp("folds.txt")), "Fold 0\nFold 1\n");
        const std::string report = read_file(corpus.params.output_filename);
        EXPECT_NE(report.find("correct pos: 0\nincorrect pos: 0\n"), std::string::npos) << report;
        if (c.behaviour != FakeTrainer::Behaviour::write_garbage) {
            EXPECT_FALSE(file_exists(corpus.tmp("0.model")));
        }
    }
}

// A folder and a name with a comma in the corpus are left out, and a
// document the tagger fails on is reported: the run is not complete, but
// every other document is still trained on, tagged and scored.
TEST(BrisoldeFolds, EntriesLeftOutAndDocumentsNotEvaluated) {
    // The stand-in tagger, failing on the text of the second document.
    class FailingTagger : public NounTagger {
    public:
        explicit FailingTagger(std::string failing) : m_failing(std::move(failing)) {}
        void tag_text_file(const std::string& filename, std::ostream& out) override {
            if (filename == m_failing)
                throw std::runtime_error("no tagging today");
            NounTagger::tag_text_file(filename, out);
        }

    private:
        std::string m_failing;
    };
    Corpus corpus;
    corpus.dir.write("corpus/sub/doc9.xml", read_file(corpus.documents[0]));
    const std::string comma = corpus.dir.write("corpus/a,b.xml", read_file(corpus.documents[0]));
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    FailingTagger tagger(corpus.tmp("doc1.txt"));
    const FoldRun run = run_folds(corpus.params, tagger);
    EXPECT_FALSE(run.complete);
    EXPECT_EQ(run.messages,
              comma + ": a comma in the name would split it in the list of training documents; left out\n" +
                  corpus.params.input_directory + "/sub: a directory, not a document; left out\n" +
                  corpus.tmp("doc1.txt") + ": cannot be tagged: no tagging today\n" + corpus.documents[1] +
                  ": not evaluated\n");

    // The five documents alone make the folds, as without the two entries.
    const std::vector<std::string>& d = corpus.documents;
    EXPECT_EQ(read_file(corpus.tmp("folds.txt")),
              "Fold 0\n" + d[0] + "\n" + d[1] + "\n" + d[2] + "\nFold 1\n" + d[3] + "\n" + d[4] + "\n");
    EXPECT_EQ(trainer.calls().size(), 2u);
    EXPECT_EQ(test::labels_by_sentence(read_file(corpus.tmp("0_model.txt"))).size(), 2u);
    EXPECT_NE(run.out.find("Fold 0: 2 of 3 documents evaluated, part-of-speech accuracy: 0.666667"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Fold 1: 2 of 2 documents evaluated"), std::string::npos) << run.out;
    // Four documents of three tokens scored: every noun and full stop right.
    EXPECT_NE(read_file(corpus.params.output_filename).find("correct pos: 8\nincorrect pos: 4\n"), std::string::npos);
}

TEST(BrisoldeFolds, JavaEvaluatorOnlyWithAClassPath) {
    Corpus corpus;
    FakeTrainer trainer(corpus.dir);
    // A `java` that records its arguments and prints a result.
    const std::string java = corpus.dir.write("fake-java/java",
                                              "#!/bin/sh\n"
                                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$0.log\"\n"
                                              "echo '--' >> \"$0.log\"\n"
                                              "echo 'accuracy 0.9'\n");
    ::chmod(java.c_str(), 0755);
    PathFirst trainer_path(trainer.bin());
    PathFirst java_path(corpus.dir.file("fake-java"));
    corpus.params.folds = 0;
    corpus.params.java_classpath = corpus.dir.file("my classes");
    corpus.params.alignment_directory = corpus.dir.file("align ments");
    NounTagger tagger;
    const FoldRun run = run_folds(corpus.params, tagger);
    ASSERT_TRUE(run.complete) << run.messages;
    EXPECT_EQ(read_file(java + ".log"), "-classpath\n" + corpus.params.java_classpath +
                                            "\norg.pellarund.Pellarund\n-a\n" + corpus.params.alignment_directory +
                                            "\n-g\n" + corpus.params.input_directory + "\n-t\n" +
                                            corpus.params.temporary_directory + "\n--\n-classpath\n" +
                                            corpus.params.java_classpath + "\norg.pellarund.Pellarund\n-e\n-a\n" +
                                            corpus.params.alignment_directory + "\n--\n");
    EXPECT_NE(run.out.find("result: accuracy 0.9\n"), std::string::npos) << run.out;
    EXPECT_TRUE(trainer.calls().empty()) << "no fold, no training";
    EXPECT_EQ(read_file(corpus.tmp("folds.txt")), "");
}

// The stand-in of the outside evaluator, compiled as a user would.
TEST(BrisoldeFolds, JavaStandInEvaluator) {
    if (std::system("javac -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no javac on this machine";
    Corpus corpus;
    const std::string classes = corpus.dir.file("classes");
    ASSERT_EQ(std::system(("javac -d " + shell_quote(classes) + " " +
                           shell_quote(test::source_dir() + "/tools/standins/org/pellarund/Pellarund.java"))
                              .c_str()),
              0);
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    corpus.params.java_classpath = classes;
    corpus.params.alignment_directory = corpus.dir.file("alignments");
    NounTagger tagger;
    const FoldRun run = run_folds(corpus.params, tagger);
    ASSERT_TRUE(run.complete) << run.messages;
    EXPECT_NE(run.out.find("result: gold files: 5, tagged: 5, gold words: 10, tagged words: 10\n"),
              std::string::npos)
        << run.out;
}

TEST(BrisoldeFolds, UnreadableCorpusAndUnwritableOutputs) {
    Corpus corpus;
    NounTagger tagger;
    BrisoldeParams params = corpus.params;
    params.input_directory = corpus.dir.file("absent");
    FoldRun run = run_folds(params, tagger);
    EXPECT_FALSE(run.complete);
    EXPECT_NE(run.out.find("Error(2) opening " + params.input_directory + "\n"), std::string::npos);

    // The report is checked before any fold trains.
    FakeTrainer trainer(corpus.dir);
    PathFirst path(trainer.bin());
    params = corpus.params;
    params.output_filename = corpus.dir.file("no such folder/report.txt");
    run = run_folds(params, tagger);
    EXPECT_FALSE(run.complete);
    EXPECT_NE(run.messages.find(params.output_filename + ": cannot be written"), std::string::npos) << run.messages;
    EXPECT_TRUE(trainer.calls().empty());

    // An output that is a document of the corpus.
    params = corpus.params;
    params.output_filename = corpus.documents[0];
    run = run_folds(params, tagger);
    EXPECT_FALSE(run.complete);
    EXPECT_TRUE(trainer.calls().empty());
    EXPECT_NE(read_file(corpus.documents[0]).find("<TEI>"), std::string::npos);
}

// The program as a user runs it: the real engine and the project's trainer
// (on PATH), three one-sentence documents in three folds.
TEST(BrisoldeProgram, RealEngineAndTrainer) {
    TempDir dir;
    test::MiniLatinEngine engine(dir, dir.file("configured.crf"));
    const auto& sentences = test::mini_sentences();
    std::vector<std::string> documents;
    for (std::size_t i = 0; i < sentences.size(); ++i)
        documents.push_back(dir.write("corpus/doc" + std::to_string(i) + ".xml", test::mini_tei({sentences[i]})));
    dir.write("it's tmp/.keep", "");
    const std::string tmp = dir.file("it's tmp");
    auto run = [&](const std::vector<std::string>& args) {
        return test::run_program("Brisolde", args, {"", "", engine.env(), {test::binary_dir() + "/bin"}});
    };

    test::ProgramResult r = run({"-l", "la", "-i", dir.file("corpus"), "-t", tmp, "-o", dir.file("report.txt"),
                                 "-e", dir.file("errors"), "-n", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The configured model does not exist: said at start, and every fold brings its own.
    EXPECT_NE(r.err.find("the configured main model is not used, each fold trains its own: cannot open the CRF model: "
                         "cannot open " + dir.file("configured.crf")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(tmp + "/folds.txt"), "Fold 0\n" + documents[0] + "\nFold 1\n" + documents[1] +
                                                 "\nFold 2\n" + documents[2] + "\n");
    for (const char* model : {"/0.model", "/1.model", "/2.model"})
        EXPECT_TRUE(file_exists(tmp + model)) << model;
    EXPECT_NE(read_file(tmp + "/doc2_eval.tei").find(">Gallia</w>"), std::string::npos);
    // Every gold token of the three documents was compared (7 + 3 + 4 words and
    // three full stops), and the words the other folds taught are right.
    const std::string report = read_file(dir.file("report.txt"));
    const auto count = [&report](const std::string& label) {
        const std::string::size_type at = report.find("\n" + label);
        return at == std::string::npos ? -1 : std::stoi(report.substr(at + label.size() + 1));
    };
    EXPECT_EQ(count("correct pos: ") + count("incorrect pos: "), 17) << report;
    EXPECT_GE(count("correct pos: "), 14) << report;
    EXPECT_EQ(count("incorrect lemmas: "), 0) << report;

    // A corpus of the TEI the engine writes names each lemma itself: the
    // creator's reader says so once a document each time it reads one, not
    // "Failed to parse" for every word.
    for (const char* name : {"doc0", "doc1", "doc2"})
        dir.write(std::string("tagged/") + name + ".xml", read_file(tmp + "/" + name + "_eval.tei"));
    dir.write("tagged tmp/.keep", "");
    r = run({"-l", "la", "-i", dir.file("tagged"), "-t", dir.file("tagged tmp"), "-o", dir.file("tagged.txt"), "-e",
             dir.file("tagged errors"), "-n", "3"});
    EXPECT_EQ(r.err.find("Failed to parse"), std::string::npos) << r.err;
    std::size_t reports = 0;
    for (std::size_t at = r.err.find("words carry a plain lemma"); at != std::string::npos;
         at = r.err.find("words carry a plain lemma", at + 1))
        ++reports;
    // Each document is read by the two folds that train on it and the one
    // that holds it out.
    EXPECT_EQ(reports, 9u) << r.err;

    // Without -l nothing is looked at.
    r = run({"-i", dir.file("corpus")});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "option language is missing!\n");
    r = run({"-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::without_log_paths(r.out).rfind("./Brisolde [-v] [-h] -l <string> -r <int>\n", 0), 0u);
}

}  // namespace
