// Matching of the rule elements over token runs, their reading from XML, and
// the element factory.
#include <libxml++/libxml++.h>

#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>

#include "rules/RuleElement.h"
#include "util/safe_xml.h"
#include "support/test_support.h"
#include "token_run.h"

namespace quillan {
namespace {

using test::TokenRunFixture;

// Builds the element described by the root of `xml` (its kind from the
// root's "type" attribute).
std::unique_ptr<RuleElement> element_from_xml(const std::string& xml) {
    // The parser and its document die when this function returns, so the element handed back must
    // have copied whatever it needs during parse.
    xmlpp::DomParser parser;
    parse_safe_xml_memory(parser, xml, "the document");
    xmlpp::Element* root = parser.get_document()->get_root_node();
    // Only the "type" attribute picks the class; the tag name is free, which is why the tests use
    // e, a, x and b at will. A missing attribute reads as an empty string and ends in "Rule type
    // unknown: ". The caller owns what create_object returns, so it goes into a unique_ptr before
    // parse, which can throw.
    std::unique_ptr<RuleElement> element(create_object(root->get_attribute_value("type").raw()));
    element->parse(root);
    return element;
}

// The text goes into the XML unescaped, so pass plain names without markup characters.
std::string atom(const std::string& pos) { return "<a type=\"atom\"><pos>" + pos + "</pos></a>"; }

// One row of the table: a pattern, the run it is tried on, and the expected answer and position.
// The position is checked after failures too, since the elements that combine others rely on where
// a child leaves it.
struct MatchCase {
    const char* what;
    std::string pattern;
    const char* run;
    int start;
    // False walks the run towards lower indexes.
    bool forward;
    bool matches;
    // One step beyond the last token consumed, in the direction of travel: a forward match of
    // token 0 gives 1, and a backward one that consumes token 0 gives -1. A failure normally
    // leaves the start value, but a negation whose child matched leaves the child's position.
    int end;  // the position afterwards
};

// Holds no state; it exists so that TEST_P can hand each row to the same test body.
class RuleElementMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RuleElementMatch, MatchesAndMovesThePosition) {
    const MatchCase& c = GetParam();
    TokenRunFixture tokens(c.run);
    std::unique_ptr<RuleElement> element = element_from_xml(c.pattern);
    // A copy, because matches moves its argument and the row itself is const.
    int position = c.start;
    EXPECT_EQ(element->matches(tokens.run(), position, c.forward), c.matches) << c.what;
    EXPECT_EQ(position, c.end) << c.what;
}

// When matched backward the children still go in written order while the run is walked down: on
// "vir/NN _ bonus/ADJ" from 2, ADJ takes token 2, the blank at 1 is skipped, NN takes token 0 and
// the position ends at -1.
const std::string ADJ_NN = "<e type=\"sequence\">" + atom("ADJ") + atom("NN") + "</e>";

// Blanks are treated differently by kind. On "bonus/ADJ _ vir/NN _ </s>" the sequence takes tokens
// 0 and 2 and stops at 3, leaving the blank there. On "a/ADJ _ b/ADJ _ c/NN" the star also skips
// the blank after its last match, so it stops at 4, on the token that ended it. Code that
// continues after an element has to cope with both.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RuleElementMatch,
    ::testing::Values(
        MatchCase{"empty pos matches any token with an entry", "<e type=\"atom\"><pos/></e>", "a/NN", 0, true, true, 1},
        MatchCase{"an atom never matches a token without entries", "<e type=\"atom\"><pos/></e>", "x", 0, true, false,
                  0},
        MatchCase{"negated NN matches when some entry is not NN",
                  "<e type=\"atom\"><pos negated=\"true\">NN</pos></e>", "a/NN|V", 0, true, true, 1},
        MatchCase{"negated NN fails when every entry is NN", "<e type=\"atom\"><pos negated=\"true\">NN</pos></e>",
                  "a/NN|NN", 0, true, false, 0},
        MatchCase{"a negated empty pattern never passes", "<e type=\"atom\"><pos negated=\"true\"/></e>", "a/NN", 0,
                  true, false, 0},
        MatchCase{"atom out of range", "<e type=\"atom\"><pos>NN</pos></e>", "a/NN", 1, true, false, 1},
        MatchCase{"atom backward steps down", "<e type=\"atom\"><pos>NN</pos></e>", "a/NN b/NN", 1, false, true, 0},
        MatchCase{"sequence skips blanks and stops after its last child", ADJ_NN, "bonus/ADJ _ vir/NN _ </s>", 0,
                  true, true, 3},
        MatchCase{"sequence fails at the sentence end", ADJ_NN, "bonus/ADJ _ </s>", 0, true, false, 0},
        MatchCase{"sequence fails when its second child fails", ADJ_NN, "bonus/ADJ _ est/V", 0, true, false, 0},
        MatchCase{"sequence backward", ADJ_NN, "vir/NN _ bonus/ADJ", 2, false, true, -1},
        MatchCase{"empty sequence matches and consumes nothing", "<e type=\"sequence\"/>", "a/NN", 0, true, true, 0},
        MatchCase{"disjunction takes the second child when the first fails",
                  "<e type=\"disjunction\">" + atom("NN") + atom("V") + "</e>", "amat/V", 0, true, true, 1},
        MatchCase{"disjunction fails with the position set back",
                  "<e type=\"disjunction\">" + atom("NN") + atom("V") + "</e>", "bonus/ADJ", 0, true, false, 0},
        MatchCase{"empty disjunction fails", "<e type=\"disjunction\"/>", "a/NN", 0, true, false, 0},
        MatchCase{"negation is a test that consumes nothing", "<e type=\"negation\">" + atom("NN") + "</e>", "amat/V",
                  0, true, true, 0},
        MatchCase{"negation fails where its child matches", "<e type=\"negation\">" + atom("NN") + "</e>", "vir/NN",
                  0, true, false, 1},
        MatchCase{"optional without its child", "<e type=\"?\">" + atom("NN") + "</e>", "amat/V", 0, true, true, 0},
        MatchCase{"optional with its child", "<e type=\"?\">" + atom("NN") + "</e>", "vir/NN", 0, true, true, 1},
        MatchCase{"star consumes a run and skips blanks", "<e type=\"*\">" + atom("ADJ") + "</e>",
                  "a/ADJ _ b/ADJ _ c/NN", 0, true, true, 4},
        MatchCase{"star matches nothing", "<e type=\"*\">" + atom("ADJ") + "</e>", "c/NN", 0, true, true, 0},
        MatchCase{"star stops before the sentence end", "<e type=\"*\">" + atom("ADJ") + "</e>", "a/ADJ </s> b/ADJ",
                  0, true, true, 1},
        MatchCase{"star backward stops at the sentence start", "<e type=\"*\">" + atom("ADJ") + "</e>",
                  "<s> a/ADJ b/ADJ", 2, false, true, 0},
        MatchCase{"star runs to the end of the vector", "<e type=\"*\">" + atom("ADJ") + "</e>", "a/ADJ b/ADJ", 0,
                  true, true, 2},
        MatchCase{"plus needs one match", "<e type=\"+\">" + atom("ADJ") + "</e>", "c/NN", 0, true, false, 0},
        MatchCase{"plus consumes, skips a blank and stops", "<e type=\"+\">" + atom("ADJ") + "</e>", "a/ADJ _ c/NN", 0,
                  true, true, 2},
        // A repeated element whose child matches without consuming a token
        // must end the repetition instead of trying the same place forever.
        MatchCase{"star over an empty sequence ends", "<e type=\"*\"><x type=\"sequence\"/></e>", "a/NN b/NN", 0, true,
                  true, 0},
        MatchCase{"star over a negation ends", "<e type=\"*\"><x type=\"negation\">" + atom("V") + "</x></e>",
                  "a/NN b/NN", 0, true, true, 0},
        MatchCase{"plus over an optional ends after the last real match",
                  "<e type=\"+\"><x type=\"?\">" + atom("ADJ") + "</x></e>", "a/ADJ b/ADJ c/NN", 0, true, true, 2},
        MatchCase{"plus over a star ends", "<e type=\"+\"><x type=\"*\">" + atom("ADJ") + "</x></e>",
                  "a/ADJ _ b/ADJ c/NN", 0, true, true, 3}),
    [](const ::testing::TestParamInfo<MatchCase>& info) {
        // The description doubles as the test name, so two rows must not have descriptions that
        // become equal once punctuation is replaced; GoogleTest requires unique names within a
        // suite.
        std::string name = info.param.what;
        // Names are limited to letters, digits and underscores, so "sequence backward" becomes
        // "sequence_backward". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Atom, TestsLemmaWordFormAndMorphology) {
    TokenRunFixture tokens("x");
    // Lemma and word form differ on purpose, so a pattern compared with the wrong one of the two
    // would show. The mood is left unset, which is why the INDICATIVE row must fail.
    auto* entry = new LexicalEntry("rosa", "rosam", "NN");
    entry->set_case("ACCUSATIVE");
    entry->set_number("SINGULAR");
    tokens.add_entry(tokens.token(0), entry);

    struct Case {
        const char* pattern;
        bool matches;
    };
    // Values are compared whole: "ros" does not match the lemma "rosa". In the last two rows the
    // negation from the first pos child applies to the second one's value, so the entry NN is
    // tested against "not V" and passes, then against "not NN" and fails.
    const Case cases[] = {
        {"<lemma>rosa</lemma><word_form>rosam</word_form>", true},
        {"<lemma>ros</lemma>", false},
        {"<word_form>rosa</word_form>", false},
        {"<case>ACCUSATIVE</case><number>SINGULAR</number>", true},
        {"<case>NOMINATIVE</case>", false},
        {"<case negated=\"true\">NOMINATIVE</case>", true},
        {"<mood>INDICATIVE</mood>", false},
        // Unknown children are ignored: gender cannot be tested.
        {"<gender>FEMININE</gender>", true},
        // A later child replaces the value; a negation once set stays set.
        {"<pos negated=\"true\">NN</pos><pos>V</pos>", true},
        {"<pos negated=\"true\">V</pos><pos>NN</pos>", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<RuleElement> element = element_from_xml(std::string("<e type=\"atom\">") + c.pattern + "</e>");
        // Reset for each pattern, because a successful match moves it to 1, past the only token.
        int position = 0;
        EXPECT_EQ(element->matches(tokens.run(), position, true), c.matches) << c.pattern;
    }
}

TEST(Atom, PlainLexiconEntryHasNoCaseNumberOrMood) {
    TokenRunFixture tokens("x");
    // The base class entry carries no morphology, so a test for a case must fail on it, while a
    // negated mood is satisfied by the absence of any mood.
    tokens.add_entry(tokens.token(0), new BaseLexicalEntry("et", "et", "CON"));
    int position = 0;
    // The failed match has to leave the position at 0, because the next check starts from the same
    // variable.
    EXPECT_FALSE(element_from_xml("<e type=\"atom\"><case>NOMINATIVE</case></e>")->matches(tokens.run(), position, true));
    EXPECT_TRUE(element_from_xml("<e type=\"atom\"><mood negated=\"true\">INDICATIVE</mood></e>")
                    ->matches(tokens.run(), position, true));
    EXPECT_EQ(position, 1);
}

TEST(Atom, WordFormPatternIsAPlainString) {
    // An enclitic pattern must not be read as an abbreviation of some lemma.
    TokenRunFixture tokens("x y");
    // The tokens' own texts are x and y, so any match can only come from the word form of the
    // attached entry. Both entries share the lemma "que" and differ only in the leading hyphen.
    tokens.add_entry(tokens.token(0), new LexicalEntry("que", "-que", "CON"));
    tokens.add_entry(tokens.token(1), new LexicalEntry("que", "que", "CON"));
    std::unique_ptr<RuleElement> element = element_from_xml("<e type=\"atom\"><word_form>-que</word_form></e>");
    int position = 0;
    EXPECT_TRUE(element->matches(tokens.run(), position, true));
    position = 1;
    EXPECT_FALSE(element->matches(tokens.run(), position, true));
}

// The first argument is the entry's value and the second the pattern, and they are not
// interchangeable: an empty pattern accepts everything, while an empty value fails a non-empty
// pattern. Case matters.
TEST(Atom, MatchesAttribute) {
    EXPECT_TRUE(Atom::matches_attribute("NN", ""));
    EXPECT_TRUE(Atom::matches_attribute("NN", "NN"));
    EXPECT_FALSE(Atom::matches_attribute("NN", "nn"));
    EXPECT_FALSE(Atom::matches_attribute("", "NN"));
}

TEST(RuleElementParse, WrappersKeepTheirDocumentedChild) {
    TokenRunFixture tokens("a/ADJ b/NN");
    // Negation keeps its last child (V): the token a is not V.
    int position = 0;
    // Had the ADJ child been kept, it would match token a and the negation would fail.
    EXPECT_TRUE(element_from_xml("<e type=\"negation\">" + atom("ADJ") + atom("V") + "</e>")
                    ->matches(tokens.run(), position, true));
    // Star keeps its first child (ADJ) and ignores the NN atom.
    position = 0;
    EXPECT_TRUE(element_from_xml("<e type=\"*\">" + atom("ADJ") + atom("NN") + "</e>")
                    ->matches(tokens.run(), position, true));
    // The star succeeds even with no match at all, so only the position tells which child was
    // kept: ADJ consumes token 0 and gives 1, whereas NN would leave 0.
    EXPECT_EQ(position, 1);
}

// The first child alone is tried: NN takes token 0 and the call succeeds, although the whole
// sequence would fail on est/V, which is not ADJ. Necessary rules depend on this to tell whether
// they concern a token. An empty sequence or a bare atom has no first child, so the answer is
// false and the position stays.
TEST(RuleElementParse, MatchesFirstOnlyForSequences) {
    TokenRunFixture tokens("vir/NN est/V");
    int position = 0;
    EXPECT_TRUE(element_from_xml("<e type=\"sequence\">" + atom("NN") + atom("ADJ") + "</e>")
                    ->matches_first(tokens.run(), position));
    EXPECT_EQ(position, 1);
    position = 0;
    EXPECT_FALSE(element_from_xml("<e type=\"sequence\"/>")->matches_first(tokens.run(), position));
    EXPECT_FALSE(element_from_xml(atom("NN"))->matches_first(tokens.run(), position));
    EXPECT_EQ(position, 0);
}

TEST(RuleElementParse, RefusesMalformedElements) {
    struct Case {
        std::string xml;
        const char* message;
    };
    // A wrapper needs a child element, and text inside it does not count as one. Sequences and
    // disjunctions may be empty, so they appear here only with a bad child, which shows that the
    // type error comes up through the parent's parse.
    const Case cases[] = {
        {"<e type=\"sequence\"><x type=\"Atom\"/></e>", "Rule type unknown: Atom"},
        {"<e type=\"disjunction\"><x/></e>", "Rule type unknown: "},
        {"<e type=\"*\"/>", "has no child element"},
        {"<e type=\"+\">text only</e>", "has no child element"},
        {"<e type=\"negation\"/>", "has no child element"},
        {"<e type=\"?\"/>", "has no child element"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped; only the exception matters. An exception of another type is
            // not caught here and fails the test.
            element_from_xml(c.xml);
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const std::domain_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CreateObject, MakesEachKindAndRefusesOthers) {
    // The temporary unique_ptr lives until the end of the full expression, so the cast pointer is
    // still valid when compared and the element is freed afterwards. A wrong class makes the cast
    // null.
    EXPECT_NE(dynamic_cast<Atom*>(std::unique_ptr<RuleElement>(create_object("atom")).get()), nullptr);
    EXPECT_NE(dynamic_cast<SequenceElement*>(std::unique_ptr<RuleElement>(create_object("sequence")).get()), nullptr);
    EXPECT_NE(dynamic_cast<Disjunction*>(std::unique_ptr<RuleElement>(create_object("disjunction")).get()), nullptr);
    EXPECT_NE(dynamic_cast<Negation*>(std::unique_ptr<RuleElement>(create_object("negation")).get()), nullptr);
    EXPECT_NE(dynamic_cast<OptionalElement*>(std::unique_ptr<RuleElement>(create_object("?")).get()), nullptr);
    EXPECT_NE(dynamic_cast<WildCardElement*>(std::unique_ptr<RuleElement>(create_object("*")).get()), nullptr);
    EXPECT_NE(dynamic_cast<WildCardPlusElement*>(std::unique_ptr<RuleElement>(create_object("+")).get()), nullptr);
    // Type names are matched exactly, with no trimming and no folding of case.
    for (const char* type : {"Atom", "", " atom", "sequence "}) {
        try {
            // The delete only runs if an object is wrongly returned, so that a failing test does
            // not leak as well.
            delete create_object(type);
            ADD_FAILURE() << "no error for \"" << type << "\"";
        } catch (const std::domain_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Rule type unknown: ") + type);
        }
    }
}

}  // namespace
}  // namespace quillan
