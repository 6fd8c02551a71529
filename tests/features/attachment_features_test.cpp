// Attachment of words that may be prepositions or adjectives as well as
// adverbs, judged by corpus association scores.
#include <log4cpp/Category.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <algorithm>
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/AttachmentFeature.h"
#include "features/AttachmentFeature2.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;
using Strings = std::vector<std::string>;

// Runs two attachment features over short Latin sentences and compares the attributes they give
// with expected ones. Both look up association scores between a word and its candidate nouns or
// verbs in one shared map; the first names the winning reading, the second grades the best score
// of each reading. Every sentence goes down the tagging road, the training road or both. Readings
// must be in the lexicon before tokens are added, since a token refers only to the readings its
// form has at that moment, and the features give nothing until the map is lent to them.
void add_attachment_readings(LatinSentence& s) {
    s.reading("ante", {"ante", "AP"}).reading("ante", {"ante", "ADV"});
    s.reading("contra", {"contra", "AP"}).reading("contra", {"contra", "ADV"});
    s.reading("contra", {"contra", "ADJ"});
    s.reading("multum", {"multus", "ADJ"}).reading("multum", {"multum", "ADV"});
    s.reading("per", {"per", "AP"});
    s.reading("magnum", {"magnus", "ADJ"});
    s.reading("templum", {"templum", "NN"});
    s.reading("forum", {"forum", "NN"});
    s.reading("stat", {"sto", "V"});
    s.reading("amor", {"amor", "NN"}).reading("amor", {"amo", "V"});
}

// The constructor adds the readings before a test can add tokens. The features hold a pointer to
// the scores, which are declared first and so outlive them.
struct AttachmentTest : testing::Test {
    AttachmentTest() { add_attachment_readings(sentence); }
    Strings tags(CrfFeature& f, int pos) { return test::tagging_road(f, pos, sentence.containers()); }
    Strings training(CrfFeature& f, int pos) { return test::training_road(f, pos, sentence.training()); }

    LatinSentence sentence;
    AttachmentMap scores;
    AttachmentFeature decide;
    AttachmentFeature2 grade;

    // A step of its own, so that a test can also look at a feature without statistics.
    void lend() {
        decide.set_corpus_attachment_statistics(&scores);
        grade.set_corpus_attachment_statistics(&scores);
    }
};

TEST_F(AttachmentTest, PrepositionReadingAgainstAdverbReading) {
    // Candidates of "ante" as preposition: the nouns that follow, over
    // adjectives, up to the verb; as adverb: the verbs of the sentence.
    sentence.tokens({"ante", "magnum", "templum", "stat", "forum"});
    // "magnum" is passed over and "stat" ends the search, so 5.0 for "forum" must not count. That
    // leaves 1.3 for the preposition against 0.4 for the adverb: AP wins, graded STRONG and NO.
    // Had "forum" counted, the grade would be VERY_STRONG.
    scores[{"ante", "templum"}] = 1.3;
    scores[{"ante", "forum"}] = 5.0;
    scores[{"ante", "stat"}] = 0.4;
    EXPECT_EQ(decide.get_name(), "attachment");
    EXPECT_EQ(grade.get_name(), "attachment");
    EXPECT_TRUE(tags(decide, 0).empty());
    lend();
    EXPECT_EQ(tags(decide, 0), Strings{"ATTCHPOS=AP"});
    EXPECT_EQ(training(decide, 0), Strings{"ATTCHPOS=AP"});
    // Training writes the preposition's grade first, tagging the adverb's.
    EXPECT_EQ(training(grade, 0), (Strings{"ASSOCIATION_AP=STRONG", "ASSOCIATION_ADV=NO"}));
    EXPECT_EQ(tags(grade, 0), (Strings{"ASSOCIATION_ADV=NO", "ASSOCIATION_AP=STRONG"}));
    // None of the other tokens has an adverb reading, so there is nothing to decide.
    for (int pos = 1; pos < 5; ++pos) {
        EXPECT_TRUE(tags(decide, pos).empty());
        EXPECT_TRUE(tags(grade, pos).empty());
    }

    // Now both readings stand at 1.3, and a tie goes to the adverb. The change is seen without
    // lending again, as the features point to this map.
    scores[{"ante", "stat"}] = 1.3;
    EXPECT_EQ(tags(decide, 0), Strings{"ATTCHPOS=ADV"});
}

TEST_F(AttachmentTest, NoScoreAtAll) {
    sentence.tokens({"ante", "templum", "stat"});
    lend();
    // Without scores neither reading is ahead, so the tie rule gives the adverb, while the grades
    // are left out rather than written as NO.
    EXPECT_EQ(tags(decide, 0), Strings{"ATTCHPOS=ADV"});
    EXPECT_TRUE(tags(grade, 0).empty());
    EXPECT_TRUE(training(grade, 0).empty());
}

TEST_F(AttachmentTest, AdjectiveReadingAndThePrepositionFirst) {
    // "multum" may be adjective or adverb: nouns within three tokens count.
    sentence.tokens({"forum", "multum", "stat", "magnum", "per", "templum", "contra", "templum"});
    // "multum" is token 1, so its window ends at token 4 and the 0.8 of "templum" at token 5 is
    // lost. "forum" before it counts with -2.0, and the verb's 1.6 wins.
    scores[{"multum", "templum"}] = 0.8;
    scores[{"multum", "forum"}] = -2.0;
    scores[{"multum", "stat"}] = 1.6;
    scores[{"contra", "templum"}] = 0.1;
    lend();
    EXPECT_EQ(tags(decide, 1), Strings{"ATTCHPOS=ADV"});
    // "templum", four tokens on, lies outside the adjective's window.
    EXPECT_EQ(tags(grade, 1), (Strings{"ASSOCIATION_ADJ=NEGATIVE", "ASSOCIATION_ADV=VERY_STRONG"}));
    EXPECT_EQ(training(grade, 1), tags(grade, 1));
    // "per" is only a preposition: nothing.
    EXPECT_TRUE(tags(decide, 4).empty());
    // "contra" may be all three: the preposition's branch.
    EXPECT_EQ(tags(decide, 6), Strings{"ATTCHPOS=AP"});
    // "contra" has no score with the verb "stat", so only the preposition is graded, 0.1 being
    // below 0.75.
    EXPECT_EQ(tags(grade, 6), Strings{"ASSOCIATION_AP=NO"});
}

TEST_F(AttachmentTest, APossibleNounIsAnAdverbCandidateOnlyInTraining) {
    sentence.tokens({"ante", "amor"});
    // "amor" reads as noun and as verb, so this one score can serve both readings of "ante".
    scores[{"ante", "amor"}] = 2.0;
    lend();
    // Training: amor is a candidate of both readings, the scores tie.
    EXPECT_EQ(training(decide, 0), Strings{"ATTCHPOS=ADV"});
    EXPECT_EQ(training(grade, 0), (Strings{"ASSOCIATION_AP=VERY_STRONG", "ASSOCIATION_ADV=VERY_STRONG"}));
    // Tagging: it is no adverb candidate.
    EXPECT_EQ(tags(decide, 0), Strings{"ATTCHPOS=AP"});
    EXPECT_EQ(tags(grade, 0), Strings{"ASSOCIATION_AP=VERY_STRONG"});
}

TEST_F(AttachmentTest, BothRoadsGiveTheSameAttributesUpToOrder) {
    // No token here is both noun and verb, the case in which the two roads choose different
    // candidates.
    sentence.tokens({"ante", "magnum", "templum", "stat", "multum", "forum", "contra", "templum"});
    scores[{"ante", "templum"}] = 1.0;
    scores[{"ante", "stat"}] = 0.2;
    scores[{"multum", "forum"}] = 0.3;
    scores[{"contra", "stat"}] = 3.0;
    lend();
    test::expect_same_roads(decide, sentence);
    for (int pos = 0; pos < sentence.size(); ++pos) {
        Strings trained = training(grade, pos);
        Strings tagged = tags(grade, pos);
        // The grades come in a different order on each road, so only the sorted lists can be
        // equal.
        std::sort(trained.begin(), trained.end());
        std::sort(tagged.begin(), tagged.end());
        EXPECT_EQ(trained, tagged) << pos;
    }
}

TEST(AttachmentFeature2, Grades) {
    AttachmentFeature2 feature;
    // The pairs sit on both sides of each limit: a grade starts at its lower limit, so 0.75 is
    // already YES and 1.2199 not yet STRONG.
    const std::vector<std::pair<double, std::string>> cases = {
        {-999, "=NEGATIVE"}, {-0.01, "=NEGATIVE"}, {0, "=NO"},          {0.7499, "=NO"},
        {0.75, "=YES"},      {1.2199, "=YES"},     {1.22, "=STRONG"},   {1.5322, "=STRONG"},
        {1.5323, "=VERY_STRONG"}, {40, "=VERY_STRONG"}};
    for (const auto& c : cases)
        EXPECT_EQ(feature.get_attribute(c.first, "AP"), "ASSOCIATION_AP" + c.second) << c.first;
    std::ostringstream os;
    // The written form is the same attribute with a tab in front, as the training line needs it.
    feature.write_feature(os, 1.3, "ADV");
    EXPECT_EQ(os.str(), "\tASSOCIATION_ADV=STRONG");
}

TEST_F(AttachmentTest, ScoresAtOrBelowMinusThousandAreNotGraded) {
    sentence.tokens({"ante", "templum", "stat"});
    // A score of exactly -1000 gives no attribute although the pair is in the map; -999 is just
    // high enough to be graded.
    scores[{"ante", "templum"}] = -1000;
    scores[{"ante", "stat"}] = -999;
    lend();
    EXPECT_EQ(tags(grade, 0), Strings{"ASSOCIATION_ADV=NEGATIVE"});
}

TEST_F(AttachmentTest, CandidatesScoresAndDecisionsGoToTheDebugLog) {
    sentence.tokens({"ante", "templum"});
    scores[{"ante", "templum"}] = 0.4;
    lend();
    log4cpp::Category& category = log4cpp::Category::getInstance("features_attachment_test");
    // The category takes ownership of the appender, and removeAllAppenders() deletes it, so its
    // queue must not be read after that call.
    auto* appender = new log4cpp::StringQueueAppender("queue");
    category.addAppender(appender);
    // Keeps the messages from also going to the appenders of parent categories.
    category.setAdditivity(false);
    category.setPriority(log4cpp::Priority::DEBUG);
    decide.set_logger(&category);

    testing::internal::CaptureStdout();
    EXPECT_EQ(training(decide, 0), Strings{"ATTCHPOS=AP"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Strings lines;
    // Popping through the reference empties the appender's own queue, which the check after the
    // INFO run depends on.
    for (auto& queue = appender->getQueue(); !queue.empty(); queue.pop())
        lines.push_back(queue.front());
    // The preposition comes first with its one candidate. The adverb has none and stays at -9000,
    // so 0.4 wins.
    const Strings expected = {"ap: ",          "ante,templum",       "score: 0.4",   "max score: 0.4",
                              "maximum score ap: 0.4", "adv: ", "max score: -9000", "maximum score adv: -9000"};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << " / " << expected[i];

    // Not at DEBUG: nothing logged.
    category.setPriority(log4cpp::Priority::INFO);
    // Called just for what it might log; the attributes are not looked at.
    training(decide, 0);
    EXPECT_TRUE(appender->getQueue().empty());
    category.removeAllAppenders();
}

}  // namespace
}  // namespace quillan
