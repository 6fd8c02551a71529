// Safe XML parsing: settings that callers cannot loosen, messages that name
// the file, attribute text as the SAX parser hands it over, and documents
// whose DTD declares entities refused, by the DOM helpers and by SAX readers,
// naming the file, before any entity is expanded.
#include <gtest/gtest.h>

#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/safe_xml.h"

using namespace quillan;
using quillan::test::TempDir;

namespace {

// Records character data and attribute values.
class Recorder : public SafeSaxParser {
public:
    std::string text;
    std::vector<std::string> values;

protected:
    void on_characters(const Glib::ustring& characters) override { text += characters.raw(); }
    void on_start_element(const Glib::ustring&, const AttributeList& attributes) override {
        for (const auto& attribute : attributes)
            values.push_back(sax_attribute_text(attribute.value));
    }
};

TEST(SafeXml, AttributeTextAndCharacterDataComeBackAsWritten) {
    TempDir dir;
    const std::string file =
        dir.write("a.xml", "<a x=\"1&amp;2 &lt;&gt;&quot; &#38;#38; &#x26;\" y=\"plain\">t &amp; &lt;u&gt;</a>");
    Recorder recorder;
    EXPECT_EQ(parse_xml_file(recorder, file), "");
    EXPECT_EQ(recorder.text, "t & <u>");
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"1&2 <>\" &#38; &", "plain"}));
}

// Parsed text written back with the escapes and parsed again is what it was:
// in character data and in attribute values, whatever it holds.
TEST(SafeXml, EscapedParsedTextReadsBackUnchanged) {
    const std::vector<std::string> texts = {"x&amp;y", "&lt;", "&#38;", "a<b>c\"d'e&f", "t\tu\nv\rw", " lead  trail "};
    TempDir dir;
    for (const std::string& original : texts) {
        SCOPED_TRACE(original);
        std::string document = "<a v=\"";
        append_parsed_attribute_escaped(document, original);
        document += "\">";
        append_parsed_text_escaped(document, original);
        document += "</a>";
        Recorder recorder;
        EXPECT_EQ(parse_xml_file(recorder, dir.write("round.xml", document)), "");
        EXPECT_EQ(recorder.values, std::vector<std::string>{original}) << document;
        EXPECT_EQ(recorder.text, original) << document;
    }
}

TEST(SafeXml, ExternalEntitiesStayOutEvenWhenACallerAsksForSubstitution) {
    TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    const std::string file = dir.write(
        "a.xml", "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>x&e;y</a>");
    Recorder recorder;
    recorder.set_substitute_entities(true);
    try {
        recorder.parse_file(file);
    } catch (const std::exception&) {
        // An undefined entity may end the parse; what matters is what was read.
    }
    EXPECT_EQ(recorder.text.find("SECRET"), std::string::npos) << recorder.text;
}

TEST(SafeXml, FilesThatCannotBeReadAreNamed) {
    TempDir dir;
    const std::string broken = dir.write("broken.xml", "<a><b></a>");
    Recorder recorder;
    const std::string not_xml = parse_xml_file(recorder, broken);
    EXPECT_EQ(not_xml.rfind(broken + ": not read as XML: ", 0), 0u) << not_xml;
    EXPECT_EQ(not_xml.find('\n'), std::string::npos);
    EXPECT_EQ(parse_xml_file(recorder, dir.path()), dir.path() + ": is a directory");
    EXPECT_EQ(parse_xml_file(recorder, dir.file("none.xml")), dir.file("none.xml") + ": does not exist");
}

}  // namespace

namespace quillan {
namespace {

// One entity referenced from attribute values and text many times over.
std::string billion_laughs(const std::string& root) {
    std::string xml = test::entity_bomb_prolog(root) + "<" + root + " name=\"&l9;\">";
    for (int k = 0; k < 2000; ++k)
        xml += "<x a=\"&l9;\">&l9;</x>";
    return xml + "</" + root + ">\n";
}

const std::vector<std::pair<const char*, std::string>> kDeclaringDocuments = {
    {"internal entity", "<!DOCTYPE r [<!ENTITY e \"v\">]><r a=\"&e;\">&e;</r>"},
    {"unused entity", "<!DOCTYPE r [<!ENTITY e \"v\">]><r/>"},
    {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>"},
    {"parameter entity", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY e 'v'>\">]><r/>"},
    {"billion laughs", billion_laughs("r")},
};

TEST(SafeXml, DomRefusesDocumentsThatDeclareEntitiesNamingTheFile) {
    test::TempDir dir;
    for (const auto& [name, xml] : kDeclaringDocuments) {
        const std::string path = dir.write("doc.xml", xml);
        xmlpp::DomParser parser;
        try {
            parse_safe_xml_file(parser, path);
            ADD_FAILURE() << name << ": parsed";
        } catch (const xmlpp::exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << name << ": " << what;
            EXPECT_NE(what.find("entit"), std::string::npos) << name << ": " << what;
        }
        xmlpp::DomParser memory_parser;
        try {
            parse_safe_xml_memory(memory_parser, xml, "request 7");
            ADD_FAILURE() << name << ": parsed";
        } catch (const xmlpp::exception& e) {
            EXPECT_NE(std::string(e.what()).find("request 7"), std::string::npos) << name << ": " << e.what();
        }
    }
}

TEST(SafeXml, DomReadsOtherDocumentsAsBefore) {
    test::TempDir dir;
    // A DTD without entities, character references and the predefined
    // entities are no declarations.
    const std::string path =
        dir.write("ok.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n"
                            "<r a=\"&lt;&amp;&#233;\">x &gt; y</r>\n");
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, path);
    const xmlpp::Element* root = parser.get_document()->get_root_node();
    EXPECT_EQ(root->get_attribute_value("a").raw(), "<&\xc3\xa9");
    EXPECT_EQ(root->get_child_text()->get_content().raw(), "x > y");
    // A file that is no XML still fails with libxml++'s own error.
    EXPECT_THROW(parse_safe_xml_file(parser, dir.write("bad.xml", "<r>")), xmlpp::exception);
}

// A SAX reader built on SafeSaxParser stops at the first declaration: nothing
// after it is seen, and no entity text reaches the reader.
class RecordingReader : public SafeSaxParser {
public:
    std::string seen;

protected:
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override {
        seen += "<" + name.raw();
        for (const auto& attribute : attributes)
            seen += " " + attribute.name.raw() + "=" + attribute.value.raw();
        seen += ">";
    }
    void on_characters(const Glib::ustring& text) override { seen += text.raw(); }
};

TEST(SafeXml, SaxReadersRefuseDocumentsThatDeclareEntities) {
    for (const auto& [name, xml] : kDeclaringDocuments) {
        RecordingReader reader;
        try {
            reader.parse_memory(xml);
            ADD_FAILURE() << name << ": parsed";
        } catch (const xmlpp::exception& e) {
            EXPECT_NE(std::string(e.what()).find("entit"), std::string::npos) << name << ": " << e.what();
        }
        EXPECT_EQ(reader.seen.find("lol"), std::string::npos) << name;
        EXPECT_EQ(reader.seen.find("v"), std::string::npos) << name;
    }
    RecordingReader reader;
    reader.parse_memory("<r a=\"b\">x&lt;</r>");
    EXPECT_EQ(reader.seen, "<r a=b>x<");
}

}  // namespace
}  // namespace quillan

// What the parser calls an error reaches the handler's log as two lines at
// the error's level; a handler without a log reports nothing.
TEST(LogSaxError, TwoLinesAtTheErrorsLevel) {
    log4cpp::Category& log = log4cpp::Category::getInstance("safe_xml_test");
    log.setAdditivity(false);
    log.setPriority(log4cpp::Priority::DEBUG);
    auto* appender = new log4cpp::StringQueueAppender("safe_xml_test");
    auto* layout = new log4cpp::PatternLayout();
    layout->setConversionPattern("%p %m%n");
    appender->setLayout(layout);
    log.addAppender(appender);
    log_sax_error(&log, "line 3: bad");
    log_sax_fatal_error(&log, "line 4: worse");
    log_sax_error(nullptr, "nobody hears this");
    std::string lines;
    for (auto& queue = appender->getQueue(); !queue.empty(); queue.pop())
        lines += queue.front();
    log.removeAllAppenders();
    EXPECT_EQ(lines,
              "ERROR Error occurred during parsing! \nERROR line 3: bad\n"
              "FATAL Fatal error occurred during parsing! \nFATAL line 4: worse\n");
}
