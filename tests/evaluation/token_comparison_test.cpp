#include "evaluation/token_comparison.h"

#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/corpus_readers.h"
#include "evaluation_fixtures.h"
#include "text/Separators.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// Tagged tokens come from TEI as the tagger writes it; gold tokens are made
// directly. Both are deleted with the fixture.
class Comparison : public testing::Test, protected test::EvaluationData {
protected:
    void add_gold(const std::string& form, const std::string& lemma, const std::string& tag) {
        gold.push_back(new LexicalEntry(lemma, form, tag));
    }
    // `words`: TEI "w" and "c" elements.
    void add_tagged(const std::string& words) {
        xmlpp::DomParser parser;
        parse_safe_xml_memory(parser, "<body>" + words + "</body>", "the document");
        parse_xml(parser.get_document()->get_root_node(), tagged, false);
    }
    void evaluate(bool ignore_ne = false, bool map_ppos_adj = false) {
        evaluate_vectors(gold, tagged, result, lemma, pos, participle, &lemma_log, &pos_log, &alignment_log, true,
                         ignore_ne, map_ppos_adj, lexicon, false, {}, SEPARATORS.raw());
    }
    const ConfusionMatrix& in(const std::map<std::string, ConfusionMatrix*>& map, const std::string& name) {
        static const ConfusionMatrix none;
        auto found = map.find(name);
        return found == map.end() ? none : *found->second;
    }

    std::ostringstream lemma_log;
    std::ostringstream pos_log;
    std::ostringstream alignment_log;
    Lexicon lexicon;
};

TEST(Compare, DecidesLemmaPartOfSpeechAndPunctuation) {
    struct Side {
        const char* form;
        const char* lemma;
        const char* pos;
    };
    struct Case {
        Side gold;
        Side tagged;
        bool aonc;
        bool ignore_ne;
        bool lemmas, pos, punctuation;
    };
    const Case cases[] = {
        // The tagger's first choice counts.
        {{"amat", "amo", "V"}, {"amat", "amo,amor", "V,VP"}, false, false, true, true, false},
        {{"amat", "amor", "VP"}, {"amat", "amo,amor", "V,VP"}, false, false, false, false, false},
        // "$," is the comma's tag and "," its lemma, not lists.
        {{",", ",", "$,"}, {",", ",", "$,"}, false, false, true, true, true},
        {{",", ",", "$"}, {",", ",", "$,"}, false, false, true, false, true},
        {{",", "", "$,"}, {",", ",x", "$,"}, false, false, true, true, true},
        // Treebank names of punctuation.
        {{",", "comma", "$,"}, {",", "x", "$,"}, false, false, true, true, true},
        {{"(", "LPAREN", "$("}, {"(", "", "$("}, false, false, true, true, true},
        {{")", "LPAREN", "$("}, {")", "", "$("}, false, false, false, true, true},
        // No tagged lemma: the word form stands for it.
        {{"Roma", "Roma", "NE"}, {"Roma", "", "NE"}, false, false, true, true, false},
        // Proper nouns annotated with a lower-case lemma.
        {{"Apple", "apple", "NNP"}, {"Apple", "Apple", "NNP"}, true, false, true, true, false},
        {{"Apple", "apple", "NNP"}, {"Apple", "Apple", "NNP"}, false, false, false, true, false},
        {{"Apple", "apple", "NN"}, {"Apple", "Apple", "NN"}, true, false, false, true, false},
        {{"Ärger", "ärger", "NNP"}, {"Ärger", "Ärger", "NNP"}, true, false, true, true, false},
        {{"Apple", "apple", "NNP"}, {"Apple", "Apple,x", "NNP"}, true, false, false, true, false},
        // Nouns of either kind with ignore_ne.
        {{"Caesar", "Caesar", "NE"}, {"Caesar", "Caesar", "NN"}, false, true, true, true, false},
        {{"Caesar", "Caesar", "NE"}, {"Caesar", "Caesar", "NN,V"}, false, true, true, true, false},
        {{"Caesar", "Caesar", "NE"}, {"Caesar", "Caesar", "NN"}, false, false, true, false, false},
        // Punctuation: in the separator set (an empty form is), or . ( ) ,
        {{"", "x", "X"}, {"", "x", "X"}, false, false, true, true, true},
        {{"\u201C", "x", "X"}, {"\u201C", "x", "X"}, false, false, true, true, true},
        {{"-", "x", "X"}, {"-", "x", "X"}, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gold.form) + " " + c.gold.lemma + " " + c.gold.pos + " / " + c.tagged.lemma +
                     " " + c.tagged.pos);
        const LexicalEntry g(c.gold.lemma, c.gold.form, c.gold.pos);
        const LexicalEntry t(c.tagged.lemma, c.tagged.form, c.tagged.pos);
        bool lemmas = !c.lemmas;
        bool pos = !c.pos;
        bool punctuation = !c.punctuation;
        compare(&g, &t, c.aonc, c.ignore_ne, SEPARATORS.raw(), lemmas, pos, punctuation);
        EXPECT_EQ(lemmas, c.lemmas);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(punctuation, c.punctuation);
    }
}

TEST(Compare, MatchesAndPerseusEquivalents) {
    const LexicalEntry a("", " in ", "");
    const LexicalEntry b("", "in", "");
    const LexicalEntry blank("", " ", "");
    EXPECT_TRUE(matches(&a, &b));
    EXPECT_FALSE(matches(&blank, &blank));
    const LexicalEntry comma("comma", ",", "");
    const LexicalEntry rparen("RPAREN", ")", "");
    EXPECT_TRUE(equivalent_perseus(&comma, &comma));
    EXPECT_TRUE(equivalent_perseus(&rparen, &rparen));
    EXPECT_FALSE(equivalent_perseus(&comma, &rparen));
}

TEST_F(Comparison, NormalisesBothTagSetsAndWritesThemBack) {
    add_gold("tres", "tres", "CARD");
    add_gold("Roma", "Roma", " NP ");
    add_gold("urbs", "urbs", "Noun");
    add_tagged("<w lemma=\"tres\" type=\"ORD\">tres</w><w lemma=\"Roma\" type=\"NE\">Roma</w>"
               "<w lemma=\"urbs\" type=\"N\">urbs</w>");
    evaluate();
    EXPECT_EQ(result.correct_pos, 3);
    EXPECT_EQ(result.incorrect_pos, 0);
    EXPECT_EQ(gold[0]->get_pos(), "NUM");
    EXPECT_EQ(tagged[0]->get_pos(), "NUM");
    EXPECT_EQ(gold[1]->get_pos(), "NE");
    EXPECT_EQ(gold[2]->get_pos(), "NN");
    EXPECT_EQ(tagged[2]->get_pos(), "NN");
    EXPECT_EQ(in(pos, "NUM").m_a1p1, 1);
    EXPECT_EQ(in(pos, "NE").m_a1p1, 1);
    EXPECT_EQ(result.correct_lemma, 3);
    EXPECT_EQ(lemma.m_a1p1, 3);
    EXPECT_DOUBLE_EQ(result.accuracy_pos, 1.0);
}

TEST_F(Comparison, NounsOfEitherKindCountUnderThePredictedName) {
    add_gold("Caesar", "Caesar", "NE");
    add_tagged("<w lemma=\"Caesar\" type=\"NN\">Caesar</w>");
    evaluate(/*ignore_ne=*/true);
    EXPECT_EQ(result.correct_pos, 1);
    EXPECT_EQ(in(pos, "NN").m_a1p1, 1);
    EXPECT_EQ(in(pos, "NE").get_all(), 0);
    EXPECT_EQ(pos.count("NE"), 1u);
}

TEST_F(Comparison, ParticiplesTaggedAsVerbs) {
    LexicalEntry participle_entry("amo", "amatus", "VPP");
    lexicon.emplace("amatus", &participle_entry);
    add_gold("amatus", "amo", "ADJ");
    add_gold("amatus", "amo", "NN");
    add_tagged("<w lemma=\"amo\" type=\"VP\">amatus</w><w lemma=\"amo\" type=\"VP\">amatus</w>");
    evaluate();
    // Gold ADJ: right in both views.
    EXPECT_EQ(gold[0]->get_pos(), "VP");
    // Gold NN: wrong in the plain view, right in the participle-aware one.
    EXPECT_EQ(result.correct_pos, 1);
    EXPECT_EQ(result.incorrect_pos, 1);
    EXPECT_EQ(in(pos, "VP").m_a1p1, 1);
    EXPECT_EQ(in(pos, "VP").m_a0p1, 1);
    EXPECT_EQ(in(pos, "NN").m_a1p0, 1);
    EXPECT_EQ(in(participle, "VP").m_a1p1, 2);
    EXPECT_EQ(in(participle, "VP").m_a0p1, 0);
    EXPECT_EQ(in(participle, "NN").get_all(), 0);

    // Without the lexicon entry the same gold ADJ is simply wrong.
    EXPECT_FALSE(is_participle("amatum", lexicon));
    EXPECT_TRUE(is_participle("amatus", lexicon));
}

TEST_F(Comparison, WhatIsLeftOutOfWhichCount) {
    add_gold("<s>", "<s>", "X");       // markup: nowhere
    add_gold("et", "-", "CON");        // no lemma to count; the tag counts
    add_gold("arma", "arma", "NN");    // unknown to the tagger, right lemma
    add_gold("virum", "vir", "NN");    // unknown to the tagger, wrong lemma
    add_gold(",", ",", "$,");          // punctuation, wrong lemma
    add_gold("cano", "cano", "V");     // no partner in the tagged text
    add_gold("Troiae", "Troia", "");   // no tag to count
    add_tagged("<w type=\"X\">&lt;s&gt;</w><w lemma=\"et\" type=\"CON\">et</w>"
               "<w lemma=\"arma\" type=\"NN\" function=\"unk\">arma</w>"
               "<w lemma=\"virus\" type=\"NN\" function=\"unk\">virum</w><c lemma=\"x\" type=\"$,\">,</c>"
               "<w lemma=\"Troia\" type=\"NE\">Troiae</w>");
    evaluate();
    EXPECT_EQ(pos.count("X"), 0u);
    EXPECT_EQ(result.correct_pos, 4);  // et, arma, virum, ","
    EXPECT_EQ(result.incorrect_pos, 0);
    EXPECT_EQ(result.correct_lemma, 2);  // arma, Troia
    EXPECT_EQ(result.incorrect_lemma, 1);  // virum
    EXPECT_EQ(result.correct_lemma_punctuation, 2);
    EXPECT_EQ(result.incorrect_lemma_punctuation, 2);  // virum and ","
    // A guessed lemma is never counted as predicted.
    EXPECT_EQ(lemma.m_a1p1, 1);  // Troia
    EXPECT_EQ(lemma.m_a1p0, 3);  // arma (right, guessed), virum, ","
    EXPECT_EQ(lemma.m_a0p1, 1);  // ","
    EXPECT_EQ(gold[5]->get_pos(), "V");  // untouched: never compared
}

TEST_F(Comparison, WrongTagsCountForGoldAndPredictedMatrices) {
    add_gold("bonus", "bonus", "ADJ");
    add_gold("meus", "meus", "ADJ");
    add_tagged("<w lemma=\"bonus\" type=\"V\">bonus</w><w lemma=\"meus\" type=\"PPOS\">meus</w>");
    evaluate(false, /*map_ppos_adj=*/true);
    EXPECT_EQ(result.incorrect_pos, 2);
    EXPECT_EQ(in(pos, "ADJ").m_a1p0, 2);
    EXPECT_EQ(in(pos, "V").m_a0p1, 1);
    // The mapping of PPOS chooses the matrix only; the tag was still wrong.
    EXPECT_EQ(in(pos, "ADJ").m_a0p1, 1);
    EXPECT_EQ(pos.count("PPOS"), 0u);
    // The participle-aware view compares with the mapped tag.
    EXPECT_EQ(in(participle, "ADJ").m_a1p0, 1);
    EXPECT_EQ(in(participle, "ADJ").m_a1p1, 1);
    EXPECT_EQ(in(participle, "V").m_a0p1, 1);
}

TEST_F(Comparison, WritesEveryErrorToItsLog) {
    add_gold("amat", "amo", "V");
    add_tagged("<w lemma=\"amor\" type=\"NN\">amat</w>");
    evaluate();
    std::ostringstream g;
    std::ostringstream t;
    g << *gold[0];
    t << *tagged[0];
    EXPECT_EQ(lemma_log.str(), "incorrect lemma\ntagger: \n" + t.str() + "\ngold: \n" + g.str() + "\n");
    EXPECT_EQ(pos_log.str(), "incorrect pos\nexpected: \n" + g.str() + "\nwas: \n" + t.str() + "\n");
    EXPECT_EQ(alignment_log.str(),
              "predicted: \n" + tagged[0]->to_string() + "goldl: \n" + gold[0]->to_string());
    EXPECT_NE(lemma_log.str().find("amor"), std::string::npos);
}

}  // namespace
}  // namespace quillan
