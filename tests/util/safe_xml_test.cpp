// Safe SAX parsing of files: settings that callers cannot loosen, messages
// that name the file, and attribute text as the parser hands it over.
#include <gtest/gtest.h>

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
