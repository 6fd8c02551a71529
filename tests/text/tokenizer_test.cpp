/*
 * Checks the tokenizer by comparing whole token streams, as raw UTF-8 bytes, with what the text
 * should give. Blanks, line feeds and punctuation come out as tokens of their own, so an expected
 * list accounts for them too. One table of short texts serves twice: once against its own expected
 * lists, and once to show that TokenScanner, read in pieces, agrees with Tokenizer. The other
 * tests cover state kept between calls, the log, refused input, very large texts and sentences of
 * a treebank. Tokens are appended to the caller's vector, so a fresh stream needs a fresh vector.
 */
#include "text/Tokenizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/treebank.h"
#include "text/text_fixtures.h"
#include "util/logging_utils.h"

namespace quillan {
namespace {

using test::AbbreviationTrie;
using test::raw_tokens;
using ::testing::ElementsAreArray;

// Trie and tokenizer last for this one call; the result holds copies of the token bytes and
// depends on neither.
std::vector<std::string> tokenize_text(const std::string& text, std::initializer_list<const char*> abbreviations = {}) {
    AbbreviationTrie trie(abbreviations);
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring(text), trie.root(), tokens);
    return raw_tokens(tokens);
}

// One row of the table. The name becomes part of a GoogleTest test name, so it may hold only
// letters and digits and must be unique in the table.
struct TokenizerCase {
    const char* name;
    std::string text;
    std::vector<const char*> abbreviations;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the type's namespace and prints the short name in its
// messages, in place of the object's bytes.
void PrintTo(const TokenizerCase& c, std::ostream* os) { *os << c.name; }

class TokenizerTable : public ::testing::TestWithParam<TokenizerCase> {};

TEST_P(TokenizerTable, GivesTheTokenStream) {
    const TokenizerCase& c = GetParam();
    // The abbreviations of a row are in a vector, which the trie's initializer_list constructor
    // does not take, so they are added one at a time.
    AbbreviationTrie trie;
    for (const char* a : c.abbreviations)
        trie.add(a);
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring(c.text), trie.root(), tokens);
    EXPECT_THAT(raw_tokens(tokens), ElementsAreArray(c.expected));
}

// Several rows pin down line joining: a line feed right after '-' or '=' is dropped and the word
// goes on, so "x =\ny" ends in the token "=y". Only one line feed is dropped: "a-\n\nb" gives
// "a-", then the second "\n" as a token, then "b". An abbreviation needs a character after it to
// stay whole: "etc." at the end of the text is cut into "etc" and ".", while "cf.x" gives "cf."
// and "x".
const std::vector<TokenizerCase> kTokenizerCases = {
        TokenizerCase{"Sentence", "Gallia est omnis divisa.", {},
                      {"Gallia", " ", "est", " ", "omnis", " ", "divisa", "."}},
        TokenizerCase{"DecimalPointSeparates", "3.5", {}, {"3", ".", "5"}},
        TokenizerCase{"HyphenJoinsLines", "ante-\nquam", {}, {"ante-quam"}},
        TokenizerCase{"EqualsSignJoinsLines", "x =\ny", {}, {"x", " ", "=y"}},
        TokenizerCase{"HyphenStartingAWordJoins", "a -\nb", {}, {"a", " ", "-b"}},
        TokenizerCase{"SecondLineFeedIsKept", "a-\n\nb", {}, {"a-", "\n", "b"}},
        TokenizerCase{"InlineTag", "a<lb/>b", {}, {"a", "<lb/>", "b"}},
        TokenizerCase{"TagWithAttributes", "<w lemma=x>", {}, {"<w lemma=x>"}},
        TokenizerCase{"TagWithSeparatorsInside", "<w n=\"1.2\">x", {}, {"<w n=\"1.2\">", "x"}},
        TokenizerCase{"UnclosedTagAtEnd", "<abc", {}, {"&lt;abc"}},
        TokenizerCase{"UnclosedTagSwallowsTheRest", "a <b c. d", {}, {"a", " ", "&lt;b c. d"}},
        TokenizerCase{"GreaterThanOutsideTag", "a>b", {}, {"a&gt;b"}},
        TokenizerCase{"AbbreviationStaysWhole", "(cf. Caes.)", {"cf."}, {"(", "cf.", " ", "Caes", ".", ")"}},
        TokenizerCase{"TwoAbbreviations", "(cf. Caes.)", {"cf.", "Caes."}, {"(", "cf.", " ", "Caes.", ")"}},
        TokenizerCase{"AbbreviationAtTextEndIsSplit", "etc.", {"etc."}, {"etc", "."}},
        TokenizerCase{"AbbreviationOnlyAtWordStart", "xcf. cf. a", {"cf."}, {"xcf", ".", " ", "cf.", " ", "a"}},
        TokenizerCase{"AbbreviationAfterTag", "<lb/>cf. a", {"cf."}, {"<lb/>", "cf.", " ", "a"}},
        TokenizerCase{"AbbreviationPrefixOfLongerWord", "cf.x", {"cf."}, {"cf.", "x"}},
        TokenizerCase{"QuotesAreTokensAndNotEscaped", "\"a'b\"", {}, {"\"", "a", "'", "b", "\""}},
        TokenizerCase{"AmpersandEscaped", "a&b", {}, {"a&amp;b"}},
        // Plain text has no references: the ';' is a separator, the '&' is escaped.
        TokenizerCase{"ReferenceInPlainText", "a&amp;b", {}, {"a&amp;amp", ";", "b"}},
        TokenizerCase{"TypographicQuotes", "\u00ABRoma\u00BB \u201Evale\u201C",
                      {}, {"\u00AB", "Roma", "\u00BB", " ", "\u201E", "vale", "\u201C"}},
        TokenizerCase{"NonSeparatorsStayInWords", "a/b-c\u2014d 12\u00B7", {}, {"a/b-c\u2014d", " ", "12\u00B7"}},
        TokenizerCase{"CrLfIsLineFeed", "a\r\nb", {}, {"a", "\n", "b"}},
        TokenizerCase{"CrLfAfterHyphenJoins", "ante-\r\nquam", {}, {"ante-quam"}},
        TokenizerCase{"LoneCarriageReturnIsAWordCharacter", "a\rb", {}, {"a\rb"}},
        TokenizerCase{"CrLfInsideTag", "<a\r\nb>", {}, {"<a\nb>"}},
        TokenizerCase{"EmptyText", "", {}, {}},
        TokenizerCase{"OnlySeparators", " \t\n..", {}, {" ", "\t", "\n", ".", "."}}};

// The lambda names each test after its row, as in
// Examples/TokenizerTable.GivesTheTokenStream/EmptyText, so a single row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Examples, TokenizerTable, ::testing::ValuesIn(kTokenizerCases),
                         [](const ::testing::TestParamInfo<TokenizerCase>& info) {
                             return std::string(info.param.name);
                         });

// A scanner asked for a few tokens at a time gives the whole text's tokens.
TEST(TokenScanner, PiecesGiveTheTokensOfTheWholeText) {
    // A copy, since one more case is added below and the shared table is const.
    std::vector<TokenizerCase> cases = kTokenizerCases;
    std::string long_text;
    for (const TokenizerCase& c : kTokenizerCases)
        long_text += c.text + " ";
    // The expected list stays empty because this test never reads it. The rows' lists could not
    // simply be joined: an unclosed tag such as "<abc" now has the text of later rows behind it,
    // and "etc." is no longer at the end.
    cases.push_back({"AllTogether", long_text, {"cf.", "Caes.", "etc."}, {}});
    for (const TokenizerCase& c : cases) {
        AbbreviationTrie trie;
        for (const char* a : c.abbreviations)
            trie.add(a);
        Tokenizer tokenizer;
        std::vector<Glib::ustring> whole;
        tokenizer.tokenize(Glib::ustring(c.text), trie.root(), whole);
        // Different sizes make the scanner stop and resume at different places, with 1 asking for
        // the smallest piece.
        for (std::size_t piece : {1, 2, 5}) {
            TokenScanner scanner(c.text, trie.root());
            std::vector<Glib::ustring> tokens;
            // The vector is not cleared between calls, so the pieces add up to one stream; the
            // loop ends when next() returns false.
            while (scanner.next(tokens, piece))
                ;
            EXPECT_TRUE(scanner.done());
            EXPECT_THAT(raw_tokens(tokens), ElementsAreArray(raw_tokens(whole))) << c.name << ", pieces of " << piece;
        }
    }
}

// The second call neither clears the vector nor joins its first word to the last token: "b" and
// "c" stay apart although no separator stands between them.
TEST(Tokenizer, AppendsToTheTokensAlreadyThere) {
    AbbreviationTrie trie;
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring("a b"), trie.root(), tokens);
    tokenizer.tokenize(Glib::ustring("c."), trie.root(), tokens);
    EXPECT_THAT(raw_tokens(tokens), ElementsAreArray(std::vector<std::string>{"a", " ", "b", "c", "."}));
}

// The same "cf." that stays whole with a trie entry is cut into "cf" and "." here.
TEST(Tokenizer, NullTrieMeansNoAbbreviations) {
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring("cf. a"), nullptr, tokens);
    EXPECT_THAT(raw_tokens(tokens), ElementsAreArray(std::vector<std::string>{"cf", ".", " ", "a"}));
}

// Progress goes to the DEBUG level of the "tokenizer" log; standard output gets
// one line at the start and one at the end of a call, whatever the text's size.
TEST(Tokenizer, ProgressGoesToTheDebugLogOnly) {
    const std::string log_file = get_log_directory() + "/tokenizer.log";
    const std::string text(2500, 'a');
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;

    // The log file is opened (and truncated) at its first message.
    ::testing::internal::CaptureStdout();
    Tokenizer::m_main_cat.info("progress test");
    ::testing::internal::GetCapturedStdout();
    // Taken after the message above has opened the file. Whatever lies beyond this offset was
    // written by the calls that follow, which is why the log is later read from here on.
    const std::size_t before = test::read_file(log_file).size();
    ::testing::internal::CaptureStdout();
    tokenizer.tokenize(Glib::ustring(text), nullptr, tokens);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "start tokenization\nend tokenization\n");
    EXPECT_EQ(test::read_file(log_file).size(), before) << "progress written at the default level (INFO)";

    // The category is static and shared by the whole process, so the level is set back to INFO as
    // soon as the call is over; otherwise later tests would log at DEBUG too.
    Tokenizer::m_main_cat.setPriority(log4cpp::Priority::DEBUG);
    ::testing::internal::CaptureStdout();
    tokenizer.tokenize(Glib::ustring(text), nullptr, tokens);
    const std::string out = ::testing::internal::GetCapturedStdout();
    Tokenizer::m_main_cat.setPriority(log4cpp::Priority::INFO);
    EXPECT_EQ(out, "start tokenization\nend tokenization\n");
    const std::string log = test::read_file(log_file).substr(before);
    // The values are fractions of the text's 2500 characters: 0.4 is character 1000 and 0.8 is
    // character 2000. A further step of 1000 would lie past the end, and no message for 1 is
    // expected.
    EXPECT_THAT(log, ::testing::HasSubstr("DEBUG tokenizer : i: 0\n"));
    EXPECT_THAT(log, ::testing::HasSubstr("i: 0.4\n"));
    EXPECT_THAT(log, ::testing::HasSubstr("i: 0.8\n"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("i: 1\n")));
}

TEST(Tokenizer, RefusesInvalidUtf8SayingWhere) {
    Tokenizer tokenizer;
    // The token already present shows, at the end, that a refused text appends nothing, not even
    // the valid characters before the bad byte.
    std::vector<Glib::ustring> tokens{Glib::ustring("kept")};
    // The offset is that of the first byte of the bad sequence, counted from zero: in "abc\xFF"
    // three good bytes come first, hence 3. The text with the NUL needs its explicit length, since
    // a plain literal would end at the NUL and become the valid "ab".
    const std::vector<std::pair<std::string, std::string>> bad = {
        {std::string("ab\xC3", 3), "byte offset 2"},          // truncated sequence
        {"abc\xFF", "byte offset 3"},                         // never valid
        {"ab\xC0\xAF", "byte offset 2"},                      // overlong '/'
        {"ab\xED\xA0\x80", "byte offset 2"},                  // surrogate
        {std::string("ab\0c", 4), "byte offset 2"}};          // NUL
    for (const auto& [text, where] : bad) {
        try {
            // Glib::ustring takes the bytes without validating them, so the exception has to come
            // from tokenize().
            tokenizer.tokenize(Glib::ustring(text), nullptr, tokens);
            ADD_FAILURE() << "accepted invalid text, expected an error at " << where;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("not valid UTF-8"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(where));
        }
    }
    EXPECT_THAT(raw_tokens(tokens), ElementsAreArray(std::vector<std::string>{"kept"}));
}

// The word begins like the abbreviation "a." but its period never comes, so the lookup at the
// start of the word must give up without cutting anything.
TEST(Tokenizer, LongWordWithoutSeparatorIsOneToken) {
    const std::string word(100000, 'a');
    EXPECT_THAT(tokenize_text(word, {"a."}), ElementsAreArray(std::vector<std::string>{word}));

    // The same with characters that need escaping, an unclosed tag.
    std::string tag = "<";
    // No '>' ever follows, so the blanks do not separate and the whole text is one token, with its
    // '<' escaped.
    for (int i = 0; i < 20000; ++i)
        tag += "x&y ";
    const std::vector<std::string> tokens = tokenize_text(tag);
    ASSERT_EQ(tokens.size(), 1u);
    // "&lt;" is 4 bytes, and each "x&y " grows from 4 bytes to the 8 of "x&amp;y ", which makes
    // 160004 in all.
    EXPECT_EQ(tokens[0].size(), 4 + 20000 * 8u);
    EXPECT_EQ(tokens[0].compare(0, 12, "&lt;x&amp;y "), 0);
}

TEST(Tokenizer, DeeplyNestedTagsAreSingleTokens) {
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "<hi>";
    text += "x";
    for (int i = 0; i < 50000; ++i)
        text += "</hi>";
    const std::vector<std::string> tokens = tokenize_text(text);
    // 50000 opening tags, the "x" and 50000 closing tags; counting from zero, the "x" is at index
    // 50000.
    ASSERT_EQ(tokens.size(), 100001u);
    EXPECT_EQ(tokens[0], "<hi>");
    EXPECT_EQ(tokens[50000], "x");
    EXPECT_EQ(tokens.back(), "</hi>");
}

TEST(Tokenizer, FiveMegabytesOfText) {
    // The 15 are seven words, the six blanks between them, the period and the blank after it. That
    // last blank also keeps the sentences apart when they are repeated.
    const std::string sentence = "Gallia est omnis divisa in partes tres. ";  // 15 tokens
    std::string text;
    // The sentence has 40 bytes, so this is 5242880 / 40 = 131072 repeats and 1966080 tokens.
    const std::size_t repeats = 5 * 1024 * 1024 / sentence.size();
    text.reserve(repeats * sentence.size());
    for (std::size_t i = 0; i < repeats; ++i)
        text += sentence;
    AbbreviationTrie trie({"cf.", "Caes."});
    Tokenizer tokenizer;
    std::vector<Glib::ustring> tokens;
    tokenizer.tokenize(Glib::ustring(text), trie.root(), tokens);
    ASSERT_EQ(tokens.size(), 15 * repeats);
    // The last sentence starts at 15 * (repeats - 1). The very last token is its closing blank, so
    // the period is the one before it.
    EXPECT_EQ(tokens[15 * (repeats - 1)].raw(), "Gallia");
    EXPECT_EQ(tokens[15 * repeats - 2].raw(), ".");
}

// The running text of treebank sentences (forms joined with blanks) must give
// back the treebank's forms. Abbreviations are the multi-character forms that
// end in a period; sentences holding a form the tokenizer would cut or escape
// (such as "M'") are left out.
TEST(Tokenizer, GivesBackTreebankForms) {
    QUILLAN_REQUIRE_CORPORA();
    std::vector<std::vector<std::string>> sentences;
    // Filled from all the files before any sentence is tokenized, because an abbreviation found in
    // one file also applies to the sentences of the others.
    std::set<std::string> abbreviations;
    for (const char* file : {"phi0448.phi001.perseus-lat1.tb.xml", "phi0474.phi013.perseus-lat1.tb.xml",
                             "phi1348.abo012.perseus-lat1.tb.xml"}) {
        for (const test::LdtSentence& sentence : test::read_ldt_sentences(test::ldt_file(file), 150)) {
            std::vector<std::string> forms;
            for (const test::LdtWord& word : sentence)
                forms.push_back(word.form);
            sentences.push_back(forms);
            // The length test keeps a lone "." out of the set: it is a full stop, not an
            // abbreviation.
            for (const std::string& f : forms)
                if (f.size() > 1 && f.back() == '.')
                    abbreviations.insert(f);
        }
    }

    // Tells whether a form should come back as exactly one unchanged token. A form with '&', '<'
    // or '>' would be escaped or read as a tag, and an empty form gives no token at all.
    auto round_trips = [&](const std::string& form) {
        if (form.empty() || form.find_first_of("&<>") != std::string::npos)
            return false;
        // The final period of an abbreviation is left out of the separator check, as the trie
        // keeps it attached: for "Caes." only "Caes" is examined. A period further inside still
        // counts as a separator and rules the form out.
        const std::string body = abbreviations.count(form) ? form.substr(0, form.size() - 1) : form;
        if (body.size() <= 1)
            return true;  // a single character, separator or not, is one token
        // Iterating a Glib::ustring yields whole characters, which is_separator() needs; a
        // std::string would yield single bytes.
        Glib::ustring u(body);
        return std::none_of(u.begin(), u.end(), [](gunichar c) { return is_separator(c); });
    };

    AbbreviationTrie trie;
    for (const std::string& a : abbreviations)
        trie.add(a);
    Tokenizer tokenizer;
    std::size_t checked = 0;
    for (const auto& forms : sentences) {
        // One unsuitable form drops the whole sentence, so the comparison below can demand
        // equality.
        if (forms.empty() || !std::all_of(forms.begin(), forms.end(), round_trips))
            continue;
        std::string text;
        for (const std::string& f : forms)
            text += f + " ";  // a blank after the last form too, so that a final abbreviation stays whole
        std::vector<Glib::ustring> tokens;
        tokenizer.tokenize(Glib::ustring(text), trie.root(), tokens);
        // Only the blanks put in when joining are removed. Any other extra token, such as a period
        // cut from a word, stays and makes the comparison fail.
        std::vector<std::string> words;
        for (const auto& t : tokens)
            if (t.raw() != " ")
                words.push_back(t.raw());
        EXPECT_EQ(words, forms) << "text: " << text;
        ++checked;
    }
    // Without this minimum the test would pass even if the filter rejected every sentence and
    // nothing was compared.
    EXPECT_GE(checked, 300u) << "too few treebank sentences were usable";
}

}  // namespace
}  // namespace quillan
