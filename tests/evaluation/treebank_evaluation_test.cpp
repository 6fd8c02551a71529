// The whole evaluation road on a real treebank file: read with the LDT reader,
// aligned, compared and counted.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <string>
#include <vector>

#include "evaluation/corpus_readers.h"
#include "evaluation/token_comparison.h"
#include "evaluation_fixtures.h"
#include "support/test_support.h"
#include "text/Separators.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// Reads a treebank file through the LDT reader into gold and tagged entries, runs the evaluation
// over them and checks its counters. One test compares the file with itself, where nothing may be
// wrong. The other writes a copy with every tenth word changed, works out from the gold entries
// what that must cost, and expects exactly those numbers. Reading has to come before evaluating,
// because evaluate() works on the vectors that read() fills and leaves its counts in the same
// object.
const char* const kTreebankFile = "ldt-2.1/phi0448.phi001.perseus-lat1.tb.xml";

struct EvaluationRun : test::EvaluationData {
    // A failed ASSERT here leaves only read(), not the calling test, so each caller checks the
    // sizes of the vectors before relying on them.
    void read(const std::string& gold_file, const std::string& tagged_file) {
        std::string error;
        ASSERT_TRUE(read_ldt_file(gold_file, gold, false, error)) << error;
        ASSERT_TRUE(read_ldt_file(tagged_file, tagged, false, error)) << error;
    }
    void evaluate() {
        const Lexicon lexicon;
        // The settings of the treebank evaluation.
        evaluate_vectors(gold, tagged, result, lemma, pos, participle, nullptr, nullptr, nullptr, true, true, false,
                         lexicon, false, {}, SEPARATORS.raw());
    }
    // The count is chosen by a pointer to member, so one loop adds up whichever cell is asked for
    // over the matrices of all tags.
    int sum(const std::map<std::string, ConfusionMatrix*>& map, int ConfusionMatrix::*count) const {
        int total = 0;
        for (const auto& entry : map)
            total += entry.second->*count;
        return total;
    }
};

TEST(TreebankEvaluation, AFileComparedWithItselfIsAllRight) {
    QUILLAN_REQUIRE_CORPORA();
    const std::string file = test::corpora_dir() + "/" + kTreebankFile;
    EvaluationRun run;
    run.read(file, file);
    // With no entries the checks for zero errors below would pass without proving anything.
    ASSERT_GT(run.gold.size(), 1000u);
    testing::internal::CaptureStdout();
    run.evaluate();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.result.incorrect_lemma, 0);
    EXPECT_EQ(run.result.incorrect_lemma_punctuation, 0);
    EXPECT_EQ(run.result.incorrect_pos, 0);
    EXPECT_GT(run.result.correct_lemma, 1000);
    EXPECT_GT(run.result.correct_pos, 1000);
    EXPECT_DOUBLE_EQ(run.result.accuracy_lemma, 1.0);
    EXPECT_DOUBLE_EQ(run.result.accuracy_lemma_punctuation, 1.0);
    EXPECT_DOUBLE_EQ(run.result.accuracy_pos, 1.0);
    EXPECT_EQ(run.lemma.m_a0p1 + run.lemma.m_a1p0, 0);
    // The right decisions are spread over one matrix per tag; together they must give the overall
    // counter.
    EXPECT_EQ(run.sum(run.pos, &ConfusionMatrix::m_a1p1), run.result.correct_pos);
    EXPECT_EQ(run.sum(run.pos, &ConfusionMatrix::m_a1p0) + run.sum(run.pos, &ConfusionMatrix::m_a0p1), 0);
}

// Every tenth word of a copy gets another part of speech and another lemma;
// the counts must show exactly those changes and nothing else.
TEST(TreebankEvaluation, EveryChangeOfACopyIsCountedAndNothingElse) {
    QUILLAN_REQUIRE_CORPORA();
    const std::string file = test::corpora_dir() + "/" + kTreebankFile;
    test::TempDir dir;
    const std::string copy = dir.file("changed.tb.xml");
    int changed_words = 0;
    {
        // The parser owns the document and its nodes, so they live until the end of this block,
        // after the copy is written.
        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, file);
        int index = 0;
        for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//sentence/word")) {
            auto* word = dynamic_cast<xmlpp::Element*>(node);
            // The index runs on across sentences and starts at 1, so words 10, 20, 30 are changed;
            // the counting loop further down must number the words the same way.
            if (++index % 10 != 0)
                continue;
            // The old first letter decides the new tag, so that letter differs in every changed
            // word.
            const std::string postag = word->get_attribute_value("postag").raw();
            // A verb becomes an adverb, anything else a verb.
            word->set_attribute("postag", !postag.empty() && postag[0] == 'v' ? "d--------" : "v--------");
            word->set_attribute("lemma", "zz" + word->get_attribute_value("lemma").raw());
            ++changed_words;
        }
        parser.get_document()->write_to_file(copy, "UTF-8");
    }
    ASSERT_GT(changed_words, 100);

    EvaluationRun run;
    run.read(file, copy);
    // The loop below uses one index for both vectors.
    ASSERT_EQ(run.gold.size(), run.tagged.size());

    // What the changes must cost, from the gold side of each changed word.
    int wrong_lemmas = 0;
    int wrong_lemmas_punctuation = 0;
    int wrong_pos = 0;
    int word = 0;
    for (std::size_t i = 0; i < run.gold.size(); ++i) {
        const LexicalEntry* g = run.gold[i];
        if (g->get_pos() == "$.")  // the end token of a sentence, no word
            continue;
        if (++word % 10 != 0)
            continue;
        bool lemma_right = false;
        bool pos_right = false;
        bool punctuation = false;
        // The entry is compared with itself just to learn whether it counts as punctuation; the
        // other two results are not used.
        compare(g, g, true, true, SEPARATORS.raw(), lemma_right, pos_right, punctuation);
        const std::string lemma = g->get_lemma();
        // Treebank names of punctuation ("comma") still match the form.
        if (!lemma.empty() && lemma != "-" && !equivalent_perseus(g, run.tagged[i])) {
            // This count includes punctuation and the next leaves it out, so wrong_lemmas can
            // never be the larger.
            ++wrong_lemmas_punctuation;
            if (!punctuation)
                ++wrong_lemmas;
        }
        if (!g->get_pos().empty())
            ++wrong_pos;
    }
    // Integer division gives the number of tenth words, 1234 words giving 123; equality shows that
    // both loops counted alike.
    ASSERT_EQ(word / 10, changed_words);
    ASSERT_GT(wrong_lemmas, 100);

    // The unchanged file gives the baseline: each expected error must take exactly one from its
    // right answers.
    EvaluationRun same;
    same.read(file, file);
    testing::internal::CaptureStdout();
    run.evaluate();
    same.evaluate();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(run.result.incorrect_lemma, wrong_lemmas);
    EXPECT_EQ(run.result.incorrect_lemma_punctuation, wrong_lemmas_punctuation);
    EXPECT_EQ(run.result.incorrect_pos, wrong_pos);
    EXPECT_EQ(run.result.correct_lemma, same.result.correct_lemma - wrong_lemmas);
    EXPECT_EQ(run.result.correct_lemma_punctuation, same.result.correct_lemma_punctuation - wrong_lemmas_punctuation);
    EXPECT_EQ(run.result.correct_pos, same.result.correct_pos - wrong_pos);
    EXPECT_EQ(run.lemma.m_a0p1, wrong_lemmas_punctuation);
    // A changed tag is missed once under its gold tag and wrongly given once under the new one, so
    // both sums equal wrong_pos.
    EXPECT_EQ(run.sum(run.pos, &ConfusionMatrix::m_a1p0), wrong_pos);
    EXPECT_EQ(run.sum(run.pos, &ConfusionMatrix::m_a0p1), wrong_pos);
}

}  // namespace
}  // namespace quillan
