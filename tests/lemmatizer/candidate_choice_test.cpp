// The language-model choice among the candidates of the outside programs, with
// the tiny unigram model tests/data/lemmatizer/lemmas.arpa.
#include "lemmatizer/LMScoreFunctor.h"
#include "lemmatizer/candidate_choice.h"
#include "lemmatizer_test_support.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lm/Ngram.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>

namespace quillan {
namespace {

using test::LogCapture;
using ::testing::ElementsAre;
using ::testing::Pair;
using Predicted = WordFormContainer::PredictedList;

// The engine's set-up: a vocabulary that allows unknown words and an order-0 model over it.
struct LemmaModel {
    lm::Vocab vocab;
    std::unique_ptr<lm::Ngram> model;
    LemmaModel() {
        vocab.unkIsWord() = true;
        model = std::make_unique<lm::Ngram>(vocab, 0);
        EXPECT_TRUE(model->read(test::test_data_dir() + "/lemmatizer/lemmas.arpa")) << model->error();
    }
};

std::string choose(const Predicted& predicted, const std::set<std::string>& lexicon_lemmas,
                   const LemmaModel* model = nullptr, const std::vector<std::string>& previous = {},
                   const std::string& language = "la", log4cpp::Category* log = nullptr) {
    return select_lemma(previous, lexicon_lemmas, predicted.begin(), predicted.end(), model ? &model->vocab : nullptr,
                        model ? model->model.get() : nullptr, language, log);
}

TEST(CombineLemmas, KeepsWhatTheLexiconKnows) {
    struct Case {
        const char* name;
        Predicted predicted;
        std::set<std::string> lexicon;
        std::string language;
        std::vector<std::string> candidates;
        std::map<std::string, double> scores;
    } cases[] = {
        {"intersection in list order", {{"b", 0.2}, {"x", 0.5}, {"a", 0.3}}, {"a", "b"}, "la", {"b", "a"},
         {{"a", 0.3}, {"b", 0.2}, {"x", 0.5}}},
        {"lower-cased form with the prediction's score", {{"Rosa", 0.7}}, {"rosa"}, "la", {"rosa"},
         {{"Rosa", 0.7}, {"rosa", 0.7}}},
        {"sum added for Latin", {{"esse", 0.9}}, {"esse", "sum"}, "la", {"esse", "sum"}, {{"esse", 0.9}}},
        {"sum not added for English", {{"esse", 0.9}}, {"esse", "sum"}, "en", {"esse"}, {{"esse", 0.9}}},
        {"no match: the lexicon lemmas", {{"x", 0.9}}, {"b", "a"}, "la", {"a", "b"}, {{"x", 0.9}}},
        {"no lexicon lemmas: every prediction", {{"x", 0.9}, {"y", 0.1}}, {}, "la", {"x", "y"},
         {{"x", 0.9}, {"y", 0.1}}},
        {"first score of a repeated prediction", {{"a", 0.1}, {"a", 0.9}}, {"a"}, "la", {"a", "a"}, {{"a", 0.1}}},
    };
    for (const auto& c : cases) {
        std::map<std::string, double> scores;
        std::vector<std::string> candidates;
        combine_lemmas(c.predicted.begin(), c.predicted.end(), c.lexicon, c.language, scores, candidates);
        EXPECT_EQ(candidates, c.candidates) << c.name;
        EXPECT_EQ(scores, c.scores) << c.name;
    }
}

TEST(SelectLemma, EdgeCasesOfTheChoice) {
    // One candidate wins whatever its scores.
    EXPECT_EQ(choose({{"rosa", 0.0}}, {"rosa"}), "rosa");
    // Equal language-model probability: the higher lemmatizer score.
    EXPECT_EQ(choose({{"a", 0.2}, {"b", 0.8}}, {"a", "b"}), "b");
    // Equal totals: the earlier candidate.
    EXPECT_EQ(choose({{"a", 0.5}, {"b", 0.5}}, {"a", "b"}), "a");
    EXPECT_EQ(choose({{"b", 0.5}, {"a", 0.5}}, {"a", "b"}), "b");
    // Nothing at all.
    EXPECT_EQ(choose({}, {}), "");
    // Only the lexicon knows something: its first lemma (no tool score for any).
    EXPECT_EQ(choose({}, {"b", "a"}), "a");
}

TEST(SelectLemma, TheLanguageModelCanOverruleTheLemmatizer) {
    LemmaModel model;
    const Predicted predicted = {{"domina", 0.6}, {"dominus", 0.4}};
    const std::set<std::string> lexicon = {"domina", "dominus"};
    EXPECT_EQ(choose(predicted, lexicon), "domina");
    // log10 P: dominus -1.5, domina -3.0 with the sentence end. Probabilities
    // 10^-1.5 and 10^-3: 0.5 * 0.969 + 0.5 * 0.4 beats 0.5 * 0.031 + 0.5 * 0.6.
    EXPECT_EQ(choose(predicted, lexicon, &model), "dominus");
    // After nine previous lemmas the per-word mean flattens the difference to
    // 10^(1.5 / 10): 0.5 * 0.586 + 0.2 < 0.5 * 0.414 + 0.3.
    const std::vector<std::string> nine(9, "rosa");
    EXPECT_EQ(choose(predicted, lexicon, &model, {"rosa", "rosa", "rosa"}), "dominus");
    EXPECT_EQ(choose(predicted, lexicon, &model, nine), "domina");
}

TEST(SelectLemma, UnknownWordsMapToUnkAndAreLoggedAtDebug) {
    LemmaModel model;
    LogCapture log(log4cpp::Priority::DEBUG);
    // "Dominus" is found through its lower-cased form; "xyz" is unknown and
    // left out of the sum, so its probability is that of the sentence end alone.
    EXPECT_EQ(choose({{"xyz", 0.5}, {"Dominus", 0.5}}, {"xyz", "Dominus"}, &model, {"unknownprev"}, "la", log.get()),
              "xyz");
    EXPECT_EQ(log.count("DEBUG unknown lemma: xyz"), 1) << log.text();
    EXPECT_EQ(log.count("unknown lemma: Dominus"), 0);
    for (const char* line : {"DEBUG previous lemmas: ", "DEBUG unknownprev", "DEBUG predicted lemmas: ",
                             "DEBUG xyz:0.5", "DEBUG intersection: ", "DEBUG lm lemma: Dominus", "DEBUG score: -1.5",
                             "DEBUG score: -1", "DEBUG total score: "})
        EXPECT_GE(log.count(line), 1) << line << "\n" << log.text();
}

TEST(CombineWfs, KeepsPredictionsThatAreLexiconWordForms) {
    BaseLexicalEntry mater("mater", "mater", "NN");
    Lexicon lexicon;
    add_to_lexicon(lexicon, "mater", &mater);
    const Predicted predicted = {{"rnater", 0.6}, {"Mater", 0.3}, {"mater", 0.1}};
    std::map<std::string, double> scores;
    std::vector<std::string> candidates;
    double sum = 0;
    combine_wfs(predicted.begin(), predicted.end(), lexicon, "la", scores, candidates, sum);
    EXPECT_THAT(candidates, ElementsAre("mater", "mater"));
    EXPECT_DOUBLE_EQ(sum, 0.4);
    EXPECT_THAT(scores, ElementsAre(Pair("Mater", 0.3), Pair("mater", 0.3), Pair("rnater", 0.6)));

    candidates.clear();
    combine_wfs(predicted.begin(), predicted.begin() + 1, lexicon, "la", scores, candidates, sum);
    EXPECT_THAT(candidates, ElementsAre("rnater"));
    EXPECT_DOUBLE_EQ(sum, 0.6);
}

TEST(SelectOcrWf, NormalisedDecoderScoresRankPredictionsTheLexiconLacks) {
    const Lexicon lexicon;
    auto select = [&](const Predicted& predicted, bool rank) {
        return select_ocr_wf({}, lexicon, predicted.begin(), predicted.end(), nullptr, nullptr, "la", rank, nullptr);
    };
    EXPECT_EQ(select({{"a", 0.2}, {"b", 0.5}, {"c", 0.3}}, false), "b");
    EXPECT_EQ(select({{"a", 0.2}, {"b", 0.5}, {"c", 0.3}}, true), "b");
    // Scores whose mixing is not a number rank last instead of breaking the sort.
    EXPECT_EQ(select({{"a", -1.0}, {"b", 2.0}}, false), "b");
    // Scores that sum to 0 leave every total equal: the first one.
    EXPECT_EQ(select({{"a", 0.0}, {"b", 0.0}}, false), "a");
    EXPECT_EQ(select({}, false), "");
}

TEST(LMScoreFunctor, MixesLinearlyOrLogLinearly) {
    const std::map<std::string, double> tool = {{"a", 0.6}, {"b", std::log(0.2)}};
    const std::map<std::string, double> lm = {{"a", 0.1}, {"b", 0.3}};
    const LMScoreFunctor linear(&tool, &lm, 0.4, 1.0, 0.5, false, false, false, nullptr);
    EXPECT_DOUBLE_EQ(linear.get_score("a"), 0.5 * 0.25 + 0.5 * 0.6);
    EXPECT_DOUBLE_EQ(linear.get_score("missing"), 0.0);
    EXPECT_TRUE(linear("a", "missing") == false && linear("missing", "a"));
    const LMScoreFunctor log_linear(&tool, &lm, 0.4, 2.0, 0.25, true, true, true, nullptr);
    EXPECT_NEAR(log_linear.get_score("b"), std::pow(0.1, 0.75) * std::pow(0.75, 0.25), 1e-12);
    // A normaliser of 0 counts as 1.
    const LMScoreFunctor zero(&tool, &lm, 0.0, 0.0, 0.5, false, false, false, nullptr);
    EXPECT_DOUBLE_EQ(zero.get_score("a"), 0.5 * 0.1 + 0.5 * 0.6);
}

TEST(GetSuffix, TheEndingAfterTheSharedBeginning) {
    struct Case {
        const char* lemma;
        const char* word_form;
        const char* suffix;
    } table[] = {
        {"dominus", "domina", "a"}, {"dominus", "dominus", ""}, {"rosa", "rosam", "m"}, {"amo", "am", ""},
        {"sum", "est", "est"},      {"", "rosa", "rosa"},       {"rosa", "", ""},       {"über", "übel", "l"},
        {"ǽsop", "ǽsopus", "us"},  {"Über", "über", "über"},
    };
    for (const auto& c : table)
        EXPECT_EQ(get_suffix(Glib::ustring(c.lemma), Glib::ustring(c.word_form)).raw(), c.suffix)
            << c.lemma << " / " << c.word_form;
}

TEST(LemmaByFormCounts, TheCorpusDecidesOnlyWithEnoughTokensAndAClearLead) {
    struct Case {
        std::map<std::string, long long> counts;
        const char* lemma;
    } table[] = {
        {{{"quis", 47}, {"qui", 4}}, "quis"},   // the form's own lemma beats the frequent one
        {{{"qui", 4}, {"quis", 47}}, "quis"},   // whatever the order
        {{{"meus", 19}, {"ego", 0}}, "meus"},   // the analyser's reading no corpus gives
        {{{"quis", 3}}, "quis"},                // the fewest tokens that decide
        {{{"quis", 2}, {"qui", 0}}, ""},        // too few
        {{{"quis", 8}, {"qui", 4}}, ""},        // twice the other's is no clear lead
        {{{"quis", 9}, {"qui", 4}}, "quis"},
        {{{"a", 1}, {"b", 9}, {"c", 5}}, ""},   // the second largest after the largest
        {{{"a", 0}, {"b", 0}}, ""},             // no corpus count: the lemma model chooses
        {{}, ""},
    };
    for (const auto& c : table) {
        std::string shown;
        for (const auto& [lemma, count] : c.counts)
            shown += lemma + ":" + std::to_string(count) + " ";
        EXPECT_EQ(lemma_by_form_counts(c.counts), c.lemma) << shown;
    }
}

TEST(GetPos, OnlyWhenTheEntriesOfTheLemmaAgree) {
    BaseLexicalEntry rosam("rosa", "rosam", "NN"), rosae("rosa", "rosae", "NN"), named("rosa", "rosa", "NE"),
        other("rosam", "rosam", "V");
    EXPECT_EQ(get_pos({&rosam, &rosae, &other}, "rosa"), "NN");
    EXPECT_EQ(get_pos({&rosam, &rosae, &named}, "rosa"), "");
    EXPECT_EQ(get_pos({&rosam, &rosae}, "dominus"), "");
    EXPECT_EQ(get_pos({}, "rosa"), "");
}

}  // namespace
}  // namespace quillan
