// Reading the letter-sequence model index.
#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <vector>

#include "letterseq/MarkovParser.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// Runs small XML indexes through MarkovParser and checks the header, the class records and the
// errors that come out. parse_index writes the text to a temporary folder, has the parser fill a
// header and a vector of raw record pointers, and then hands those records to the unique_ptrs of
// ParsedIndex, so that a test frees them just by leaving its scope. A successful parse prints the
// root element's name, which is why the tests around it capture standard output.
struct ParsedIndex {
    MorvanelDataTypeHeader header;
    std::vector<std::unique_ptr<MorvanelDataType>> types;
};

// Records passed in `already` come back at the front of the result and are owned by it from then
// on. They must therefore be allocated with new and have no other owner.
ParsedIndex parse_index(const std::string& xml, std::vector<MorvanelDataType*> already = {}) {
    test::TempDir dir;
    const std::string path = dir.write("index.xml", xml);
    xmlpp::DomParser dom_parser;
    MarkovParser parser;
    ParsedIndex parsed;
    std::vector<MorvanelDataType*> types = already;
    // The node that read_XML returns belongs to the document held by dom_parser, so dom_parser has
    // to outlive this call.
    parser.parse_XML_data_type(parser.read_XML(dom_parser, path), types, parsed.header);
    for (MorvanelDataType* type : types)
        parsed.types.emplace_back(type);
    return parsed;
}

// The comment and the loose text between the elements yield no records, while the element called
// "anything" does: a child counts as a class whatever its name.
TEST(MarkovParser, ReadsHeaderAndClassesInFileOrder) {
    testing::internal::CaptureStdout();
    const ParsedIndex parsed = parse_index(
        "<markov alphabetic=\"false\" upper_char=\"false\" tolerance=\"0.25\">\n"
        "  <!-- the classes -->\n"
        "  <class name=\"NN\" filename=\"nn.xml\" source_filename=\"nn.txt\" dest_filename=\"nn.out.xml\"\n"
        "         source_data_type=\"wordnet\" eval_filename=\"nn.eval\" training_ignore_filename=\"nn.ign\"\n"
        "         quantil=\"-2.5\"/>\n"
        "  text between classes\n"
        "  <anything name=\"V\"/>\n"
        "</markov>\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "markov\n");

    EXPECT_FALSE(parsed.header.only_alphabetic);
    EXPECT_FALSE(parsed.header.upper_char);
    EXPECT_DOUBLE_EQ(parsed.header.tolerance, 0.25);
    ASSERT_EQ(parsed.types.size(), 2u);
    const MorvanelDataType& nn = *parsed.types[0];
    EXPECT_EQ(nn.name, "NN");
    EXPECT_EQ(nn.filename, "nn.xml");
    EXPECT_EQ(nn.source_filename, "nn.txt");
    EXPECT_EQ(nn.destination_filename, "nn.out.xml");
    EXPECT_EQ(nn.source_data_type, "wordnet");
    EXPECT_EQ(nn.eval_filename, "nn.eval");
    EXPECT_EQ(nn.training_ignore_filename, "nn.ign");
    EXPECT_DOUBLE_EQ(nn.quantil, -2.5);
    // Absent attributes: empty strings and a threshold of 0, not the record's 1.
    const MorvanelDataType& v = *parsed.types[1];
    EXPECT_EQ(v.name, "V");
    EXPECT_EQ(v.filename, "");
    EXPECT_DOUBLE_EQ(v.quantil, 0.0);
}

TEST(MarkovParser, HeaderUnderstandsOnlyTrueAndFalse) {
    struct Case {
        const char* attributes;
        bool only_alphabetic;
        bool upper_char;
        double tolerance;
    };
    // Just the exact lower-case "false" switches a flag off; "TRUE", "1" and "FALSE" leave the
    // default true. An absent or empty tolerance keeps 0.01, whereas other text is read for a
    // leading number: "abc" gives 0 and " 0.5x" gives 0.5.
    const Case cases[] = {
        {"", true, true, 0.01},
        {"alphabetic=\"TRUE\" upper_char=\"1\"", true, true, 0.01},
        {"alphabetic=\"false\" upper_char=\"FALSE\" tolerance=\"\"", false, true, 0.01},
        {"tolerance=\"abc\"", true, true, 0.0},
        {"tolerance=\" 0.5x\"", true, true, 0.5},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const ParsedIndex parsed = parse_index(std::string("<m ") + c.attributes + "/>");
        // The text is dropped, but the capture has to be ended before the next round, as
        // googletest allows one standard output capture at a time.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(parsed.header.only_alphabetic, c.only_alphabetic) << c.attributes;
        EXPECT_EQ(parsed.header.upper_char, c.upper_char) << c.attributes;
        EXPECT_DOUBLE_EQ(parsed.header.tolerance, c.tolerance) << c.attributes;
        EXPECT_TRUE(parsed.types.empty());
    }
}

TEST(MarkovParser, AppendsToTheCallersVector) {
    testing::internal::CaptureStdout();
    const ParsedIndex parsed = parse_index("<m><c name=\"B\"/></m>", {new MorvanelDataType()});
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(parsed.types.size(), 2u);
    EXPECT_EQ(parsed.types[1]->name, "B");
    // A fresh record's threshold is 1.
    EXPECT_DOUBLE_EQ(parsed.types[0]->quantil, 1.0);
}

TEST(MarkovParser, UnreadableIndexThrowsNamingTheFile) {
    test::TempDir dir;
    const std::string broken = dir.write("broken.xml", "<markov><class name=\"NN\"></markov>");
    const std::string missing = dir.file("missing.xml");
    const std::string bomb =
        dir.write("bomb.xml", test::entity_bomb_prolog("markov") + "<markov><class name=\"&l9;\"/></markov>");
    // Three ways to fail: a class element that is never closed, a file that does not exist, and an
    // attribute that refers to an entity from the prolog. Each must raise an xmlpp::exception
    // whose text contains the path.
    for (const std::string& path : {broken, missing, bomb}) {
        xmlpp::DomParser dom_parser;
        try {
            MarkovParser().read_XML(dom_parser, path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const xmlpp::exception& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace quillan
