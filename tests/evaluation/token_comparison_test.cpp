/*
 * Checks how tagged tokens are scored against gold tokens, from a single pair up to whole
 * sequences. compare decides about one pair; evaluate_vectors aligns two sequences, brings their
 * tags to common names, and fills counts, matrices and logs. evaluate_vectors_obsolete instead
 * pairs equal forms within a window or takes pairs fixed by the caller, and the two window
 * searches are tested by themselves as well. A last group measures gold tokens against a lexicon
 * and a set of names, with no tagged text. The evaluations change the tags of the tokens they
 * compare, so expectations about tags and logs are read after the call.
 */
#include "evaluation/token_comparison.h"

#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/corpus_readers.h"
#include "evaluation/lexicon_coverage.h"
#include "evaluation_fixtures.h"
#include "text/Separators.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// Tagged tokens come from TEI as the tagger writes it; gold tokens are made
// directly. Both are deleted with the fixture.
class Comparison : public testing::Test, protected test::EvaluationData {
protected:
    // Takes the form first, while the LexicalEntry constructor takes the lemma first.
    void add_gold(const std::string& form, const std::string& lemma, const std::string& tag) {
        gold.push_back(new LexicalEntry(lemma, form, tag));
    }
    // `words`: TEI "w" and "c" elements.
    void add_tagged(const std::string& words) {
        xmlpp::DomParser parser;
        // XML allows a single root, so the wrapping body lets `words` hold several elements.
        // Markup characters in a token must be escaped, as in "&lt;s&gt;".
        parse_safe_xml_memory(parser, "<body>" + words + "</body>", "the document");
        // Tokens are appended to `tagged`, so repeated calls build one sequence.
        parse_xml(parser.get_document()->get_root_node(), tagged, false);
    }
    // Call it after the tokens have been added. Counts, matrices and logs all belong to the
    // fixture, which googletest makes anew for each test, so nothing carries over from one test to
    // the next.
    void evaluate(bool ignore_ne = false, bool map_ppos_adj = false) {
        evaluate_vectors(gold, tagged, result, lemma, pos, participle, &lemma_log, &pos_log, &alignment_log, true,
                         ignore_ne, map_ppos_adj, lexicon, false, {}, SEPARATORS.raw());
    }
    // A name without a matrix gives a default one, so a zero here does not tell a missing matrix
    // from an unused one. Tests that care about the difference ask count() as well.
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
        // With aonc, a gold lemma in lower case is accepted for a capitalised form tagged NNP. The
        // tag NN does not qualify, nor does a tagged lemma that is a list, such as "Apple,x".
        bool aonc;
        // Makes NE and NN count as the same tag. Without it, the same pair has the right lemma and
        // the wrong tag.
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
        // The results start as the opposite of what is expected, so a value that compare forgets
        // to set makes the test fail.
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
    // Forms are trimmed before they are compared, and a form with nothing left matches nothing,
    // not even itself.
    EXPECT_FALSE(matches(&blank, &blank));
    const LexicalEntry comma("comma", ",", "");
    const LexicalEntry rparen("RPAREN", ")", "");
    EXPECT_TRUE(equivalent_perseus(&comma, &comma));
    EXPECT_TRUE(equivalent_perseus(&rparen, &rparen));
    // Each entry fits its own treebank name, but the two stand for different characters.
    EXPECT_FALSE(equivalent_perseus(&comma, &rparen));
}

TEST_F(Comparison, NormalisesBothTagSetsAndWritesThemBack) {
    add_gold("tres", "tres", "CARD");
    add_gold("Roma", "Roma", " NP ");
    add_gold("urbs", "urbs", "Noun");
    // No pair has the same tag as written: CARD and ORD both become NUM, " NP " is trimmed and
    // becomes NE, and Noun and N become NN. All three are right only after that step.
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
    // The matrices are stored under the common names, not under the tags as written.
    EXPECT_EQ(in(pos, "NUM").m_a1p1, 1);
    EXPECT_EQ(in(pos, "NE").m_a1p1, 1);
    EXPECT_EQ(result.correct_lemma, 3);
    EXPECT_EQ(lemma.m_a1p1, 3);
    // The accuracies are already calculated when the evaluation returns.
    EXPECT_DOUBLE_EQ(result.accuracy_pos, 1.0);
}

TEST_F(Comparison, NounsOfEitherKindCountUnderThePredictedName) {
    add_gold("Caesar", "Caesar", "NE");
    add_tagged("<w lemma=\"Caesar\" type=\"NN\">Caesar</w>");
    evaluate(/*ignore_ne=*/true);
    EXPECT_EQ(result.correct_pos, 1);
    EXPECT_EQ(in(pos, "NN").m_a1p1, 1);
    // The matrix for the gold name exists but stays empty: the pair was booked under NN alone, as
    // a hit, and not as a miss for NE.
    EXPECT_EQ(in(pos, "NE").get_all(), 0);
    EXPECT_EQ(pos.count("NE"), 1u);
}

TEST_F(Comparison, ParticiplesTaggedAsVerbs) {
    LexicalEntry participle_entry("amo", "amatus", "VPP");
    // The lexicon holds a pointer to this local entry, so the entry must be there for as long as
    // the lexicon is searched. Its tag VPP is what makes "amatus" a participle.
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
    // The first token is a hit for VP because its gold ADJ was rewritten to VP. The second is a
    // false VP and a missed NN.
    EXPECT_EQ(in(pos, "VP").m_a1p1, 1);
    EXPECT_EQ(in(pos, "VP").m_a0p1, 1);
    EXPECT_EQ(in(pos, "NN").m_a1p0, 1);
    // In this view both tokens are hits for VP, so the gold NN leaves no trace under its own name.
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
    // Seven gold tokens face six tagged ones, and this is the one the alignment leaves alone.
    add_gold("cano", "cano", "V");     // no partner in the tagged text
    add_gold("Troiae", "Troia", "");   // no tag to count
    // function="unk" marks a token the tagger did not know, whose lemma is therefore a guess.
    add_tagged("<w type=\"X\">&lt;s&gt;</w><w lemma=\"et\" type=\"CON\">et</w>"
               "<w lemma=\"arma\" type=\"NN\" function=\"unk\">arma</w>"
               "<w lemma=\"virus\" type=\"NN\" function=\"unk\">virum</w><c lemma=\"x\" type=\"$,\">,</c>"
               "<w lemma=\"Troia\" type=\"NE\">Troiae</w>");
    evaluate();
    // Markup does not even create a matrix for its tag.
    EXPECT_EQ(pos.count("X"), 0u);
    EXPECT_EQ(result.correct_pos, 4);  // et, arma, virum, ","
    EXPECT_EQ(result.incorrect_pos, 0);
    EXPECT_EQ(result.correct_lemma, 2);  // arma, Troia
    EXPECT_EQ(result.incorrect_lemma, 1);  // virum
    // The same two as above; punctuation adds to these counts only when its token is ",", whose
    // lemma is wrong here.
    EXPECT_EQ(result.correct_lemma_punctuation, 2);
    EXPECT_EQ(result.incorrect_lemma_punctuation, 2);  // virum and ","
    // A guessed lemma is never counted as predicted.
    EXPECT_EQ(lemma.m_a1p1, 1);  // Troia
    // A wrong lemma of a known token counts twice, as a miss here and as a false prediction below;
    // that is the ",". The guessed ones, arma and virum, add only the miss.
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
    // Both tokens miss the gold ADJ. The prediction for "bonus" is then booked as a false V, and
    // that for "meus" as a false ADJ, since PPOS is mapped to ADJ.
    EXPECT_EQ(in(pos, "ADJ").m_a1p0, 2);
    EXPECT_EQ(in(pos, "V").m_a0p1, 1);
    // The mapping of PPOS chooses the matrix only; the tag was still wrong.
    EXPECT_EQ(in(pos, "ADJ").m_a0p1, 1);
    EXPECT_EQ(pos.count("PPOS"), 0u);
    // The participle-aware view compares with the mapped tag.
    EXPECT_EQ(in(participle, "ADJ").m_a1p0, 1);
    // Here "meus" is a hit, because its mapped tag equals the gold one; "bonus" stays a miss for
    // ADJ and a false V.
    EXPECT_EQ(in(participle, "ADJ").m_a1p1, 1);
    EXPECT_EQ(in(participle, "V").m_a0p1, 1);
}

TEST_F(Comparison, WritesEveryErrorToItsLog) {
    add_gold("amat", "amo", "V");
    add_tagged("<w lemma=\"amor\" type=\"NN\">amat</w>");
    evaluate();
    std::ostringstream g;
    std::ostringstream t;
    // Printed after the evaluation, so that the text shows the tags as the logs saw them.
    g << *gold[0];
    t << *tagged[0];
    // The lemma log names the tagger's token first and the tag log the gold token first.
    EXPECT_EQ(lemma_log.str(), "incorrect lemma\ntagger: \n" + t.str() + "\ngold: \n" + g.str() + "\n");
    EXPECT_EQ(pos_log.str(), "incorrect pos\nexpected: \n" + g.str() + "\nwas: \n" + t.str() + "\n");
    EXPECT_EQ(alignment_log.str(),
              "predicted: \n" + tagged[0]->to_string() + "goldl: \n" + gold[0]->to_string());
    // The comparisons above use the same printer on both sides and would pass even if it left out
    // the lemma. This makes sure that the wrong lemma can be read in the log.
    EXPECT_NE(lemma_log.str().find("amor"), std::string::npos);
}

// Token sequences made of word forms alone, deleted with the holder.
struct OwnedForms {
    explicit OwnedForms(std::initializer_list<const char*> forms) {
        for (const char* form : forms)
            entries.push_back(new LexicalEntry("", form, ""));
    }
    // A copy would hold the same raw pointers, and both destructors would delete them.
    OwnedForms(const OwnedForms&) = delete;
    OwnedForms& operator=(const OwnedForms&) = delete;
    ~OwnedForms() {
        for (LexicalEntry* e : entries)
            delete e;
    }
    // A plain vector of pointers, because the searches take its address or its iterators.
    std::vector<LexicalEntry*> entries;
};

TEST(WindowSearch, FindsTheNearestPairOfEqualForms) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> gold;
        std::initializer_list<const char*> tagged;
        // The search starts at p1 in gold and p2 in tagged and stops before end_p1 and end_p2. The
        // result is given as positions in the whole sequences, not as offsets from the start, and
        // (-1, -1) means that nothing was found.
        int p1, p2, end_p1, end_p2, search_window, lower_limit;
        std::pair<int, int> expected;
    };
    // A pair's window is decided by the larger of its two offsets. With limit 3 the equal pairs
    // (0, 0), (1, 1) and (2, 2) are passed over, leaving (3, 3): its offset 3 is out of reach for
    // search window 3 and found with 4. An end beyond the sequence must not lead to reading past
    // its last token.
    const Case cases[] = {
        {"a token inserted by the tagger", {"a", "b"}, {"x", "a", "b"}, 0, 0, 2, 3, 10, 0, {0, 1}},
        {"forms are trimmed", {" a "}, {"a"}, 0, 0, 1, 1, 10, 0, {0, 0}},
        {"the lower limit skips the current pair", {"a", "b"}, {"a", "b"}, 0, 0, 2, 2, 10, 1, {1, 1}},
        {"from later positions", {"q", "a", "b"}, {"b", "r", "a"}, 1, 1, 3, 3, 10, 0, {1, 2}},
        // Window 2 holds (1, 2) and (2, 0): the first in order wins.
        {"the first pair of the smallest window", {"q", "a", "b"}, {"b", "r", "a"}, 0, 0, 3, 3, 10, 0, {1, 2}},
        // (1, 3) comes first in order but (2, 0) lies in a smaller window.
        {"a smaller window wins over order", {"q", "a", "b"}, {"b", "r", "r", "a"}, 0, 0, 3, 4, 10, 0, {2, 0}},
        {"offsets stay below the search window", {"0", "1", "2", "a"}, {"0", "1", "2", "a"}, 0, 0, 4, 4, 3, 3,
         {-1, -1}},
        {"the last offset below the window", {"0", "1", "2", "a"}, {"0", "1", "2", "a"}, 0, 0, 4, 4, 4, 3, {3, 3}},
        {"positions at the end are not tried", {"x", "a"}, {"y", "a"}, 0, 0, 1, 2, 10, 0, {-1, -1}},
        {"at the gold end", {"a"}, {"a"}, 1, 0, 1, 1, 10, 0, {-1, -1}},
        {"at the tagged end", {"a"}, {"a"}, 0, 1, 1, 1, 10, 0, {-1, -1}},
        {"nothing matches", {"a", "b"}, {"c", "d"}, 0, 0, 2, 2, 10, 0, {-1, -1}},
        {"an end beyond the sequence", {"x"}, {"y"}, 0, 0, 5, 5, 10, 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnedForms gold(c.gold);
        const OwnedForms tagged(c.tagged);
        EXPECT_EQ(find_next_match_indices(&gold.entries, &tagged.entries, c.p1, c.p2, c.end_p1, c.end_p2,
                                          c.search_window, c.lower_limit),
                  c.expected);
    }
}

TEST(WindowSearch, MovesIteratorsToTheNearestPairInOneSquare) {
    struct Case {
        const char* what;
        std::initializer_list<const char*> gold;
        std::initializer_list<const char*> tagged;
        // Unlike in the search by positions, the window is inclusive here: with 2, an offset of 2
        // is still tried and 3 is not. The lower limit holds for both offsets. In {"a", "a"}
        // against {"a", "a"} with limit 1, the pairs (0, 1) and (1, 0) match too, yet (1, 1) is
        // the answer.
        int search_window, lower_limit;
        int expected_gold, expected_tagged;  // -1: not found
    };
    const Case cases[] = {
        // (1, 3) comes first in order; (2, 0) has the smaller largest offset.
        {"the least largest offset", {"q", "a", "b"}, {"b", "r", "r", "a"}, 3, 0, 2, 0},
        {"the square's last offset is tried", {"q", "a"}, {"r", "r", "a"}, 2, 0, 1, 2},
        {"beyond the square", {"q", "a"}, {"r", "r", "r", "a"}, 2, 0, -1, -1},
        {"the lower limit skips the current pair", {"a", "a"}, {"a", "a"}, 5, 1, 1, 1},
        {"offsets past the ends are skipped", {"a"}, {"b"}, 9, 0, -1, -1},
        {"an empty sequence", {}, {"a"}, 9, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedForms gold(c.gold);
        OwnedForms tagged(c.tagged);
        // Both iterators are passed to be moved, so they need names of their own.
        auto it_gold = gold.entries.begin();
        auto it_tagged = tagged.entries.begin();
        const bool found =
            find_next_match(it_gold, it_tagged, gold.entries.end(), tagged.entries.end(), c.search_window, c.lower_limit);
        EXPECT_EQ(found, c.expected_gold >= 0);
        // When nothing is found the iterators must still be at the beginning, hence 0 in place of
        // -1.
        EXPECT_EQ(it_gold - gold.entries.begin(), std::max(c.expected_gold, 0));
        EXPECT_EQ(it_tagged - tagged.entries.begin(), std::max(c.expected_tagged, 0));
    }
}

class EarlyComparison : public Comparison {
protected:
    // Without fixed pairs the tokens are paired by searching for equal forms. The alignment log is
    // null, which the evaluation accepts.
    void evaluate_early(const std::map<int, int>& fixed_pairs = {}) {
        evaluate_vectors_obsolete(gold, tagged, result, lemma, pos, participle, &lemma_log, &pos_log, nullptr, false,
                                  false, false, lexicon, false, fixed_pairs, SEPARATORS.raw());
    }
};

TEST_F(EarlyComparison, PairsEqualFormsWithinTheWindow) {
    add_gold("puella", "puella", "NN");
    add_gold("amat", "amo", "V");
    add_gold("nautam", "nauta", "NN");  // the tagger lost it: passed over
    add_gold(".", ".", "$.");
    add_gold("<s>", "<s>", "X");
    // "et" has no gold partner and "nautam" no tagged one, so the search has to step over a token
    // on either side to get back in line.
    add_tagged("<w lemma=\"et\" type=\"CON\">et</w><w lemma=\"puella\" type=\"NN\">puella</w>"
               "<w lemma=\"amor\" type=\"N\">amat</w><c lemma=\".\" type=\"$.\">.</c>"
               "<w type=\"X\">&lt;s&gt;</w>");
    evaluate_early();
    // puella right, amat wrong; "." is no lemma to count.
    EXPECT_EQ(result.correct_lemma, 1);
    EXPECT_EQ(result.incorrect_lemma, 1);
    // Although "." was compared, this evaluation leaves the punctuation counts and the lemma
    // matrix at 0.
    EXPECT_EQ(result.correct_lemma_punctuation, 0);
    EXPECT_EQ(result.incorrect_lemma_punctuation, 0);
    EXPECT_EQ(lemma.get_all(), 0);
    // Parts of speech: puella and "." right, amat wrong (N is NN after the
    // common names); markup is counted nowhere.
    EXPECT_EQ(result.correct_pos, 2);
    EXPECT_EQ(result.incorrect_pos, 1);
    // The wrong pair is booked on both sides: a false NN and a missed V.
    EXPECT_EQ(in(pos, "NN").m_a0p1, 1);
    EXPECT_EQ(in(pos, "V").m_a1p0, 1);
    EXPECT_EQ(tagged[2]->get_pos(), "NN");
    EXPECT_EQ(gold[2]->get_pos(), "NN");  // never compared
    EXPECT_DOUBLE_EQ(result.accuracy_lemma, 0.5);
    std::ostringstream g;
    std::ostringstream t;
    g << *gold[1];
    t << *tagged[2];
    // The wording differs from the lemma log of evaluate_vectors: the gold token comes first,
    // under "expected".
    EXPECT_EQ(lemma_log.str(), "incorrect lemma\nexpected: \n" + g.str() + "\nwas: \n" + t.str() + "\n");
}

TEST_F(EarlyComparison, LemmasOfPunctuationCharactersAreNotCounted) {
    // The tagged lemma is "y" throughout, so a lemma that was counted would be wrong. "()" is left
    // out like a single character because the two stand next to each other in the text of exempt
    // characters; the empty lemma is left out too.
    for (const char* lemma : {";", "/", "-", " ", "\t", "(", ")", "[", "]", "?", "!", "|", "()", ""})
        add_gold("x", lemma, "X");
    add_gold("x", "|x", "X");  // not in the text: counted
    // One tagged token for each gold one, all of the form "x", so the tokens pair off in order.
    for (std::size_t i = 0; i < gold.size(); ++i)
        add_tagged("<w lemma=\"y\" type=\"X\">x</w>");
    evaluate_early();
    EXPECT_EQ(result.incorrect_lemma, 1);
    EXPECT_EQ(result.correct_lemma, 0);
    // The exemption is for lemmas only; the tag is counted for all the tokens.
    EXPECT_EQ(result.correct_pos, static_cast<int>(gold.size()));
}

TEST_F(EarlyComparison, FixedPairsComeFromTheCallersMap) {
    add_gold("arma", "arma", "NN");
    add_gold("virum", "vir", "NN");
    add_tagged("<w lemma=\"arma\" type=\"NN\">arma</w><w lemma=\"x\" type=\"V\">x</w>"
               "<w lemma=\"vir\" type=\"NN\">viro</w>");
    // Key 1 pairs gold 1 with tagged 2 although their forms differ; gold 0
    // is stepped over.
    evaluate_early({{1, 2}});
    // Gold 0 would have matched tagged 0 in form, lemma and tag, so a sum of 1 shows that it was
    // not compared.
    EXPECT_EQ(result.correct_lemma + result.incorrect_lemma, 1);
    EXPECT_EQ(result.correct_lemma, 1);
    EXPECT_EQ(result.correct_pos, 1);
    EXPECT_EQ(result.incorrect_pos, 0);
    // A fixed pair naming a token beyond the tagged text is not compared.
    EvaluationResult beyond;
    // The tagged text has three tokens, so position 7 must be recognised as out of range before it
    // is used. The fresh result keeps the counts of the first call out of the check, and null is
    // passed for all three logs.
    evaluate_vectors_obsolete(gold, tagged, beyond, lemma, pos, participle, nullptr, nullptr, nullptr, false, false,
                              false, lexicon, false, {{1, 7}}, SEPARATORS.raw());
    EXPECT_EQ(beyond.correct_pos + beyond.incorrect_pos, 0);
}

// Gold tokens measured against a lexicon alone.
class LexiconCoverage : public testing::Test {
protected:
    // Entries are deleted through `owned` alone; `gold` and `lexicon` only share the pointers.
    ~LexiconCoverage() override {
        for (LexicalEntry* e : owned)
            delete e;
    }
    void add_entry(const std::string& form, const std::string& lemma, const std::string& tag) {
        owned.push_back(new LexicalEntry(lemma, form, tag));
        // The key is the word form, and a form may have several entries, as "amor" does below.
        lexicon.emplace(form, owned.back());
    }
    void add_gold(const std::string& form, const std::string& lemma, const std::string& tag) {
        owned.push_back(new LexicalEntry(lemma, form, tag));
        gold.push_back(owned.back());
    }

    std::vector<LexicalEntry*> owned;
    std::vector<LexicalEntry*> gold;
    LexicalEntryMultimap lexicon;
    std::set<std::string> names;
};

TEST_F(LexiconCoverage, CandidatesOfAFormItsLowerCaseAndNames) {
    add_entry("Amor", "Amor", "NE");
    add_entry("amor", "amor", "NN");
    add_entry("amor", "amo", "V");
    names = {"Johns", "John", "Paul"};
    struct Case {
        const char* form;
        std::set<std::string> lemmas;
        std::set<std::string> pos;
    };
    // "Amor" finds its own entry and those of "amor", while "amor" does not find "Amor": the
    // lookup goes down to lower case but not up. "Johns" gives "John" although "Johns" is itself
    // among the names, and "Paulss" gives nothing because "Pauls" is not a name.
    const Case cases[] = {
        {"Amor", {"Amor", "amor", "amo"}, {"NE", "NN", "V"}},
        {"amor", {"amor", "amo"}, {"NN", "V"}},
        {"AMOR", {"amor", "amo"}, {"NN", "V"}},
        // One final 's' comes off before the names are asked.
        {"Johns", {"John"}, {"NE"}},
        {"Paul", {"Paul"}, {"NE"}},
        {"Pauls", {"Paul"}, {"NE"}},
        {"Paulss", {}, {}},
        {"nemo", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The sets start filled, to show that candidates are added and what was there is kept.
        std::set<std::string> lemmas = {"kept"};
        std::set<std::string> parts_of_speech = {"kept"};
        get_lemmas_pos(c.form, names, lexicon, lemmas, parts_of_speech);
        std::set<std::string> expected_lemmas = c.lemmas;
        std::set<std::string> expected_pos = c.pos;
        expected_lemmas.insert("kept");
        expected_pos.insert("kept");
        EXPECT_EQ(lemmas, expected_lemmas);
        EXPECT_EQ(parts_of_speech, expected_pos);
    }
}

TEST_F(LexiconCoverage, CountsWhatTheLexiconOffers) {
    add_entry("amat", "amo", "V");
    add_entry("well", "well", "ADV");
    add_entry("Leeds", "Leeds", "NE");
    add_entry("Apple", "Apple", "NE");
    add_entry("USA", "USA", "NE");
    add_entry("odd", "odd", "XYZ");
    names = {"Jean-Paul"};
    struct Case {
        const char* form;
        const char* lemma;
        const char* tag;
        bool lemma_right, pos_right;
    };
    // A token is right when its lemma or tag is among the candidates for its form, so each half
    // can fail alone: "amat" with VBZ has the right tag and the wrong lemma, with NN the reverse.
    // "<hypen>" in a gold lemma is read as "-". "usa" needs the word form itself, since
    // capitalising it would give "Usa".
    const Case cases[] = {
        {"amat", "amo", "VV", true, true},           // VV is V
        {"+well", "well", "RB", true, true},         // '+' dropped; RB is ADV
        {"Jean-Paul", "Jean<hypen>Paul", "NNP", true, true},  // a name; NNP is NE
        {"Leeds", "Leeds", "NP1t", true, true},      // the first pair of NP1t names NE
        {"Apple", "apple", "NNP", true, true},       // capitalised lemma (with correct_anc)
        {"USA", "usa", "NNP", true, true},           // the word form itself
        {"apple", "apple", "NNP", false, false},     // lower-case form: no correction
        {"Apple", "apple", "NN1n", false, false},    // not "NNP": no correction
        {"odd", "odd", "XYZ", true, true},           // a tag the table lacks stays
        {"amat", "amor", "VBZ", false, true},
        {"amat", "amo", "NN", true, false},
        {"nemo", "nemo", "PN", false, false},
    };
    // Adding the cases first keeps gold[i] in step with cases[i], which the loop over the logs
    // relies on.
    for (const Case& c : cases)
        add_gold(c.form, c.lemma, c.tag);
    // Punctuation lemmas and empty ones are not counted at all.
    for (const char* lemma : {"", "-", ".", ",", ":", "(", ")", "!", "?", "''", "\"", "[", "]", "$", "/", ";"})
        add_gold("zzz", lemma, "zzz");

    std::ostringstream lemma_log;
    std::ostringstream pos_log;
    EvaluationResult result;
    evaluate_vector(gold, names, lexicon, result, &lemma_log, &pos_log, /*correct_anc=*/true);

    std::string expected_lemma_log;
    std::string expected_pos_log;
    int lemmas_right = 0;
    int pos_right = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::ostringstream token;
        token << *gold[i];
        // A bool adds 0 or 1. With these cases 8 of 12 lemmas and 8 of 12 tags are right.
        lemmas_right += cases[i].lemma_right;
        pos_right += cases[i].pos_right;
        if (!cases[i].lemma_right)
            expected_lemma_log += "lemma not found \nexpected: \n" + token.str() + "\n";
        if (!cases[i].pos_right)
            expected_pos_log += "pos not found\nexpected: \n" + token.str() + "\n";
    }
    // The punctuation tokens are not part of the total, for lemmas or for tags.
    const int counted = static_cast<int>(std::size(cases));
    EXPECT_EQ(result.correct_lemma, lemmas_right);
    EXPECT_EQ(result.incorrect_lemma, counted - lemmas_right);
    EXPECT_EQ(result.correct_pos, pos_right);
    EXPECT_EQ(result.incorrect_pos, counted - pos_right);
    EXPECT_DOUBLE_EQ(result.accuracy_pos, static_cast<double>(pos_right) / counted);
    EXPECT_EQ(lemma_log.str(), expected_lemma_log);
    EXPECT_EQ(pos_log.str(), expected_pos_log);
    // The tokens themselves are not changed.
    EXPECT_EQ(gold[1]->get_word_form(), "+well");
    // Dropping the '+' and translating the tag must happen on copies, unlike in evaluate_vectors,
    // which writes the common names back.
    EXPECT_EQ(gold[0]->get_pos(), "VV");

    // Without correct_anc a lower-case lemma of a capitalised name is wrong.
    EvaluationResult strict;
    // Takes "Apple" with lemma "apple" and "USA" with lemma "usa", both of which were right above.
    // Null logs are accepted here too.
    evaluate_vector({gold[4], gold[5]}, names, lexicon, strict, nullptr, nullptr, false);
    EXPECT_EQ(strict.correct_lemma, 0);
    EXPECT_EQ(strict.incorrect_lemma, 2);
}

}  // namespace
}  // namespace quillan
