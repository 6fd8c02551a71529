// Features over the several readings of a token: n-grams and skip-grams of
// value sets, the parts of speech and one morphological category.
#include <stdexcept>
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/MorphMultipleFeature.h"
#include "features/NGramMultipleFeature.h"
#include "features/PosMultipleFeature.h"
#include "features/SkipGramMultipleFeature.h"
#include "selectors/CaseSelector.h"
#include "selectors/NumberSelector.h"
#include "selectors/WordSelector.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;
using Strings = std::vector<std::string>;

// Fixture for one five-token sentence whose forms have between no reading and three. SetUp binds
// the selectors to it; a test that builds another sentence has to bind the selector again, because
// the values come through the selector.
class MultipleFeatureTest : public testing::Test {
protected:
    void SetUp() override {
        // "populo" dative or ablative, "dat" none, "rex" nominative, "est" a
        // verb without case or number, "bonis" dative/ablative of two genders.
        m_sentence.reading("populo", {"populus", "NN", "DATIVE", "SG", "MASCULINE"})
            .reading("populo", {"populus", "NN", "ABLATIVE", "SG", "MASCULINE"})
            .reading("populo", {"populo", "V", "", "SG", ""})
            .reading("rex", {"rex", "NN", "NOMINATIVE", "SG", "MASCULINE"})
            .reading("est", {"sum", "V"})
            .reading("bonis", {"bonus", "ADJ", "DATIVE", "PL", "MASCULINE"})
            .reading("bonis", {"bonus", "ADJ", "ABLATIVE", "PL", "NEUTER"});
        // The tests address these tokens by position 0 to 4. "ignotum" at 4 is the one form
        // without a reading, and 5 is the first position outside the sentence.
        m_sentence.tokens({"populo", "rex", "est", "bonis", "ignotum"});
        for (AbstractSelector* s : std::vector<AbstractSelector*>{&m_case, &m_number, &m_word})
            s->set_selection_object(m_sentence.containers());
    }
    Strings tags(CrfFeature& feature, int pos) {
        return test::tagging_road(feature, pos, m_sentence.containers());
    }

    LatinSentence m_sentence;
    CaseSelector m_case;
    NumberSelector m_number;
    WordSelector m_word{false};
};

TEST_F(MultipleFeatureTest, OneAttributePerCombinationFirstPositionFastest) {
    NGramMultipleFeature feature;
    EXPECT_EQ(feature.get_name(), "ngram_multiple");
    // The numbers are the shortest gram, the longest gram and the half-width of the window. At
    // position 0 the window holds "populo" and "rex", so two cases and one case make 2 x 1 = 2
    // attributes.
    feature.init(&m_case, 2, 2, 1);
    // "est" has no case: every gram through it is dropped.
    EXPECT_EQ(tags(feature, 0),
              (Strings{"case[0]|case[1]=ABLATIVE|NOMINATIVE", "case[0]|case[1]=DATIVE|NOMINATIVE"}));
    feature.init(&m_case, 1, 2, 1);
    // DATIVE was entered first, yet ABLATIVE leads: the values of a token come out sorted.
    // Single-token grams are now allowed, while both bigrams around "bonis" fall away because
    // "est" and "ignotum" have no case.
    EXPECT_EQ(tags(feature, 3), (Strings{"case[0]=ABLATIVE", "case[0]=DATIVE"}));

    // {ABLATIVE, DATIVE} x {ABLATIVE, DATIVE}: four, the first changing fastest.
    LatinSentence twice;
    twice.reading("bonis", {"bonus", "ADJ", "DATIVE"}).reading("bonis", {"bonus", "ADJ", "ABLATIVE"});
    twice.reading("rebus", {"res", "NN", "DATIVE"}).reading("rebus", {"res", "NN", "ABLATIVE"});
    twice.reading("rebus", {"res", "NN", "NOMINATIVE"});
    twice.tokens({"bonis", "rebus"});
    m_case.set_selection_object(twice.containers());
    // "bonis" has two cases and "rebus" three, which gives 2 x 3 = 6 bigrams. Both cases of
    // "bonis" are run through before "rebus" moves on from ABLATIVE to DATIVE.
    feature.init(&m_case, 2, 2, 1);
    EXPECT_EQ(test::tagging_road(feature, 0, twice.containers()),
              (Strings{"case[0]|case[1]=ABLATIVE|ABLATIVE", "case[0]|case[1]=DATIVE|ABLATIVE",
                       "case[0]|case[1]=ABLATIVE|DATIVE", "case[0]|case[1]=DATIVE|DATIVE",
                       "case[0]|case[1]=ABLATIVE|NOMINATIVE", "case[0]|case[1]=DATIVE|NOMINATIVE"}));
}

TEST_F(MultipleFeatureTest, AnEmptyNumberIsAValue) {
    NGramMultipleFeature feature;
    // With the case selector the same settings would give nothing at "est", as both bigrams pass
    // through it. The number selector hands over its empty value, so the bigram stays with a blank
    // piece beside the bar.
    feature.init(&m_number, 2, 2, 1);
    // "populo" has a reading without number (the verb's is "SG" here, so take
    // "est", whose only reading has none).
    EXPECT_EQ(tags(feature, 2), (Strings{"number[-1]|number[0]=SG|", "number[0]|number[1]=|PL"}));
}

TEST_F(MultipleFeatureTest, SkipGramsOfValueSets) {
    SkipGramMultipleFeature feature;
    EXPECT_EQ(feature.get_name(), "skipgram_multiple");
    // A skip can carry a gram past the half-width of 2: from position 0, "rex" is at offset 1 and
    // "bonis" at 3. Names give the side, b before and a after, without the distance, hence
    // case[a]|case[a].
    feature.init(&m_case, 2, 2, 2, 1);
    // Both "rex" and "bonis" (over the skipped "est") lie after the token.
    EXPECT_EQ(tags(feature, 0), (Strings{"case[0]|case[a]=ABLATIVE|NOMINATIVE", "case[0]|case[a]=DATIVE|NOMINATIVE",
                                         "case[a]|case[a]=NOMINATIVE|ABLATIVE", "case[a]|case[a]=NOMINATIVE|DATIVE"}));
    // Over the verb "est" by the skip: rex _ bonis.
    EXPECT_EQ(tags(feature, 1), (Strings{"case[b]|case[0]=ABLATIVE|NOMINATIVE", "case[b]|case[0]=DATIVE|NOMINATIVE",
                                         "case[0]|case[a]=NOMINATIVE|ABLATIVE", "case[0]|case[a]=NOMINATIVE|DATIVE"}));
}

TEST_F(MultipleFeatureTest, SingleValueSelectorsGiveNoGram) {
    NGramMultipleFeature ngram;
    SkipGramMultipleFeature skip;
    ngram.init(&m_word, 1, 2, 2);
    skip.init(&m_word, 2, 2, 2, 1);
    for (int pos = 0; pos < m_sentence.size(); ++pos) {
        EXPECT_TRUE(tags(ngram, pos).empty());
        EXPECT_TRUE(tags(skip, pos).empty());
    }
}

TEST_F(MultipleFeatureTest, FillFeaturesListsTheGramsAndTheirNames) {
    NGramMultipleFeature ngram;
    ngram.init(&m_case, 2, 2, 1);
    NGramMultipleFeature::GramList grams;
    NGramMultipleFeature::NameList names;
    // The output lists run in parallel: names[i] labels the places of grams[i]. The value sets are
    // not yet expanded, so what becomes two attributes at position 0 is still one gram here.
    ngram.fill_features(0, m_sentence.containers(), grams, names, 2, 2, 1);
    // ASSERT ends the test on a wrong count; EXPECT would go on and index an empty list.
    ASSERT_EQ(grams.size(), 1u);
    EXPECT_EQ(grams[0], (std::vector<Strings>{{"ABLATIVE", "DATIVE"}, {"NOMINATIVE"}}));
    EXPECT_EQ(names[0], (Strings{"0", "1"}));

    SkipGramMultipleFeature skip;
    skip.init(&m_case, 2, 2, 2, 1);
    SkipGramMultipleFeature::GramList skip_grams;
    SkipGramMultipleFeature::NameList skip_names;
    skip.fill_features(1, m_sentence.training(), skip_grams, skip_names, 2, 2, 2);
    ASSERT_EQ(skip_grams.size(), 2u);
    EXPECT_EQ(skip_names[0], (Strings{"b", "0"}));
    EXPECT_EQ(skip_names[1], (Strings{"0", "a"}));
    EXPECT_EQ(skip_grams[1], (std::vector<Strings>{{"NOMINATIVE"}, {"ABLATIVE", "DATIVE"}}));
}

TEST_F(MultipleFeatureTest, PartsOfSpeechOfTheReadings) {
    PosMultipleFeature feature;
    EXPECT_EQ(feature.get_name(), "pos_multiple");
    // "populo" has three readings, but NN occurs in two of them and is listed once.
    EXPECT_EQ(tags(feature, 0), (Strings{"lpos=NN", "lpos=V"}));
    EXPECT_EQ(tags(feature, 3), (Strings{"lpos=ADJ"}));
    EXPECT_TRUE(tags(feature, 4).empty());
}

TEST_F(MultipleFeatureTest, MorphologicalCategoryOfTheReadings) {
    MorphMultipleFeature feature;
    EXPECT_EQ(feature.get_name(), "error");
    feature.set_morph("CASE");
    EXPECT_EQ(feature.get_name(), "mmf_CASE");
    // The verb reading of "populo" has no case: the empty value is listed.
    EXPECT_EQ(tags(feature, 0), (Strings{"mmf_CASE=", "mmf_CASE=ABLATIVE", "mmf_CASE=DATIVE"}));
    // A token without readings gives no attribute, unlike a reading whose case is empty.
    EXPECT_TRUE(tags(feature, 4).empty());

    LatinSentence degrees;
    degrees.reading("melior", {"bonus", "ADJ"});
    degrees.tokens({"melior"});
    // The degree is set on the entry itself, after the token has been made. The cast is unchecked
    // and relies on the entry being a LexicalEntry.
    LexicalEntry* reading =
        static_cast<LexicalEntry*>(degrees.training()->at(0)->get_referred_lexical_entries()->at(0));
    reading->set_comparison_degree("COMPARATIVE");
    feature.set_morph("DEGREE");
    EXPECT_EQ(feature.get_name(), "mmf_DEGREE");
    EXPECT_EQ(test::tagging_road(feature, 0, degrees.containers()), (Strings{"mmf_DEGREE=COMPARATIVE"}));
    // An unknown category still goes into the name, and the value reads "error" instead of the
    // attribute being left out.
    feature.set_morph("COLOUR");
    EXPECT_EQ(test::tagging_road(feature, 0, degrees.containers()), (Strings{"mmf_COLOUR=error"}));
}

TEST_F(MultipleFeatureTest, BothRoadsGiveTheSameAttributes) {
    NGramMultipleFeature ngram;
    SkipGramMultipleFeature skip;
    PosMultipleFeature pos;
    MorphMultipleFeature morph;
    ngram.init(&m_case, 1, 3, 2);
    skip.init(&m_number, 2, 3, 2, 2);
    morph.set_morph("NUMBER");
    // Training and tagging have to agree, since a model would otherwise be asked about attributes
    // it was not trained on.
    for (CrfFeature* feature : std::vector<CrfFeature*>{&ngram, &skip, &pos, &morph})
        test::expect_same_roads(*feature, m_sentence);
    EXPECT_THROW(tags(ngram, 5), std::out_of_range);
    EXPECT_THROW(tags(pos, 5), std::out_of_range);
    EXPECT_THROW(test::training_road(morph, -1, m_sentence.training()), std::out_of_range);
}

}  // namespace
}  // namespace quillan
