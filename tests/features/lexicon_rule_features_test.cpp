// Lexicon membership, the letter-sequence class and what the pattern rules
// found.
#include <memory>
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/LexiconContainerFeature.h"
#include "features/MarkovFeature.h"
#include "features/RuleFeature.h"
#include "features/RulePosFeature.h"
#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"
#include "letterseq/letter_ngrams.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;
using test::tags;
using Strings = std::vector<std::string>;

TEST(LexiconContainerFeature, TellsWhetherTheLexiconKnowsTheToken) {
    LatinSentence sentence;
    sentence.reading("urbs", {"urbs", "NN"});
    sentence.tokens({"urbs", "ignotum"});
    // The pointer list is copied so that the markup can be appended without changing the sentence
    // itself. The markup is a plain container with no lexicon entry behind it. It sits at index 2
    // and is asked about through the tagging road alone, since the training sentence holds no such
    // token.
    std::vector<WordFormContainer*> with_markup = *sentence.containers();
    WordFormContainer markup("<lb/>");
    with_markup.push_back(&markup);

    LexiconContainerFeature feature;
    EXPECT_EQ(feature.get_name(), "lexicon_container");
    EXPECT_EQ(tags(feature, sentence, 0), Strings{"lexcont=true"});
    EXPECT_EQ(tags(feature, sentence, 1), Strings{"lexcont=false"});
    EXPECT_EQ(test::tagging_road(feature, 2, &with_markup), Strings{"lexcont=false"});
    test::expect_same_roads(feature, sentence);
}

TEST(RulePosFeature, RulePartsOfSpeechInAWindowOfFour) {
    LatinSentence sentence;
    for (int i = 0; i < 12; ++i)
        sentence.token("w" + std::to_string(i));
    // Only the even tokens get a rule tag. The odd ones show that a token without a tag gives no
    // attribute at all, rather than one with an empty value.
    for (int i = 0; i < 12; i += 2)
        sentence.training()->at(i)->set_rule_pos("P" + std::to_string(i));

    RulePosFeature feature;
    EXPECT_EQ(feature.get_name(), "rule_pos");
    // Position 0 is never looked at, not even as the current token.
    EXPECT_EQ(tags(feature, sentence, 0), (Strings{"rulepos[2]=P2", "rulepos[4]=P4"}));
    // The window around 5 runs from 1 to 9. The tagged tokens in it are 2, 4, 6 and 8, which lie
    // at the offsets -3, -1, 1 and 3.
    EXPECT_EQ(tags(feature, sentence, 5),
              (Strings{"rulepos[-3]=P2", "rulepos[-1]=P4", "rulepos[1]=P6", "rulepos[3]=P8"}));
    // The window from 7 to 15 is cut at the last token, 11, so only the tokens 8 and 10 are left
    // to report.
    EXPECT_EQ(tags(feature, sentence, 11), (Strings{"rulepos[-3]=P8", "rulepos[-1]=P10"}));
    test::expect_same_roads(feature, sentence);
}

TEST(RuleFeature, NamesOfTheRulesThatMatched) {
    LatinSentence sentence;
    sentence.tokens({"in", "urbe"});
    // The rules are added in the opposite order to the one expected below: abl_after_in comes out
    // first although it was added second.
    sentence.training()->at(1)->add_rule("prep_noun");
    sentence.training()->at(1)->add_rule("abl_after_in");
    RuleFeature feature;
    // With an empty name the feature cannot be picked by name from a configuration list.
    EXPECT_EQ(feature.get_name(), "");
    EXPECT_TRUE(tags(feature, sentence, 0).empty());
    EXPECT_EQ(tags(feature, sentence, 1), (Strings{"RULE=abl_after_in", "RULE=prep_noun"}));
    test::expect_same_roads(feature, sentence);
}

// A letter-sequence model of two classes: nouns in -tio and verbs in -are.
class TwoClassModel {
public:
    TwoClassModel() {
        add("NN", {"ratio", "natio", "actio", "lectio", "mentio", "statio", "cautio", "oratio"});
        add("V", {"amare", "laudare", "portare", "parare", "vocare", "narrare", "dare", "stare"});
    }
    MorvanelDataTypeHeader header;
    // The pointers are borrowed from the model and hold only while it lives. Their order is that
    // of the add calls, NN at 0 and V at 1, which the test relies on when it swaps them.
    std::vector<MorvanelDataType*> classes() {
        std::vector<MorvanelDataType*> out;
        for (auto& c : m_classes)
            out.push_back(c.get());
        return out;
    }
    Morvanel morvanel;

private:
    // Trains one class: counts the letter n-grams of the words, writes them as XML into the
    // temporary directory and has the shared Morvanel load that file into the class's data type.
    void add(const std::string& name, const std::vector<std::string>& words) {
        test::LetterNgramCounts counts;
        for (const std::string& w : words)
            counts.count(w);
        auto type = std::make_unique<MorvanelDataType>();
        type->name = name;
        type->filename = m_dir.write(name + ".xml", counts.to_xml());
        // Keeps whatever the loading prints out of the test output. Each capture must be ended
        // before the next one starts, because GoogleTest allows only one capturer of stdout at a
        // time.
        testing::internal::CaptureStdout();
        morvanel.init_ngrams_generic({type.get()});
        testing::internal::GetCapturedStdout();
        // Moving the unique_ptr leaves the data type at the same address, so a pointer to it taken
        // earlier stays good.
        m_classes.push_back(std::move(type));
    }

    test::TempDir m_dir;
    std::vector<std::unique_ptr<MorvanelDataType>> m_classes;
};

TEST(MarkovFeature, TheClassThatWinsClearly) {
    TwoClassModel model;
    std::vector<MorvanelDataType*> classes = model.classes();
    LatinSentence sentence;
    sentence.tokens({"natio", "narrare", "nat-io", "n\xC3\xA6tio", ""});

    MarkovFeature feature;
    EXPECT_EQ(feature.get_name(), "markov");
    // Before init the feature has no model, and it must answer with no attribute rather than fail.
    EXPECT_TRUE(tags(feature, sentence, 0).empty());
    feature.init(&model.header, &classes, &model.morvanel);
    EXPECT_EQ(tags(feature, sentence, 0), Strings{"MARKOV=NN"});
    EXPECT_EQ(tags(feature, sentence, 1), Strings{"MARKOV=V"});
    // Not ASCII letters and digits throughout: no class.
    EXPECT_TRUE(tags(feature, sentence, 2).empty());
    EXPECT_TRUE(tags(feature, sentence, 3).empty());
    test::expect_same_roads(feature, sentence);

    // Two classes within the tolerance of each other: no decision. ("natio"
    // has letters no verb of the model has, so only one class scores it.)
    const double tolerance = model.header.tolerance;
    // Changed in the header without a new init: the feature has to read the tolerance through the
    // pointer it was given, even for words it has already answered.
    model.header.tolerance = 1e9;
    // The letters of "narrare" (n, a, r, e) all occur among the nouns as well, so both classes can
    // score it, and the huge tolerance swallows the difference between them.
    EXPECT_TRUE(tags(feature, sentence, 1).empty());
    EXPECT_EQ(tags(feature, sentence, 0), Strings{"MARKOV=NN"});

    // The answers it remembers belong to the model it was given: another
    // order of the classes names the same classes.
    model.header.tolerance = tolerance;
    std::vector<MorvanelDataType*> swapped{classes[1], classes[0]};
    // NN was class 0 and is now class 1. A class index remembered from before this call would turn
    // "natio" into V, so init must drop the old answers.
    feature.init(&model.header, &swapped, &model.morvanel);
    EXPECT_EQ(tags(feature, sentence, 0), Strings{"MARKOV=NN"});
    EXPECT_EQ(tags(feature, sentence, 1), Strings{"MARKOV=V"});
}

}  // namespace
}  // namespace quillan
