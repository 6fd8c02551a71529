/*
 * Checks where sentence marks "<s>" and "</s>" are put into a token stream. One table of small
 * streams serves twice: each row is run through the detector in one call, and again through the
 * incremental marker in pieces of several sizes, which must give the same marks. Longer texts go
 * through the tokenizer first, and their whole-stream result is the reference for the pieces. The
 * remaining tests cover the look-ahead and capitalisation helpers, rejected input and very long or
 * deeply nested streams.
 */
#include "text/SentenceDetector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/Tokenizer.h"
#include "text/text_fixtures.h"

namespace quillan {
namespace {

using test::raw_tokens;
using test::TestLexicon;
using test::utokens;
using ::testing::ElementsAreArray;

// Uses a new detector and an empty output for each call, so nothing carries over from one stream
// to the next.
std::vector<std::string> detect(const std::vector<std::string>& tokens, const TestLexicon& lexicon) {
    SentenceDetector detector;
    std::vector<Glib::ustring> out;
    detector.detect_sentence_boundaries(utokens(tokens), out, lexicon.lexicon(), SEPARATORS);
    return raw_tokens(out);
}

// The name becomes part of the GoogleTest test name, so it must be unique in the table and hold
// only letters, digits and underscores. The lexicon contains just known_forms, so a word missing
// there counts as unknown.
struct DetectorCase {
    const char* name;
    std::vector<std::string> known_forms;
    std::vector<std::string> tokens;
    std::vector<std::string> expected;
};

void PrintTo(const DetectorCase& c, std::ostream* os) { *os << c.name; }

class SentenceDetectorTable : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(SentenceDetectorTable, MarksSentences) {
    const DetectorCase& c = GetParam();
    TestLexicon lexicon;
    for (const std::string& f : c.known_forms)
        lexicon.add(f);
    EXPECT_THAT(detect(c.tokens, lexicon), ElementsAreArray(c.expected));
}

// A sentence is opened before the first token, so a leading "<div>" leaves an empty "<s>", "</s>"
// pair, and even no tokens give one. After a close, tags stay outside until text reopens a
// sentence, and a final blank opens none. After a plain period, "xyz" continues the sentence
// unless known, "Xyz" starts a new one and a single capital continues. "cf." closes only before a
// capitalised common word such as "Tum". An open "<foreign>" suppresses the close at "?". Tag
// names match whole, so "<pb/>" and "<persName>" do not act as "<p>".
const std::vector<DetectorCase> kDetectorCases = {
        DetectorCase{"PeriodBeforeKnownWord", {"vidi"}, {"Veni", ".", " ", "Vidi", "."},
                     {"<s>", "Veni", ".", "</s>", "<s>", " ", "Vidi", ".", "</s>"}},
        DetectorCase{"DecimalPoint", {}, {"3", ".", "5"}, {"<s>", "3", ".", "5", "</s>"}},
        DetectorCase{"LowerCaseUnknownWordContinues", {}, {"a", ".", " ", "xyz"},
                     {"<s>", "a", ".", " ", "xyz", "</s>"}},
        DetectorCase{"CapitalisedUnknownWordStarts", {}, {"a", ".", " ", "Xyz"},
                     {"<s>", "a", ".", "</s>", "<s>", " ", "Xyz", "</s>"}},
        DetectorCase{"LowerCaseKnownWordStarts", {"xyz"}, {"a", ".", " ", "xyz"},
                     {"<s>", "a", ".", "</s>", "<s>", " ", "xyz", "</s>"}},
        DetectorCase{"OneCapitalLetterContinues", {}, {"a", ".", " ", "X"}, {"<s>", "a", ".", " ", "X", "</s>"}},
        DetectorCase{"OneNonAsciiCapitalContinues", {}, {"a", ".", " ", "\u00C9"},
                     {"<s>", "a", ".", " ", "\u00C9", "</s>"}},
        DetectorCase{"PeriodAndBlankAtEnd", {}, {"a", ".", " "}, {"<s>", "a", ".", "</s>", " "}},
        DetectorCase{"PeriodBeforeBracket", {}, {"a", ".", ")", " ", "Tum"},
                     {"<s>", "a", ".", "</s>", "<s>", ")", " ", "Tum", "</s>"}},
        DetectorCase{"AbbreviationBeforeName", {"Caesar"}, {"cf.", " ", "Caesar"},
                     {"<s>", "cf.", " ", "Caesar", "</s>"}},
        DetectorCase{"AbbreviationBeforeCapitalisedWord", {"tum"}, {"cf.", " ", "Tum"},
                     {"<s>", "cf.", "</s>", "<s>", " ", "Tum", "</s>"}},
        DetectorCase{"QuestionMark", {}, {"Quid", "?", " ", "Nihil", "!"},
                     {"<s>", "Quid", "?", "</s>", "<s>", " ", "Nihil", "!", "</s>"}},
        DetectorCase{"QuestionInsideForeign", {}, {"<foreign>", "Quid", "?", " ", "Nihil", "</foreign>"},
                     {"<s>", "<foreign>", "Quid", "?", " ", "Nihil", "</foreign>", "</s>"}},
        DetectorCase{"EmptyForeignElementOpensNothing", {}, {"<foreign/>", "Quid", "?", " ", "Nihil"},
                     {"<s>", "<foreign/>", "Quid", "?", "</s>", "<s>", " ", "Nihil", "</s>"}},
        DetectorCase{"StructuralMarkup", {}, {"<div>", "Arma", " ", "virumque", ".", "</div>"},
                     {"<s>", "</s>", "<div>", "<s>", "Arma", " ", "virumque", ".", "</s>", "</div>"}},
        DetectorCase{"ParagraphClosesSentence", {}, {"Arma", "<p>", "virumque"},
                     {"<s>", "Arma", "</s>", "<p>", "<s>", "virumque", "</s>"}},
        DetectorCase{"PageBreakIsNotAParagraph", {}, {"Arma", "<pb/>", "virumque"},
                     {"<s>", "Arma", "<pb/>", "virumque", "</s>"}},
        DetectorCase{"PersNameIsNotAParagraph", {}, {"<persName>", "Aeneas", "</persName>", " ", "cano"},
                     {"<s>", "<persName>", "Aeneas", "</persName>", " ", "cano", "</s>"}},
        DetectorCase{"ListBiblIsNotAList", {}, {"a", "<listBibl>", "b", "</listBibl>"},
                     {"<s>", "a", "<listBibl>", "b", "</listBibl>", "</s>"}},
        DetectorCase{"HeadWithAttributes", {}, {"a", "<head type=\"x\">", "b", "</head>"},
                     {"<s>", "a", "</s>", "<head type=\"x\">", "<s>", "b", "</s>", "</head>"}},
        DetectorCase{"IdnoContentStaysOutside", {}, {"<p>", "<idno>", "12", "</idno>", "Arma"},
                     {"<s>", "</s>", "<p>", "<idno>", "12", "</idno>", "<s>", "Arma", "</s>"}},
        DetectorCase{"WordAfterQuestionMarkOpensSentence", {}, {"Quid", "?", "Nihil"},
                     {"<s>", "Quid", "?", "</s>", "<s>", "Nihil", "</s>"}},
        DetectorCase{"TagBetweenSentencesStaysOutside", {}, {"Quid", "?", "<lb/>", "Nihil"},
                     {"<s>", "Quid", "?", "</s>", "<lb/>", "<s>", "Nihil", "</s>"}},
        DetectorCase{"EmptyTokensAreDropped", {}, {"", "a", "", "b"}, {"<s>", "a", "b", "</s>"}},
        DetectorCase{"NoTokens", {}, {}, {"<s>", "</s>"}}};

INSTANTIATE_TEST_SUITE_P(Examples, SentenceDetectorTable, ::testing::ValuesIn(kDetectorCases),
                         [](const ::testing::TestParamInfo<DetectorCase>& info) {
                             return std::string(info.param.name);
                         });

// The marks of a stream given in pieces, the tokens a call leaves kept
// before the next piece.
std::vector<std::string> mark_in_pieces(const std::vector<std::string>& tokens, const TestLexicon& lexicon,
                                        std::size_t piece) {
    SentenceMarker marker(lexicon.lexicon(), SEPARATORS);
    std::vector<Glib::ustring> waiting, out;
    std::size_t at = 0;
    // The body must run once even for an empty stream, because the final call is what yields its
    // "<s>" and "</s>". The piece size must be at least 1, or a non-empty stream would never
    // advance.
    do {
        const std::size_t n = std::min(piece, tokens.size() - at);
        waiting.insert(waiting.end(), tokens.begin() + at, tokens.begin() + at + n);
        at += n;
        // The second argument is true only once the last token has been added. Until then the
        // marker may leave tokens unused, since a period can depend on a word still to come; it
        // returns how many it took from the front.
        const std::size_t used = marker.mark(waiting, at == tokens.size(), out);
        // Only the tokens taken are removed. Keeping them would mark them twice, and dropping the
        // rest would lose them from the output.
        waiting.erase(waiting.begin(), waiting.begin() + used);
    } while (at < tokens.size());
    EXPECT_TRUE(waiting.empty());
    return raw_tokens(out);
}

TEST(SentenceMarker, PiecesGiveTheMarksOfTheWholeStream) {
    for (const DetectorCase& c : kDetectorCases) {
        TestLexicon lexicon;
        for (const std::string& f : c.known_forms)
            lexicon.add(f);
        // With pieces of 1 every gap between tokens is also a gap between calls, so a decision
        // that needs later tokens has to wait for them.
        for (std::size_t piece : {1, 2, 3, 5})
            EXPECT_THAT(mark_in_pieces(c.tokens, lexicon, piece), ElementsAreArray(c.expected))
                << c.name << ", pieces of " << piece;
    }
    // Periods, abbreviations and long runs of blanks between pieces.
    TestLexicon lexicon{{"vidi", "V"}, {"tum", "ADV"}};
    // Knowing "cf." lets the tokenizer keep it as one token with its period, so the stream has
    // abbreviations as well as separate periods.
    test::AbbreviationTrie trie({"cf."});
    std::string text;
    for (int round = 0; round < 20; ++round)
        text += "Veni.    \n Vidi, cf. Tum vici! cf.  vidi. <p>Arma virumque</p> 3.5 a .  . Xyz? <hi>a</hi>\n";
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring(text), trie.root(), tokens);
    const std::vector<std::string> whole = detect(raw_tokens(tokens), lexicon);
    for (std::size_t piece : {1, 2, 7, 100})
        EXPECT_THAT(mark_in_pieces(raw_tokens(tokens), lexicon, piece), ElementsAreArray(whole)) << piece;
}

TEST(SentenceDetector, AppendsToTheOutput) {
    TestLexicon lexicon;
    SentenceDetector detector;
    std::vector<Glib::ustring> out{Glib::ustring("before")};
    detector.detect_sentence_boundaries(utokens({"a"}), out, lexicon.lexicon(), SEPARATORS);
    EXPECT_THAT(raw_tokens(out), ElementsAreArray(std::vector<std::string>{"before", "<s>", "a", "</s>"}));
}

// The period after "Veni" closes because "vidi" is known. After "cf." the sentence goes on,
// although "vici" is known too, because it is not capitalised. The final newline follows the
// closing tags and opens no empty sentence.
TEST(SentenceDetector, WorksOnTheTokenizerStream) {
    TestLexicon lexicon{{"vidi", "V"}, {"vici", "V"}};
    test::AbbreviationTrie trie({"cf."});
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring("<div><p>Veni. Vidi, cf. vici!</p></div>\n"), trie.root(), tokens);
    SentenceDetector detector;
    std::vector<Glib::ustring> out;
    detector.detect_sentence_boundaries(tokens, out, lexicon.lexicon(), SEPARATORS);
    EXPECT_THAT(raw_tokens(out),
                ElementsAreArray(std::vector<std::string>{"<s>", "</s>", "<div>", "<p>", "<s>", "Veni", ".", "</s>",
                                                          "<s>", " ", "Vidi", ",", " ", "cf.", " ", "vici", "!",
                                                          "</s>", "</p>", "</div>", "\n"}));
}

// The search includes the start index and skips empty tokens and separators, the period among
// them, while a tag counts as content: from 1 it passes four tokens and stops at "<lb/>". A start
// at the end gives an empty string, and a negative one begins at the first token.
TEST(SentenceDetector, NextContentToken) {
    SentenceDetector detector;
    const std::vector<Glib::ustring> tokens = utokens({"a", " ", "", ".", "\n", "<lb/>", " ", "b"});
    EXPECT_EQ(detector.get_next_content_token(tokens, 0, SEPARATORS).raw(), "a");
    EXPECT_EQ(detector.get_next_content_token(tokens, 1, SEPARATORS).raw(), "<lb/>");
    EXPECT_EQ(detector.get_next_content_token(tokens, 6, SEPARATORS).raw(), "b");
    EXPECT_EQ(detector.get_next_content_token(tokens, 8, SEPARATORS).raw(), "");
    EXPECT_EQ(detector.get_next_content_token(tokens, -3, SEPARATORS).raw(), "a");
}

// True means a common word written with a capital: "Tum" qualifies because "tum" is in the
// lexicon. "Caesar" is known only with its capital and "Xyz" not at all, so both give false.
TEST(SentenceDetector, IsCapitalized) {
    SentenceDetector detector;
    TestLexicon lexicon{{"tum", "ADV"}, {"Caesar", "NE"}, {"\u00E9t\u00E9", "NN"}};
    EXPECT_TRUE(detector.is_capitalized(Glib::ustring("Tum"), lexicon.lexicon()));
    EXPECT_FALSE(detector.is_capitalized(Glib::ustring("tum"), lexicon.lexicon()));
    EXPECT_FALSE(detector.is_capitalized(Glib::ustring("Caesar"), lexicon.lexicon()));
    EXPECT_FALSE(detector.is_capitalized(Glib::ustring("Xyz"), lexicon.lexicon()));
    // Only an ASCII capital counts as the first letter.
    EXPECT_FALSE(detector.is_capitalized(Glib::ustring("\u00C9t\u00E9"), lexicon.lexicon()));
    EXPECT_FALSE(detector.is_capitalized(Glib::ustring(""), lexicon.lexicon()));
}

// The message must name the bad token by its index from zero. The output must stay empty although
// two valid tokens come first, so a caller never sees half a result.
TEST(SentenceDetector, RefusesInvalidUtf8Token) {
    TestLexicon lexicon;
    SentenceDetector detector;
    std::vector<Glib::ustring> tokens = utokens({"a", " ", "b\xC3"});
    std::vector<Glib::ustring> out;
    try {
        detector.detect_sentence_boundaries(tokens, out, lexicon.lexicon(), SEPARATORS);
        ADD_FAILURE() << "accepted an invalid token";
    } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("token 2"));
    }
    EXPECT_TRUE(out.empty());
}

// Each of many periods looks ahead to the same distant, long word; the detector
// must neither rescan the run nor redo the lexicon test on that word each time.
TEST(SentenceDetector, ManyPeriodsBeforeALongWord) {
    const std::size_t periods = 50000;
    std::vector<Glib::ustring> tokens;
    // The look-ahead skips periods and blanks, so from each period it reaches the word at the end.
    // Rescanning the run each time would take about 2.5 billion token steps for these 100,000
    // tokens.
    for (std::size_t i = 0; i < periods; ++i) {
        tokens.emplace_back(".");
        tokens.emplace_back(" ");
    }
    const std::string word = "W" + std::string(100000, 'a');
    tokens.emplace_back(word);
    TestLexicon lexicon;
    SentenceDetector detector;
    std::vector<Glib::ustring> out;
    detector.detect_sentence_boundaries(tokens, out, lexicon.lexicon(), SEPARATORS);
    // "<s>", then for every period ".", "</s>", "<s>", " ", then the word and "</s>".
    ASSERT_EQ(out.size(), 1 + 4 * periods + 2);
    EXPECT_EQ(out[1].raw(), ".");
    EXPECT_EQ(out[2].raw(), "</s>");
    EXPECT_EQ(out[out.size() - 2].raw(), word);
}

// None of the 10,000 "<foreign>" elements is closed, so the "?" inside them ends no sentence. The
// output is therefore the input plus a single "<s>" and "</s>", 20,005 tokens in all, and the
// attribute on the tag does not hide its name.
TEST(SentenceDetector, DeeplyNestedAndUnclosedMarkup) {
    std::vector<std::string> tokens;
    for (int i = 0; i < 20000; ++i)
        tokens.push_back(i % 2 ? "<hi>" : "<foreign rend=\"x\">");
    tokens.push_back("Quid");
    tokens.push_back("?");
    tokens.push_back("&lt;p unclosed");
    TestLexicon lexicon;
    const std::vector<std::string> out = detect(tokens, lexicon);
    ASSERT_EQ(out.size(), tokens.size() + 2);
    EXPECT_EQ(out.front(), "<s>");
    EXPECT_EQ(out.back(), "</s>");
}

}  // namespace
}  // namespace quillan
