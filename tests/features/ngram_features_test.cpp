// N-gram and skip-gram features over one token property.
#include <stdexcept>
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/NGramFeature.h"
#include "features/SkipNGramFeature.h"
#include "selectors/PosSelector.h"
#include "selectors/WordSelector.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::tagging_road;
using test::training_road;
using test::training_text;
using Strings = std::vector<std::string>;

// Fixture with one sentence and two word selectors, whose flag shows in the attribute names as "w"
// for false and "s" for true. Where a test needs readings, it enters them before it calls
// sentence().
class NGramFeatureTest : public testing::Test {
protected:
    void sentence(const Strings& forms) {
        m_sentence.tokens(forms);
        m_word.set_selection_object(m_sentence.containers());
        m_skip.set_selection_object(m_sentence.containers());
    }
    Strings tags(CrfFeature& feature, int pos) { return tagging_road(feature, pos, m_sentence.containers()); }

    LatinSentence m_sentence;
    WordSelector m_word{false};
    WordSelector m_skip{true};
};

TEST_F(NGramFeatureTest, EveryRunInsideWindowAndSentence) {
    sentence({"in", "urbe", "erat"});
    NGramFeature feature;
    EXPECT_EQ(feature.get_name(), "ngram");
    // Longest run 2, half-width 1. Three tokens lie in the window around "urbe", giving 3 single
    // words and 2 pairs, with shorter runs first and each length going from left to right.
    feature.init(&m_word, 2, 1);
    EXPECT_EQ(feature.get_selector(), &m_word);
    EXPECT_EQ(tags(feature, 1), (Strings{"w[-1]=in", "w[0]=urbe", "w[1]=erat", "w[-1]|w[0]=in|urbe",
                                         "w[0]|w[1]=urbe|erat"}));
    // At the sentence's ends the window is clipped, with no placeholders.
    EXPECT_EQ(tags(feature, 0), (Strings{"w[0]=in", "w[1]=urbe", "w[0]|w[1]=in|urbe"}));
    EXPECT_EQ(tags(feature, 2), (Strings{"w[-1]=urbe", "w[0]=erat", "w[-1]|w[0]=urbe|erat"}));
}

TEST_F(NGramFeatureTest, WindowSettings) {
    sentence({"a", "b", "c", "d", "e"});
    NGramFeature feature;
    // Not initialised: nothing.
    EXPECT_TRUE(tags(feature, 2).empty());
    feature.init(&m_word, 0, 2);
    EXPECT_TRUE(tags(feature, 2).empty());
    // Half-width 0 leaves one token in the window, so the length of 3 has no effect.
    feature.init(&m_word, 3, 0);
    EXPECT_EQ(tags(feature, 2), (Strings{"w[0]=c"}));
    // A run need not contain the current token: w[1]|w[2] belongs to position 0 as well.
    feature.init(&m_word, 2, 2);
    EXPECT_EQ(tags(feature, 0), (Strings{"w[0]=a", "w[1]=b", "w[2]=c", "w[0]|w[1]=a|b", "w[1]|w[2]=b|c"}));
    // A window wider than the sentence.
    feature.init(&m_word, 5, 9);
    EXPECT_EQ(tags(feature, 4).size(), 5u + 4 + 3 + 2 + 1);
}

TEST_F(NGramFeatureTest, ARunThroughATokenWithoutValueIsDropped) {
    m_sentence.reading("in", {"in", "AP"})
        .reading("urbe", {"urbs", "NN"})
        .reading("cum", {"cum", "AP"})
        .reading("cum", {"cum", "CON"})
        .reading("erat", {"sum", "V"});
    sentence({"in", "urbe", "cum", "erat"});
    PosSelector pos;
    pos.set_lexicon(m_sentence.lexicon());
    pos.set_selection_object(m_sentence.containers());
    NGramFeature feature;
    // "cum" has two parts of speech, so this selector gives it no value. The runs of three in this
    // window would be in-urbe-cum and urbe-cum-erat, and both are broken by it; "erat" remains as
    // a single value.
    feature.init(&pos, 3, 2);
    EXPECT_EQ(tags(feature, 1), (Strings{"p[-1]=AP", "p[0]=NN", "p[2]=V", "p[-1]|p[0]=AP|NN"}));
}

TEST_F(NGramFeatureTest, SkipGramsNamedBySideOrByOffset) {
    sentence({"a", "b", "c", "d"});
    SkipNGramFeature feature;
    EXPECT_EQ(feature.get_name(), "skip_ngram");
    EXPECT_TRUE(tags(feature, 1).empty());
    // After the selector come the longest gram, the half-width, the number of skipped tokens and
    // whether names use offsets. "d" at offset 2 is outside the half-width and is reached through
    // the skip. Named by side, b|c and b|d share the name s[0]|s[a]; offsets tell them apart.
    feature.init(&m_skip, 2, 1, 1, false);
    EXPECT_EQ(tags(feature, 1), (Strings{"s[b]=a", "s[0]=b", "s[a]=c", "s[b]|s[0]=a|b", "s[0]|s[a]=b|c",
                                         "s[b]|s[a]=a|c", "s[0]|s[a]=b|d"}));
    feature.init(&m_skip, 2, 1, 1, true);
    EXPECT_EQ(tags(feature, 1), (Strings{"s[-1]=a", "s[0]=b", "s[1]=c", "s[-1]|s[0]=a|b", "s[0]|s[1]=b|c",
                                         "s[-1]|s[1]=a|c", "s[0]|s[2]=b|d"}));
}

TEST_F(NGramFeatureTest, SkipGramsWithoutSkipsAreTheNGrams) {
    sentence({"a", "b", "c", "d", "e"});
    SkipNGramFeature skip;
    NGramFeature plain;
    skip.init(&m_word, 3, 2, 0, true);
    plain.init(&m_word, 3, 2);
    // Whole vectors are compared, so the order of the attributes has to agree too.
    for (int pos = 0; pos < 5; ++pos)
        EXPECT_EQ(tags(skip, pos), tags(plain, pos)) << pos;
    skip.init(&m_word, 2, 1, 0, false);
    EXPECT_EQ(tags(skip, 0), (Strings{"w[0]=a", "w[a]=b", "w[0]|w[a]=a|b"}));
}

TEST_F(NGramFeatureTest, TrigramsSkipAfterTheFirstAndAfterTheSecondKeptToken) {
    sentence({"a", "b", "c", "d", "e", "f"});
    SkipNGramFeature feature;
    // The engine's setting: 3 kept, half-width 2, 1 skipped.
    feature.init(&m_skip, 3, 2, 1, true);
    // Five tokens in the window give 5 + 4 + 3 = 12 plain grams. Pairs with one skip start at
    // offsets -2 to 1, which makes 4. Trigrams with one skip start at -2 to 0 and have two places
    // for it, which makes 3 x 2 = 6.
    const Strings all = tags(feature, 2);
    // 12 n-grams without skip and 4 bigrams with one come first.
    ASSERT_EQ(all.size(), 12u + 4u + 6u);
    EXPECT_EQ(all[12], "s[-2]|s[0]=a|c");
    const Strings one_skip_trigrams(all.begin() + 16, all.end());
    // Windows of four tokens starting at offsets -2 ... 0, the skip at the
    // window's second place (all starts), then at its third.
    EXPECT_EQ(one_skip_trigrams,
              (Strings{"s[-2]|s[0]|s[1]=a|c|d", "s[-1]|s[1]|s[2]=b|d|e", "s[0]|s[2]|s[3]=c|e|f",
                       "s[-2]|s[-1]|s[1]=a|b|d", "s[-1]|s[0]|s[2]=b|c|e", "s[0]|s[1]|s[3]=c|d|f"}));
}

TEST_F(NGramFeatureTest, SkipGramKeepsAnEmptyValueAsAnEmptyPiece) {
    sentence({"a", "", "c"});
    SkipNGramFeature feature;
    // An empty form stays in the gram, so "a" followed by it reads "a|" with nothing behind the
    // bar. The skip passes over it and joins "a" and "c".
    feature.init(&m_skip, 2, 1, 1, false);
    const Strings got = tags(feature, 1);
    EXPECT_NE(std::find(got.begin(), got.end(), "s[b]|s[a]=a|c"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "s[0]="), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "s[b]|s[0]=a|"), got.end());
}

TEST_F(NGramFeatureTest, TrainingTextEscapesValuesAndReadsBackAsTheItems) {
    // ':' and '\' are special in training files, and so are tab and line
    // break; '|' and '=' are not.
    sentence({"a:b", "c\\d", "e\tf", "g\nh", "1:2", "x|y=z", "\xC3\xA6"});
    NGramFeature ngram;
    SkipNGramFeature skip;
    ngram.init(&m_word, 3, 2);
    skip.init(&m_skip, 3, 2, 1, true);
    // An item here is a tab, five characters for the name with its "=", and an escaped value of
    // four characters, so the first two items fill 2 x 10 = 20 characters.
    EXPECT_EQ(training_text(ngram, 0, m_sentence.training()).substr(0, 20), "\tw[0]=a\\:b\tw[1]=c\\\\d");
    // The tagging road hands over the raw value; the escaping belongs to the training text.
    EXPECT_EQ(tags(ngram, 0).front(), "w[0]=a:b");
    for (CrfFeature* feature : std::vector<CrfFeature*>{&ngram, &skip})
        test::expect_same_roads(*feature, m_sentence);
}

TEST_F(NGramFeatureTest, PositionOutsideTheSentenceIsAnError) {
    sentence({"a", "b"});
    NGramFeature ngram;
    SkipNGramFeature skip;
    ngram.init(&m_word, 2, 1);
    skip.init(&m_skip, 2, 1, 1, false);
    for (CrfFeature* feature : std::vector<CrfFeature*>{&ngram, &skip}) {
        EXPECT_THROW(tags(*feature, 2), std::out_of_range);
        EXPECT_THROW(tags(*feature, -1), std::out_of_range);
    }
    // A one-token sentence and an empty one.
    LatinSentence one;
    one.tokens({"solus"});
    // The feature goes on using m_word, so binding that selector to another sentence is enough and
    // init is not repeated.
    m_word.set_selection_object(one.containers());
    EXPECT_EQ(tagging_road(ngram, 0, one.containers()), (Strings{"w[0]=solus"}));
    LatinSentence none;
    m_word.set_selection_object(none.containers());
    // With no tokens even position 0 is outside, so the call throws instead of returning an empty
    // list.
    EXPECT_THROW(tagging_road(ngram, 0, none.containers()), std::out_of_range);
}

}  // namespace
}  // namespace quillan
