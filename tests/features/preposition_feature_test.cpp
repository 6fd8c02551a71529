// The cases shared by the noun phrase after a possible preposition.
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/PrepositionFeature.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;

// Word forms of the cases below and their readings.
void add_preposition_readings(LatinSentence& s) {
    s.reading("in", {"in", "AP"});
    s.reading("urbe", {"urbs", "NN", "ABLATIVE"});
    // The two adjectives share ABLATIVE and differ in their second case, so the table can show
    // whether a chain narrows the cases.
    s.reading("magna", {"magnus", "ADJ", "ABLATIVE"}).reading("magna", {"magnus", "ADJ", "NOMINATIVE"});
    s.reading("pulchra", {"pulcher", "ADJ", "ABLATIVE"}).reading("pulchra", {"pulcher", "ADJ", "ACCUSATIVE"});
    s.reading("foro", {"forum", "NN", "ABLATIVE"}).reading("foro", {"forum", "NN", "DATIVE"});
    s.reading("et", {"et", "CON"});
    s.reading("est", {"sum", "V"});
    s.reading("saepe", {"saepe", "ADV"});
    s.reading("eo", {"is", "PRO", "ABLATIVE"});
    // last_reading() is the reading just entered, so this call has to follow directly. A personal
    // pronoun can end the phrase ("in eo"), while a possessive one leads on to a noun ("in suo
    // foro").
    s.last_reading()->set_pronoun_type("PERSONAL");
    s.reading("suo", {"suus", "PRO", "ABLATIVE"});
    s.last_reading()->set_pronoun_type("POSSESIVE");
    s.reading("tertio", {"tertius", "ORD", "ABLATIVE"});
    s.reading("Roma", {"Roma", "NE"});
    s.reading("res", {"res", "NN", "INDECLINABLE"});
    s.reading("urbem", {"urbs", "NN", "ACCUSATIVE"});
    s.reading("legendo", {"lego", "V", "ABLATIVE"});
    // As a gerund the verb can end the phrase; "est", which has no mood set, gives NONE.
    s.last_reading()->set_mood("GERUND");
}

TEST(PrepositionFeature, CasesOfTheChainAfterThePreposition) {
    struct Case {
        std::vector<std::string> tokens;
        std::string value;
    };
    // The cases narrow from word to word: "magna" {ABLATIVE, NOMINATIVE} with "foro" {ABLATIVE,
    // DATIVE} leaves ABLATIVE. If nothing is shared, the set so far is kept and joined by "|". An
    // empty value means a complete phrase without a case; NONE means that no phrase was found.
    const std::vector<Case> cases = {
        {{"in", "urbe"}, "ABLATIVE"},
        {{"in", "magna", "foro"}, "ABLATIVE"},
        {{"in", "magna", "et", "pulchra", "urbe"}, "ABLATIVE"},
        {{"in", "tertio", "urbe"}, "ABLATIVE"},
        {{"in", "suo", "foro"}, "ABLATIVE"},
        {{"in", "eo"}, "ABLATIVE"},
        {{"in", "legendo"}, "ABLATIVE"},
        // The noun's cases share nothing with the adjective's: those stay.
        {{"in", "pulchra", "urbem"}, "ACCUSATIVE"},
        {{"in", "magna", "urbem"}, "ABLATIVE|NOMINATIVE"},
        // No case in the chain, or only an indeclinable mark.
        {{"in", "Roma"}, ""},
        {{"in", "res"}, ""},
        // Chains that break off.
        {{"in", "est"}, "NONE"},
        {{"in", "saepe"}, "NONE"},
        {{"in", "et", "urbe"}, "NONE"},
        {{"in", "magna", "et", "et", "urbe"}, "NONE"},
        {{"in", "magna", "eo"}, "NONE"},
        {{"in", "suo", "et", "urbe"}, "NONE"},
        {{"in", "ignotum", "urbe"}, "NONE"},
        {{"in", "magna"}, "NONE"},
        {{"in"}, "NONE"},
        {{"urbe", "magna"}, "NONE"},
        {{"ignotum", "urbe"}, "NONE"},
    };
    PrepositionFeature feature;
    EXPECT_EQ(feature.get_name(), "Preposition");
    for (const Case& c : cases) {
        // A new sentence for each case, because a token keeps the first PREPFEAT stored on it.
        LatinSentence sentence;
        add_preposition_readings(sentence);
        sentence.tokens(c.tokens);
        const std::string expected = "PREPFEAT=" + c.value;
        // The remainder picks index 1, or index 0 for the one-token case, where 1 would be outside
        // the vector.
        EXPECT_EQ(test::tagging_road(feature, 0, sentence.containers()), std::vector<std::string>{expected})
            << c.tokens.size() << " tokens from " << c.tokens[1 % c.tokens.size()];
        test::expect_same_roads(feature, sentence);
        // The token stores the bare value, without the "PREPFEAT=" of the attribute.
        EXPECT_EQ(sentence.training()->at(0)->get_feature_value("PREPFEAT"), c.value);
    }
}

TEST(PrepositionFeature, TheFirstStoredValueStays) {
    LatinSentence sentence;
    add_preposition_readings(sentence);
    sentence.tokens({"in", "urbe"});
    PrepositionFeature feature;
    test::tagging_road(feature, 0, sentence.containers());
    // Clearing reaches the token's own readings, so "urbe" now breaks the chain. The next call
    // works out NONE afresh and returns it, while the token keeps the earlier ABLATIVE.
    sentence.training()->at(1)->get_referred_lexical_entries()->clear();
    EXPECT_EQ(test::tagging_road(feature, 0, sentence.containers()), std::vector<std::string>{"PREPFEAT=NONE"});
    EXPECT_EQ(sentence.training()->at(0)->get_feature_value("PREPFEAT"), "ABLATIVE");
    EXPECT_THROW(test::tagging_road(feature, 2, sentence.containers()), std::out_of_range);
}

TEST(PrepositionFeature, Helpers) {
    LatinSentence sentence;
    add_preposition_readings(sentence);
    sentence.tokens({"legendo", "est", "suo", "eo"});
    PrepositionFeature feature;
    auto entries = [&](int i) { return sentence.training()->at(i)->get_referred_lexical_entries(); };
    EXPECT_TRUE(feature.verb_gerund(entries(0)));
    EXPECT_FALSE(feature.verb_gerund(entries(1)));
    EXPECT_EQ(feature.pronoun_type(entries(2)), "POSSESIVE");
    EXPECT_EQ(feature.pronoun_type(entries(3)), "PERSONAL");
    // A token without a pronoun reading gives the empty string.
    EXPECT_EQ(feature.pronoun_type(entries(1)), "");
    std::set<std::string> both{"kept"};
    // The common elements are added to the target without clearing it, so B and C join "kept". A
    // caller that wants the bare intersection has to pass an empty set.
    feature.intersection({"A", "B", "C"}, {"B", "C", "D"}, both);
    EXPECT_EQ(both, (std::set<std::string>{"B", "C", "kept"}));
}

}  // namespace
}  // namespace quillan
