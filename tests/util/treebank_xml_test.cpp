// The shared reader of the treebank format: what it reports of each
// fixture, the same whether a SAX parse feeds it or it walks a parsed
// document; what a walk below an element passes over; and files it must not
// read (malformed, or declaring entities) reported with their name.
#include <gtest/gtest.h>

#include <libxml++/libxml++.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/safe_xml.h"
#include "util/treebank_xml.h"

namespace quillan {
namespace {

std::string fixture(const std::string& name) { return test::test_data_dir() + "/util/treebank_xml/" + name; }

// An attribute's value, or "?" when the word does not carry it.
std::string shown(bool present, const std::string& value) { return present ? value : "?"; }

// Writes each event as a line: "S<depth>" and "E<depth>" for a sentence's
// start and end, "W<depth>:form|lemma|postag" for a word ("*" before the form
// of an artificial one), "T" for a treebank's end; "^" after the depth when
// the element stands directly in a sentence.
class Trace : public TreebankHandler {
public:
    std::vector<std::string> lines;

    void treebank_sentence_start(const TreebankPlace& place) override { lines.push_back("S" + where(place)); }
    void treebank_sentence_end(const TreebankPlace& place) override { lines.push_back("E" + where(place)); }
    void treebank_word(const TreebankWordAttributes& word, const TreebankPlace& place) override {
        lines.push_back("W" + where(place) + ":" + (word.artificial ? "*" : "") + shown(word.has_form, word.form) +
                        "|" + shown(word.has_lemma, word.lemma) + "|" + shown(word.has_postag, word.postag));
    }
    void treebank_end(const TreebankPlace& place) override { lines.push_back("T" + where(place)); }

private:
    static std::string where(const TreebankPlace& place) {
        return std::to_string(place.sentence_depth) + (place.parent_is_sentence ? "^" : "");
    }
};

// A SAX handler that hands its elements to the reader, as the programs' do.
class SaxFeed : public SafeSaxParser {
public:
    Trace trace;

protected:
    void on_start_document() override { m_reader.reset(); }
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override {
        m_reader.start_element(name.raw(), attributes, trace);
    }
    void on_end_element(const Glib::ustring& /*name*/) override { m_reader.end_element(trace); }

private:
    TreebankXmlReader m_reader;
};

using Lines = std::vector<std::string>;

struct ReadCase {
    const char* file;
    Lines whole_document;  // every element, the root included, descending everywhere
    Lines below_root;      // below the root, through the format's own elements only
};

const ReadCase kReadCases[] = {
    {"with_body.tb.xml",
     {"S1", "W1^:Gallia|Gallia1|n-s---fn-", "W1^:*[0]|sum1|v3spia---", "E1", "S1", "W1^:R&D|x|", "E1", "T0"},
     {"S1", "W1^:Gallia|Gallia1|n-s---fn-", "W1^:*[0]|sum1|v3spia---", "E1", "S1", "W1^:R&D|x|", "E1"}},
    {"without_body.tb.xml",
     {"S1", "W1^:Gallia|Gallia1|n-s---fn-", "W1^:est|sum1|v3spia---", "E1", "T0"},
     {"S1", "W1^:Gallia|Gallia1|n-s---fn-", "W1^:est|sum1|v3spia---", "E1"}},
    // A word outside any sentence, attributes missing or empty, a sentence
    // in a sentence, a word wrapped in another element.
    {"odd_places.tb.xml",
     {"W0:loose|loose1|a--------", "S1", "W1^:?|sum1|?", "W1^:|?|u--------", "S2^", "W2^:inner|inner1|n--------",
      "E2^", "W1:wrapped|wrap1|v--------", "E1", "T0"},
     {"W0:loose|loose1|a--------", "S1", "W1^:?|sum1|?", "W1^:|?|u--------", "S2^", "W2^:inner|inner1|n--------",
      "E2^", "E1"}},
};

TEST(TreebankXml, ReportsSentencesWordsAndTheirPlacesAlikeFromSaxAndFromADocument) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.file);
        SaxFeed sax;
        EXPECT_EQ(parse_xml_file(sax, fixture(c.file)), "");
        EXPECT_EQ(sax.trace.lines, c.whole_document);

        Trace document;
        read_treebank_xml_file(fixture(c.file), document);
        EXPECT_EQ(document.lines, c.whole_document);

        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, fixture(c.file));
        Trace below;
        walk_treebank_elements(*parser.get_document()->get_root_node(), below, TreebankDescent::format_elements);
        EXPECT_EQ(below.lines, c.below_root);
    }
}

// One reader serves document after document, one that broke off included.
TEST(TreebankXml, AReaderForgetsTheDocumentBefore) {
    SaxFeed sax;
    EXPECT_NE(parse_xml_file(sax, fixture("malformed.tb.xml")), "");
    sax.trace.lines.clear();
    EXPECT_EQ(parse_xml_file(sax, fixture("without_body.tb.xml")), "");
    EXPECT_EQ(sax.trace.lines, kReadCases[1].whole_document);
}

struct RefusedCase {
    const char* file;
    const char* reason;  // a part of the message besides the file's name
    Lines sax_lines_before;  // what a SAX parse reported before it stopped
};

const RefusedCase kRefusedCases[] = {
    {"malformed.tb.xml", "line 5", {"S1", "W1^:Gallia|Gallia1|n-s---fn-"}},
    {"declares_entity.tb.xml", "declares the entity \"w\"", {}},
};

TEST(TreebankXml, FilesItMustNotReadAreReportedByName) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file);
        Trace document;
        try {
            read_treebank_xml_file(path, document);
            ADD_FAILURE() << "read";
        } catch (const xmlpp::exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
        EXPECT_EQ(document.lines.size(), 0u);

        SaxFeed sax;
        const std::string message = parse_xml_file(sax, path);
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Sentences before a fault are reported; a declared entity is
        // refused before any element.
        EXPECT_EQ(sax.trace.lines, c.sax_lines_before);
    }
}

}  // namespace
}  // namespace quillan
