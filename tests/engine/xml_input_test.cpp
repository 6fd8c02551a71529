// The XML roads: a document through the engine's SAX filter (tag_xml), and a
// file through the character scanner (tag_xml_file). The text of the chosen
// elements is tagged in place, everything else is copied, every text comes
// back as it went in, and hostile or broken documents are refused before
// anything is tagged.
//
// Golden files live in tests/data/engine; run the test with
// QUILLAN_UPDATE_GOLDEN=1 to rewrite them after an intended change.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine_fixture.h"
#include "lemmatizer/lemmatizer_test_support.h"
#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan {
namespace {

using test::engine_data;
using test::expect_golden;
using test::fixture_models;
using test::fixture_engine;
using test::fixture_params;
using test::started_engine;

// The document parsed with the safe settings (throws when it is not well-formed).
std::unique_ptr<xmlpp::DomParser> parsed(const std::string& document) {
    auto parser = std::make_unique<xmlpp::DomParser>();
    parse_safe_xml_memory(*parser, document, "output");
    return parser;
}

// The text of every w and c element (in any namespace) below `path`, joined:
// the text as it was tokenized.
std::string token_text(const xmlpp::DomParser& parser, const std::string& path) {
    std::string text;
    const std::string tokens = "//*[local-name()='w' or local-name()='c']";
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find(path + tokens)) {
        auto* element = dynamic_cast<xmlpp::Element*>(node);
        if (element->get_child_text() != nullptr)
            text += element->get_child_text()->get_content().raw();
    }
    return text;
}

// A TEI document with a comment, escapes in text and attributes, an excluded
// element inside the body and a CDATA section (the server's tests send it too).
const std::string kDocument = quillan::test::read_file(engine_data("document.xml"));

TEST(XmlInput, BodyTextIsTaggedInPlaceAndTheRestCopied) {
    auto engine = fixture_engine();
    const std::string output = engine->tag_xml(kDocument, false);
    expect_golden(output, "document.xml.out");
    auto parser = parsed(output);
    // No declaration, comment or second document frame is copied or made.
    EXPECT_EQ(output.rfind("<TEI xmlns=", 0), 0u) << output;
    EXPECT_EQ(output.find("<!DOCTYPE"), std::string::npos);
    EXPECT_EQ(output.find("left out"), std::string::npos);
    // Copied text and attribute values are escaped once.
    EXPECT_NE(output.find("<idno type=\"a&amp;b &lt;c&gt; &amp;#38;\">AT&amp;T 1</idno>"), std::string::npos);
    EXPECT_NE(output.find("<p rend=\"x&amp;y\">"), std::string::npos);
    // The excluded element in the body stays as it was, in its place.
    const std::size_t belgae = output.find(">Belgae</w>");
    const std::size_t kept = output.find("<idno>N&amp;1</idno>");
    const std::size_t incolunt = output.find(">incolunt</w>");
    EXPECT_TRUE(belgae < kept && kept < incolunt && incolunt != std::string::npos) << output;
    // The tokens hold the body's text as it was.
    EXPECT_EQ(token_text(*parser, "/*/*[local-name()='text']"),
              "\nGallia est omnis divisa in partes tres.\nBelgae  incolunt <cdata> .\n");
}

// The white space before a body's first paragraph (or a body of white space
// alone) is no sentence: it comes back as it was, outside any "s" element, as
// the white space between two paragraphs does; both roads alike.
TEST(XmlInput, WhiteSpaceBeforeTheFirstParagraphIsNoSentence) {
    auto engine = fixture_engine();
    const struct {
        const char* body;
        int sentences;
    } cases[] = {
        {"\n  <p>Gallia est.</p>\n<p>Belgae incolunt.</p>\n", 2},
        {"\n", 0},
        {"", 0},
        {"<p>Gallia est.</p>", 1},
    };
    for (const auto& c : cases) {
        const std::string document = std::string("<TEI><text><body>") + c.body + "</body></text></TEI>";
        test::TempDir dir;
        std::ostringstream file_output;
        engine->tag_xml_file(dir.write("d.xml", document), file_output, false, {"body"}, {});
        for (const std::string& output : {engine->tag_xml(document, false), file_output.str()}) {
            auto parser = parsed(output);
            xmlpp::Element* root = parser->get_document()->get_root_node();
            const auto sentences = root->find("//s");
            EXPECT_EQ(static_cast<int>(sentences.size()), c.sentences) << output;
            for (xmlpp::Node* sentence : sentences)
                EXPECT_FALSE(sentence->find("w").empty()) << output;
            EXPECT_EQ(root->find("/TEI/text/body/s").size(), 0u) << output;
            // The white space is all there, in its place.
            std::string text = c.body;
            for (const std::string tag : {"<p>", "</p>"}) {
                for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag))
                    text.erase(at, tag.size());
            }
            EXPECT_EQ(token_text(*parser, "/TEI/text/body"), text) << output;
        }
    }
}

// Texts with markup characters come back through the road as they went in:
// the tokens of the result hold exactly the characters of the input text.
TEST(XmlInput, TextRoundTripsAndDocumentsWithoutBodyAreCopied) {
    auto engine = fixture_engine();
    const struct {
        const char* body;  // as written in the document
        const char* text;  // as read
    } cases[] = {
        {"AT&amp;T est", "AT&T est"},
        {"a &lt;et&gt; b", "a <et> b"},
        {"AT&amp;amp;T", "AT&amp;T"},
        {"x &#38; y &#x3C; z", "x & y < z"},
        {"\"Gallia\" &apos;est&apos;", "\"Gallia\" 'est'"},
        {"<![CDATA[a < b & c]]>", "a < b & c"},
        {"Gall\xC4\x81lia \xE2\x80\x9C" "est\xE2\x80\x9D", "Gall\xC4\x81lia \xE2\x80\x9C" "est\xE2\x80\x9D"},
    };
    for (const auto& c : cases) {
        const std::string output = engine->tag_xml(std::string("<TEI><body>") + c.body + "</body></TEI>", false);
        auto parser = parsed(output);
        EXPECT_EQ(token_text(*parser, "/TEI/body"), c.text) << output;
    }
    // Without a body nothing is tagged; elements, attributes and text are copied.
    const std::string plain = "<a x=\"1 &amp; 2\"><b>AT&amp;T &lt;x&gt;</b><c/></a>";
    EXPECT_EQ(engine->tag_xml("<?xml version=\"1.0\"?>\n" + plain, false),
              "<a x=\"1 &amp; 2\"><b>AT&amp;T &lt;x&gt;</b><c></c></a>");
    // Two bodies are tagged each on its own.
    const std::string two = engine->tag_xml("<g><body>Gallia est.</body><body>Belgae incolunt.</body></g>", false);
    auto parser = parsed(two);
    EXPECT_EQ(token_text(*parser, "/g/body[1]"), "Gallia est.");
    EXPECT_EQ(token_text(*parser, "/g/body[2]"), "Belgae incolunt.");
    // With CoNLL output the rows stand in the body as escaped text.
    QuillanParams conll = fixture_params(fixture_models().model);
    conll.conll_format = true;
    auto rows_engine = started_engine(conll);
    const std::string rows = rows_engine->tag_xml("<TEI><body>AT&amp;T <idno>7</idno> est.</body></TEI>", false);
    parsed(rows);
    EXPECT_NE(rows.find("\tAT&amp;T\t"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n<idno>7</idno>\n"), std::string::npos) << rows;
}

// What is refused, and that nothing of a refused document is tagged: the
// lemmatizer (a fake that counts its calls) would see the unknown word.
// Elements with a namespace prefix or a name in another script stay elements
// in the tagged text: the document declares the prefixes.
TEST(XmlInput, PrefixedAndNonAsciiElementNamesStayMarkup) {
    auto engine = fixture_engine();
    const std::string document =
        "<TEI xmlns:t=\"urn:t\" xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><text><body>Gallia <t:hi rend=\"b\">est</t:hi> "
        "<xi:include href=\"x.xml\"/> <ref xlink:href=\"#y\">omnis</ref> <\xC3\xBC" "ber>divisa</\xC3\xBC" "ber> "
        "in partes tres.</body></text></TEI>";
    for (const std::string& output : {engine->tag_xml(document, false), [&] {
             test::TempDir dir;
             std::ostringstream out;
             engine->tag_xml_file(dir.write("d.xml", document), out, false, {"body"}, {});
             return out.str();
         }()}) {
        auto parser = parsed(output);
        xmlpp::Element* root = parser->get_document()->get_root_node();
        for (const char* path : {"//*[local-name()='hi' and @rend='b']", "//*[local-name()='include']",
                                 "//*[local-name()='ref']", "//*[local-name()='\xC3\xBC" "ber']"})
            EXPECT_EQ(root->find(path).size(), 1u) << path << "\n" << output;
        EXPECT_EQ(output.find("&lt;"), std::string::npos) << output;
        EXPECT_EQ(token_text(*parser, "//*[local-name()='body']"), "Gallia est  omnis divisa in partes tres.");
    }

    // Plain text is a document of its own: a prefix it declares makes markup,
    // one it does not declare stays text, so that the result stays a
    // well-formed namespace document.
    int index = 0;
    const std::string declared =
        engine->tag("<x xmlns:t=\"urn:t\">Gallia <t:hi>est</t:hi> <\xC3\xBC" "ber>omnis</\xC3\xBC" "ber>.</x>",
                    false, true, index);
    parsed(declared);
    EXPECT_NE(declared.find("\n<t:hi>\n"), std::string::npos) << declared;
    EXPECT_NE(declared.find("\n<\xC3\xBC" "ber>\n"), std::string::npos) << declared;
    const std::string undeclared = engine->tag("Gallia <t:hi>est</t:hi>.", false, true, index);
    parsed(undeclared);
    EXPECT_NE(undeclared.find("&lt;t:hi&gt;"), std::string::npos) << undeclared;
}

TEST(XmlInput, BrokenAndHostileDocumentsAreRefusedBeforeTagging) {
    test::TempDir dir;
    const std::string secret = dir.write("secret.txt", "TOP-SECRET-CONTENT");
    const std::string record = dir.file("lemmatizer");
    QuillanParams params = test::recording_lemmatizer_params(dir, record, "", "agricola\n", "am a\n");
    auto engine = started_engine(params);

    const std::string body = "<body>agricolam est.</body>";
    const std::string cases[] = {
        "<TEI>" + body + "<unclosed></TEI>",
        "<TEI>" + body + "</TEI><second/>",
        "<TEI>" + body + "&undeclared;</TEI>",
        "<TEI>" + body + "</TEI",
        "",
        "no markup at all",
        // An external entity naming a local file, general and parameter.
        "<!DOCTYPE TEI [<!ENTITY xxe SYSTEM \"file://" + secret + "\">]><TEI>" + body + "<p>&xxe;</p></TEI>",
        "<!DOCTYPE TEI [<!ENTITY % xxe SYSTEM \"file://" + secret + "\"> %xxe;]><TEI>" + body + "</TEI>",
        "<!DOCTYPE TEI SYSTEM \"file://" + secret + "\"><TEI>" + body + "&x;</TEI>",
        // A billion laughs.
        test::entity_bomb_prolog("TEI") + "<TEI>" + body + "<p>&l9;</p></TEI>",
    };
    for (const std::string& document : cases) {
        const auto start = std::chrono::steady_clock::now();
        try {
            const std::string output = engine->tag_xml(document, false);
            ADD_FAILURE() << "accepted: " << document << "\ngave: " << output;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find("TOP-SECRET"), std::string::npos) << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << document;
    }
    EXPECT_THROW(engine->tag_xml("<TEI><body>Gall\xFF</body></TEI>", false), std::invalid_argument);
    EXPECT_EQ(test::recorded_calls(record), 0);
    // The same body in a sound document does reach the lemmatizer.
    engine->tag_xml("<TEI>" + body + "</TEI>", false);
    EXPECT_GT(test::recorded_calls(record), 0);
}

// The file scanner: regions of the named elements are tagged, every other
// byte is copied, one XML declaration is written.
TEST(XmlInput, FileScannerTagsTheNamedElements) {
    auto engine = fixture_engine();
    test::TempDir dir;
    const std::set<std::string> tags{"head", "p"};
    auto scan = [&](const std::string& contents) {
        std::ostringstream out;
        engine->tag_xml_file(dir.write("in.xml", contents), out, false, tags, {});
        return out.str();
    };
    int index = 0;
    const std::string gallia = engine->tag("Gallia est", false, false, index);
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    EXPECT_EQ(scan("a<p n=\"1\">Gallia est</p>b"), declaration + "a<p n=\"1\">" + gallia + "</p>b");
    // The file's own declaration is replaced; line breaks, comments (even
    // with a region's tag in them), empty elements and other elements stay.
    EXPECT_EQ(scan("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n<!-- <p>no</p> -->\n<p/><pb n=\"2\"/>\n"
                   "<p rend='a>b'>Gallia est</p >\n</doc>\n"),
              declaration + "<doc>\n<!-- <p>no</p> -->\n<p/><pb n=\"2\"/>\n<p rend='a>b'>" + gallia +
                  "</p >\n</doc>\n");
    // A region over several lines, with inline markup, and one never closed.
    const std::string multi = scan("<doc><head>Gallia\nest <hi>omnis</hi></head><p>Belgae\nincolunt");
    auto parser = parsed(multi.substr(0, multi.find("<p>")) + "</doc>");
    EXPECT_EQ(token_text(*parser, "/doc/head"), "Gallia\nest omnis");
    EXPECT_NE(multi.find("<hi>\n<w "), std::string::npos) << multi;
    EXPECT_NE(multi.find(">incolunt</w>"), std::string::npos) << multi;
    std::ostringstream out;
    EXPECT_THROW(engine->tag_xml_file(dir.file("missing.xml"), out, false, tags, {}), std::runtime_error);
    EXPECT_THROW(engine->tag_xml_file(dir.write("bad.xml", "<p>Gallia</p><p>Gall\xFF</p>"), out, false, tags, {}),
                 std::invalid_argument);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace quillan
