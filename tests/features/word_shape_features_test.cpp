// Word length, capitals, numbers, symbols and suffixes of the tokens.
#include <string>
#include <vector>

#include "feature_fixtures.h"
#include "features/CapitalizationFeature.h"
#include "features/NumFeature.h"
#include "features/SuffixFeature.h"
#include "features/SymbolFeature.h"
#include "features/WordLengthFeature.h"
#include "lexicon/LetterTrieNode.h"
#include "support/test_support.h"
#include "text/NumberRecognizer.h"
#include "util/common_utils.h"

namespace quillan {
namespace {

using test::LatinSentence;
using test::Reading;
using test::tags;
using Strings = std::vector<std::string>;

TEST(WordLengthFeature, CountsBytes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "WORD_LENGTH=SHORT"},
        {"amat", "WORD_LENGTH=SHORT"},
        {"amant", "WORD_LENGTH=MEDIUM"},
        {"\xC3\xA6qua", "WORD_LENGTH=MEDIUM"},  // four letters, five bytes
        {"amaverantque", "WORD_LENGTH=LONG"},
        {"abcdefghijklmn", "WORD_LENGTH=LONG"},
        {"abcdefghijklmno", "WORD_LENGTH=VERY_LONG"},
    };
    LatinSentence sentence;
    for (const auto& c : cases)
        sentence.token(c.first);
    WordLengthFeature feature;
    EXPECT_EQ(feature.get_name(), "word_length");
    for (int i = 0; i < sentence.size(); ++i)
        EXPECT_EQ(tags(feature, sentence, i), Strings{cases[i].second}) << cases[i].first;
    test::expect_same_roads(feature, sentence);
}

TEST(CapitalizationFeature, NeverLooksAtTheFirstToken) {
    LatinSentence sentence;
    sentence.tokens({"Gallia", "Est", "omnis", "9", "", "\xC3\x86quitas", "Divisa"});
    CapitalizationFeature feature;
    EXPECT_EQ(feature.get_name(), "capitalization");
    EXPECT_TRUE(tags(feature, sentence, 2).empty());
    feature.init(2);
    EXPECT_EQ(tags(feature, sentence, 0), (Strings{"cap[1]=true", "cap[2]=false"}));
    EXPECT_EQ(tags(feature, sentence, 1), (Strings{"cap[0]=true", "cap[1]=false", "cap[2]=false"}));
    // The empty form is passed over; a capital beyond ASCII is no capital.
    EXPECT_EQ(tags(feature, sentence, 5), (Strings{"cap[-2]=false", "cap[0]=false", "cap[1]=true"}));
    test::expect_same_roads(feature, sentence);
}

TEST(NumFeature, ClassifiesTheTokenAndItsNeighbours) {
    LatinSentence sentence;
    sentence.reading("tres", {"tres", "CARD"}).reading("tertius", {"tertius", "ORD"});
    sentence.tokens({"XIV", "0", "tres", "tertius", "urbs", "X.", "12a"});
    NumberRecognizer recognizer;
    recognizer.set_lexicon(sentence.lexicon());
    NumFeature feature;
    EXPECT_EQ(feature.get_name(), "number");
    EXPECT_TRUE(tags(feature, sentence, 1).empty());
    feature.init(&recognizer);
    EXPECT_EQ(tags(feature, sentence, 0), (Strings{"NUMBER[0]=CARDINAL_ROMAN", "NUMBER[1]=CARDINAL_ARABIC"}));
    EXPECT_EQ(tags(feature, sentence, 3), (Strings{"NUMBER[-1]=CARDINAL", "NUMBER[0]=ORDINAL", "NUMBER[1]=NO"}));
    EXPECT_EQ(tags(feature, sentence, 5), (Strings{"NUMBER[-1]=NO", "NUMBER[0]=ORDINAL", "NUMBER[1]=CARDINAL_ARABIC"}));
    test::expect_same_roads(feature, sentence);

    LatinSentence one;
    one.tokens({"XIV"});
    EXPECT_EQ(tags(feature, one, 0), (Strings{"NUMBER[0]=CARDINAL_ROMAN"}));
}

TEST(SymbolFeature, ALoneCharacterThatIsNoLetterOrDigit) {
    SymbolFeature feature;
    EXPECT_EQ(feature.get_name(), "symbol");
    for (const char* text : {",", "\xC2\xA7", "(", "\xE2\x80\xA0"})
        EXPECT_TRUE(feature.is_symbol(text)) << text;
    for (const char* text : {"a", "1", "--", "", "\xC3\xA6", ",,"})
        EXPECT_FALSE(feature.is_symbol(text)) << text;

    LatinSentence sentence;
    sentence.tokens({"urbs", ",", "\xC2\xA7"});
    EXPECT_EQ(tags(feature, sentence, 0), (Strings{"SYMBOL=false"}));
    EXPECT_EQ(tags(feature, sentence, 1), (Strings{"SYMBOL=true"}));
    test::expect_same_roads(feature, sentence);
    // Tagging leaves the value on the token; the first value stays.
    EXPECT_EQ(sentence.training()->at(1)->get_feature_value("SYMBOL"), "SYMBOL=true");
    sentence.training()->at(1)->set_word_form("x");
    tags(feature, sentence, 1);
    EXPECT_EQ(sentence.training()->at(1)->get_feature_value("SYMBOL"), "SYMBOL=true");
}

// A trie of reversed word forms whose paths thin out so that "lectionibus"
// is marked lect|ion|i|bus: 40 forms end in "bus", 13 of them in "ibus", 4 in
// "ionibus" and one in "tionibus".
class SuffixTrie {
public:
    SuffixTrie() {
        std::vector<std::string> forms = {"lectionibus", "legionibus", "regionibus", "opinionibus",
                                          "urbibus",     "civibus",    "navibus",    "montibus",
                                          "partibus",    "militibus",  "hostibus",   "ovibus",
                                          "avibus",      "rebus"};
        for (char c = 'a'; c <= 'z'; ++c)
            forms.push_back(std::string(1, c) + "abus");
        forms.push_back("2bus");
        for (const std::string& form : forms)
            m_root.store_string(revert(Glib::ustring(form)), 0);
    }
    ~SuffixTrie() { m_root.delete_tree(nullptr); }
    LetterTrieNode* root() { return &m_root; }

private:
    LetterTrieNode m_root;
};

TEST(SuffixFeature, EndingsOfTheLongestKnownEnding) {
    SuffixTrie trie;
    LatinSentence sentence;
    sentence.tokens({"lectionibus", "rebus", "bus", "amat", "gentibus", "32bus"});
    SuffixFeature feature;
    EXPECT_EQ(feature.get_name(), "suffix");
    EXPECT_TRUE(tags(feature, sentence, 0).empty());
    feature.init(trie.root());
    // ionibus is not shorter than half of the 11 bytes.
    EXPECT_EQ(tags(feature, sentence, 0), (Strings{"suffix=bus", "suffix=ibus"}));
    // Two segments (re|bus): only the last.
    EXPECT_EQ(tags(feature, sentence, 1), (Strings{"suffix=bus"}));
    EXPECT_EQ(tags(feature, sentence, 2), (Strings{"suffix=bus"}));
    // Unknown last letter: nothing.
    EXPECT_TRUE(tags(feature, sentence, 3).empty());
    // gentibus (8 bytes) is marked n|t|i|bus; ibus is not below half its length.
    EXPECT_EQ(tags(feature, sentence, 4), (Strings{"suffix=bus"}));
    // An ending that begins with a digit (2|bus) is left out on both roads.
    EXPECT_TRUE(tags(feature, sentence, 5).empty());
    EXPECT_EQ(test::training_text(feature, 5, sentence.training()), "");
    for (int pos = 0; pos < 6; ++pos)
        EXPECT_EQ(test::training_road(feature, pos, sentence.training()), tags(feature, sentence, pos)) << pos;
}

}  // namespace
}  // namespace quillan
