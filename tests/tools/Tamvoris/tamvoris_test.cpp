// The fold loop of Tamvoris over a CoNLL corpus cut into folds, with the real
// training-set creator, a stand-in trainer and a stand-in tagger.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tamvoris/Tamvoris.h"
#include "support/test_support.h"
#include "tools/Kandrith/kandrith_fixtures.h"
#include "tools/crossval/fake_trainer.h"
#include "tools/crossval/latin_engine_fixture.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

using namespace quillan;
using quillan::test::FakeTrainer;
using quillan::test::PathFirst;
using quillan::test::read_file;
using quillan::test::TempDir;

// Takes any model reading "fake model"; "tags" a CoNLL file by copying it.
class CopyTagger : public test::FakeModelTagger {
public:
    CopyTagger() : FakeModelTagger("") {}
    void tag_conll_file(const std::string& filename, std::ostream& out) override {
        out << "tagged " << read_file(filename);
    }
};

std::string conll(const std::string& word, const std::string& pos) {
    return "1\t" + word + "\t" + word + "\t_\t" + pos + "\t_\t_\n\n";
}

TEST(TamvorisFolds, TenFoldsByNameEachWithItsOwnOutput) {
    TempDir dir;
    dir.write("lexicon.txt", test::latin_lexicon({{"rosa", "rosa", "NN", "1"}}));
    // Folds 0 to 8 complete; fold 9 has no test file.
    for (int k = 0; k < 9; ++k) {
        dir.write("corpus/set_train" + std::to_string(k) + ".conll", conll("train" + std::to_string(k), "NN"));
        dir.write("corpus/set_test" + std::to_string(k) + ".conll", conll("test" + std::to_string(k), "V"));
    }
    dir.write("corpus/set_train9.conll", conll("train9", "NN"));
    dir.write("corpus/notes.txt", "");
    dir.write("corpus/odd_.conll", "");
    dir.write("corpus/x_train12.conll", conll("never", "NN"));
    dir.write("tmp dir/.keep", "");
    TamvorisParams params;
    params.input_directory = dir.file("corpus");
    params.temporary_directory = dir.file("tmp dir");
    params.language = "la";
    params.lexicon_filename = dir.file("lexicon.txt");
    params.folds = 3;  // not read: always ten folds

    FakeTrainer trainer(dir);
    PathFirst path(trainer.bin());
    CopyTagger tagger;
    std::ostringstream messages;
    testing::internal::CaptureStdout();
    const bool complete = Tamvoris().run_folds(params, tagger, messages);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(complete);
    EXPECT_EQ(messages.str(), dir.file("corpus/odd_.conll") +
                                  ": no fold name between its last '_' and its suffix; left out\n"
                                  "Fold 9 failed: no test file in " + params.input_directory + "; skipped\n");

    const auto calls = trainer.calls();
    ASSERT_EQ(calls.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        const std::string t = params.temporary_directory + "/" + std::to_string(k);
        EXPECT_EQ(calls[k], (std::vector<std::string>{"learn", "-m", t + ".model", t + "_model.txt"}));
        // The fold's own training file, with the engine's features.
        const std::string training = read_file(t + "_model.txt");
        EXPECT_EQ(training.rfind("NN\tWORD_LENGTH=", 0), 0u) << training;
        // Each fold keeps its own output.
        EXPECT_EQ(read_file(params.temporary_directory + "/set_test" + std::to_string(k) + "_eval.tei"),
                  "tagged " + conll("test" + std::to_string(k), "V"));
    }
    EXPECT_EQ(tagger.rereads.size(), 9u);
    EXPECT_NE(out.find("command: crfsuite learn -m "), std::string::npos);
}

TEST(TamvorisFolds, FailedTrainingSkipsTheFold) {
    TempDir dir;
    dir.write("lexicon.txt", test::latin_lexicon({{"rosa", "rosa", "NN", "1"}}));
    dir.write("corpus/a_train0.conll", conll("rosa", "NN"));
    dir.write("corpus/a_test0.conll", conll("rosa", "NN"));
    dir.write("tmp/0.model", "fake model\n");  // from an earlier run
    TamvorisParams params;
    params.input_directory = dir.file("corpus");
    params.temporary_directory = dir.file("tmp");
    params.language = "la";
    params.lexicon_filename = dir.file("lexicon.txt");
    FakeTrainer trainer(dir);
    trainer.set(FakeTrainer::Behaviour::write_nothing);
    PathFirst path(trainer.bin());
    CopyTagger tagger;
    std::ostringstream messages;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Tamvoris().run_folds(params, tagger, messages));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(messages.str().rfind("Fold 0 failed: the trainer wrote no model " + dir.file("tmp/0.model") +
                                       "; skipped\n",
                                   0),
              0u)
        << messages.str();
    EXPECT_TRUE(tagger.rereads.empty());
    EXPECT_FALSE(file_exists(dir.file("tmp/0.model")));
    EXPECT_FALSE(file_exists(dir.file("tmp/a_test0_eval.tei")));
}

// The program as a user runs it: the real engine's CoNLL road and the
// project's trainer (on PATH), two folds of the mini corpus.
TEST(TamvorisProgram, RealEngineAndTrainer) {
    TempDir dir;
    test::MiniLatinEngine engine(dir, dir.file("configured.crf"));
    const auto& s = test::mini_sentences();
    dir.write("corpus/mini_train0.conll", test::mini_conll({s[0], s[1]}));
    dir.write("corpus/mini_test0.conll", test::mini_conll({s[2]}));
    dir.write("corpus/mini_train1.conll", test::mini_conll({s[1], s[2]}));
    dir.write("corpus/mini_test1.conll", test::mini_conll({s[0]}));
    dir.write("it's tmp/.keep", "");
    const std::string tmp = dir.file("it's tmp");

    const test::ProgramResult r =
        test::run_program("Tamvoris",
                          {"-l", "la", "-i", dir.file("corpus"), "-t", tmp, "-o", dir.file("unused"), "-e", "unused"},
                          {"", "", engine.env(), {test::binary_dir() + "/bin"}});
    // Folds 2 to 9 have no files: reported, and the run is incomplete.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Fold 2 failed: no training file in " + dir.file("corpus") + "; skipped\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Fold 0 failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Fold 1 failed"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("command: crfsuite learn -m " + shell_quote(tmp + "/0.model") + " " +
                         shell_quote(tmp + "/0_model.txt") + "\n"),
              std::string::npos)
        << r.out;
    // Each fold's training file has its own sentences with the engine's features.
    EXPECT_EQ(test::labels_by_sentence(read_file(tmp + "/1_model.txt")),
              (std::vector<std::vector<std::string>>{{"NN", "PRO", "V", "$."}, {"NN", "V", "AP", "NN", "$."}}));
    EXPECT_NE(read_file(tmp + "/0_model.txt").find("\tWORD_LENGTH="), std::string::npos);
    // Each fold's test sentence tagged with the fold's model: every word was
    // seen in training.
    const std::string fold0 = read_file(tmp + "/mini_test0_eval.tei");
    for (const char* word : {"lemma=\"Caesar\">Caesar</w>", "lemma=\"sum\">est</w>", "lemma=\"Gallia\">Gallia</w>"})
        EXPECT_NE(fold0.find(word), std::string::npos) << word << "\n" << fold0;
    EXPECT_NE(read_file(tmp + "/mini_test1_eval.tei").find("lemma=\"divido\">divisa</w>"), std::string::npos);
}

}  // namespace
