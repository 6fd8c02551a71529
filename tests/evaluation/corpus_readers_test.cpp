/*
 * Checks that the TEI, LDT and OANC readers turn XML into the expected token lists, first on
 * parsed trees and then on files. Inline documents go through ParsedXml to a reader, which appends
 * newly allocated tokens to the vector of an Entries holder, and the test compares forms and
 * annotation there. The file tests add what happens when reading fails: a false result, a message
 * and a token list left as it was. The last test covers only how a text file's name is derived
 * from an annotation file's name.
 */
#include "evaluation/corpus_readers.h"

#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

// Entries read by a test, deleted with it.
struct Entries {
    std::vector<LexicalEntry*> v;
    // The vector owns its raw pointers, so whatever a test or reader puts in must come from new
    // and stand in it only once.
    ~Entries() {
        for (LexicalEntry* e : v)
            delete e;
    }
    std::vector<std::string> forms() const {
        std::vector<std::string> out;
        for (const LexicalEntry* e : v)
            out.push_back(e->get_word_form());
        return out;
    }
};

class ParsedXml {
public:
    // Broken XML throws here, before a reader sees it. The element from root() belongs to the
    // parser's document, so this object must outlive its use.
    explicit ParsedXml(const std::string& xml) {
        parse_safe_xml_memory(m_parser, xml, "the document");
    }
    xmlpp::Element* root() { return m_parser.get_document()->get_root_node(); }

private:
    xmlpp::DomParser m_parser;
};

using Forms = std::vector<std::string>;

// An outer word gives only its own text and the nested one follows as a token of its own: "x" with
// "y" inside gives "x", "y", not "xy". Text and comments outside "w" and "c" give nothing.
TEST(TeiReader, FindsWordsAndPunctuationAtAnyDepthOuterFirst) {
    struct Case {
        const char* body;
        bool omit_spaces;
        Forms expected;
    };
    const Case cases[] = {
        {"<w>a</w><c> </c><w>b</w>", true, {"a", "b"}},
        {"<w>a</w><c> </c><w>b</w>", false, {"a", " ", "b"}},
        // Only a single blank is a space to omit.
        {"<c>  </c>", true, {"  "}},
        {"<w>x<w>y</w></w>", false, {"x", "y"}},
        // An omitted blank takes what is nested in it along.
        {"<c> <w>z</w></c><w>q</w>", true, {"q"}},
        {"<p><s><w>deep</w></s></p>text<!-- c --><c>.</c>", false, {"deep", "."}},
    };
    for (const Case& c : cases) {
        // The default namespace makes the reader match "w" and "c" inside it; the next test uses
        // the same names without one.
        ParsedXml xml(std::string("<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><body>") + c.body + "</body></TEI>");
        Entries entries;
        parse_xml(xml.root(), entries.v, c.omit_spaces);
        EXPECT_EQ(entries.forms(), c.expected) << c.body << " omit_spaces=" << c.omit_spaces;
    }
}

TEST(TeiReader, TakesAnnotationFromAttributesAndAppends) {
    ParsedXml xml("<body><w type=\"V\" lemma=\"amo\" function=\"unk\">amat</w></body>");
    Entries entries;
    // An entry already in the vector shows that the reader appends: "old" must stay first and
    // untouched.
    entries.v.push_back(new LexicalEntry("old", "old", "NN"));
    parse_xml(xml.root(), entries.v, true);
    ASSERT_EQ(entries.v.size(), 2u);
    EXPECT_EQ(entries.v[0]->get_word_form(), "old");
    EXPECT_EQ(entries.v[1]->get_word_form(), "amat");
    EXPECT_EQ(entries.v[1]->get_lemma(), "amo");
    EXPECT_EQ(entries.v[1]->get_pos(), "V");
    EXPECT_EQ(entries.v[1]->get_function(), "unk");
}

const char* const kTwoSentences =
    "<sentence id=\"1\"><word form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
    "<word form=\"est\" lemma=\"sum1\" postag=\"v3spia---\"/>"
    "<word form=\"omnis\" lemma=\"omnis1\" postag=\"a-s---fn-\"/>"
    "</sentence><sentence id=\"2\"><word form=\"divisa\" lemma=\"divido1\" postag=\"t-srppfn-\"/>"
    "<word form=\"in\" lemma=\"in1\" postag=\"r--------\"/><word form=\"partes\" lemma=\"pars1\" postag=\"n-p---fa-\"/>"
    "</sentence>";

TEST(LdtReader, EndsEverySentenceAndTreebankWithAFullStop) {
    {
        ParsedXml xml(std::string("<treebank><header><word form=\"no\"/></header>") + kTwoSentences + "</treebank>");
        Entries entries;
        parse_ldt_xml(xml.root(), entries.v, false);
        // Three words and a stop for each of two sentences make eight tokens; the word in the
        // header is not read.
        EXPECT_EQ(entries.forms(), (Forms{"Gallia", "est", "omnis", ".", "divisa", "in", "partes", "."}));
        // The number that ends a treebank lemma is dropped, "Gallia1" to "Gallia", and the tag
        // "n-s---fn-" is mapped to "NN".
        EXPECT_EQ(entries.v[0]->get_lemma(), "Gallia");
        EXPECT_EQ(entries.v[0]->get_pos(), "NN");
        // The added stop has a tag but no lemma, as no word element stands behind it.
        EXPECT_EQ(entries.v[3]->get_pos(), "$.");
        EXPECT_EQ(entries.v[3]->get_lemma(), "");
    }
    {
        ParsedXml xml(std::string("<root><treebank><body>") + kTwoSentences + "</body></treebank></root>");
        Entries entries;
        parse_ldt_xml(xml.root(), entries.v, false);
        // Here the treebank lies below the root, and its end adds a second stop after that of the
        // last sentence: nine tokens instead of eight. When the root is the treebank itself, as
        // above, only the sentences add stops.
        EXPECT_EQ(entries.forms(), (Forms{"Gallia", "est", "omnis", ".", "divisa", "in", "partes", ".", "."}));
    }
}

TEST(OancReader, OneTokenPerChildElementCutFromTheText) {
    // The two-byte first letter tells character offsets from byte offsets. With the end exclusive,
    // 0 to 3 is "Ünd" and 7 to 9 is "it"; counted in bytes they would be "Ün" and " i".
    const Glib::ustring text = "Ünd so it goes.";
    {
        ParsedXml xml("<annotations/>");
        Entries entries;
        parse_oanc_xml(xml.root(), entries.v, text);
        EXPECT_TRUE(entries.v.empty());
    }
    // The "struct" nested in the second one must give no token, since only direct children of the
    // root count. "base" becomes the lemma and "msd" the tag.
    ParsedXml xml(
        "<annotations>"
        "<struct from=\"0\" to=\"3\"><feat name=\"base\" value=\"und\"/><feat name=\"msd\" value=\"CC\"/></struct>"
        "<struct from=\"7\" to=\"9\"><feat name=\"base\" value=\"it\"/><feat name=\"msd\" value=\"PRP\"/>"
        "<struct from=\"0\" to=\"2\"/></struct>"
        "</annotations>");
    Entries entries;
    parse_oanc_xml(xml.root(), entries.v, text);
    EXPECT_EQ(entries.forms(), (Forms{"Ünd", "it"}));
    EXPECT_EQ(entries.v[0]->get_lemma(), "und");
    EXPECT_EQ(entries.v[1]->get_pos(), "PRP");
}

TEST(CorpusFiles, UnreadableOrMalformedFileIsNamedAndGivesNothing) {
    test::TempDir dir;
    // The first word is complete before the error, so a reader that delivered tokens while parsing
    // would leave "a" in the list.
    const std::string broken = dir.write("broken.xml", "<body><w>a</w><w>b</body>");
    const std::string missing = dir.file("missing.xml");
    for (const std::string& name : {broken, missing}) {
        Entries entries;
        entries.v.push_back(new LexicalEntry("x", "x", "NN"));
        std::string error;
        EXPECT_FALSE(read_tei_file(name, entries.v, true, error));
        EXPECT_EQ(error.rfind(name + ": ", 0), 0u) << error;
        EXPECT_EQ(entries.forms(), Forms{"x"});
        // Cleared before each further call, so that a message left by the reader before cannot
        // satisfy the check.
        error.clear();
        EXPECT_FALSE(read_ldt_file(name, entries.v, false, error));
        EXPECT_FALSE(error.empty());
        error.clear();
        EXPECT_FALSE(read_oanc_file(name, "text", entries.v, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(entries.v.size(), 1u);
    }
}

// A document that declares entities is refused, naming the file: neither a
// local file nor an exponential entity reaches the tokens.
TEST(CorpusFiles, ReadsFilesWithoutLoadingExternalEntities) {
    test::TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    const std::string tei = dir.write(
        "doc.xml", "<!DOCTYPE TEI [<!ENTITY e SYSTEM \"file://" + secret +
                       "\">]><TEI><body><w lemma=\"a\">&e;</w><c>,</c></body></TEI>");
    std::string bomb_text = test::entity_bomb_prolog("TEI") + "<TEI><body>";
    // The entity is used in both attribute and text, 3000 times over; refusal at its declaration
    // means none of these uses is expanded.
    for (int k = 0; k < 3000; ++k)
        bomb_text += "<w lemma=\"&l9;\">&l9;</w>";
    const std::string bomb = dir.write("bomb.xml", bomb_text + "</body></TEI>");
    std::string error;
    for (const std::string& path : {tei, bomb}) {
        Entries entries;
        EXPECT_FALSE(read_tei_file(path, entries.v, true, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        // The wording shows that the declaration caused the refusal, not some other parse error.
        EXPECT_NE(error.find("declares the entity"), std::string::npos) << error;
        EXPECT_TRUE(entries.v.empty());
    }

    const std::string ldt = dir.write("doc.tb.xml", std::string("<treebank>") + kTwoSentences + "</treebank>");
    Entries gold;
    // The counterpart without entities must still be read: six words and two stops make eight
    // tokens.
    ASSERT_TRUE(read_ldt_file(ldt, gold.v, false, error)) << error;
    EXPECT_EQ(gold.v.size(), 8u);
}

TEST(CorpusFiles, OancTextFileIsNamedAfterTheLastDashOfTheFilesOwnName) {
    const std::pair<const char*, const char*> cases[] = {
        {"dir/a-b/x-hepple.xml", "dir/a-b/x.txt"},
        {"x-y-hepple.xml", "x-y.txt"},
        {"/c-d/x-y-hepple.xml", "/c-d/x-y.txt"},
        {"nodash.xml", ""},
        // A '-' in a folder name is no part of the file's name.
        {"dir/a-b/A01", ""},
        {"a-b/", ""},
        {"-/x", ""},
    };
    // The name is cut at its last dash and ".txt" added, so "x-y-hepple.xml" gives "x-y.txt".
    // Without a dash after the last slash the result is empty.
    for (const auto& [annotation, text] : cases)
        EXPECT_EQ(oanc_text_filename(annotation), text) << annotation;
}

}  // namespace
}  // namespace quillan
