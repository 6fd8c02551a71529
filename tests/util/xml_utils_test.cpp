// XML path helpers, the RDF prefixes, and the sorted-vector and map-text helpers.
#include <libxml++/libxml++.h>
#include <gtest/gtest.h>
#include <log4cpp/Category.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/common_utils.h"
#include "util/safe_xml.h"
#include "util/sorted_vector.h"
#include "util/xml_utils.h"

namespace quillan {
namespace {

// A parsed document and a logger that keeps what it is given.
class XmlPathTest : public testing::Test {
protected:
    void parse(const std::string& xml) {
        parse_safe_xml_memory(m_parser, xml, "the document");
    }
    // Needs a parse() before it; the node belongs to the document held by m_parser.
    xmlpp::Node* root() { return m_parser.get_document()->get_root_node(); }

    void SetUp() override {
        // Passed by reference, so the category does not take ownership of the appender, which is a
        // member of the fixture.
        m_logger.addAppender(m_appender);
        m_logger.setPriority(log4cpp::Priority::INFO);
    }
    // The category is shared by the whole process and outlives the fixture. Left attached, the
    // appender would be a dangling pointer for the next test that logs.
    void TearDown() override { m_logger.removeAppender(&m_appender); }

    // Everything logged since the last call.
    std::vector<std::string> logged() {
        std::vector<std::string> lines;
        // Popping each line empties the queue, so a later check sees only newer messages.
        for (auto& queue = m_appender.getQueue(); !queue.empty(); queue.pop())
            lines.push_back(queue.front());
        return lines;
    }
    // Takes all waiting lines, matching or not. Two texts from the same query therefore cannot be
    // checked with two calls; the second would find an empty queue.
    bool logged_text(const std::string& text) {
        for (const std::string& line : logged())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    xmlpp::DomParser m_parser;
    log4cpp::Category& m_logger = log4cpp::Category::getInstance("xml_utils_test");
    log4cpp::StringQueueAppender m_appender{"xml_utils_test"};
    NamespaceMap m_none;
};

TEST_F(XmlPathTest, OneMatchGivesTheTextOfItsOwnTextChildren) {
    parse("<doc><a>x<b>y</b>z<![CDATA[w]]></a><c>1</c><c>2</c></doc>");
    // The y belongs to the child b and is left out, while the CDATA section counts as text.
    EXPECT_EQ(apply_path("/doc/a", root(), &m_none, &m_logger), "xzw");
    EXPECT_TRUE(logged().empty());

    // Several matches give an empty text, not the first one's, and only the log tells this from no
    // match.
    EXPECT_EQ(apply_path("/doc/c", root(), &m_none, &m_logger), "");
    EXPECT_TRUE(logged_text("query with path /doc/c returned several nodes\n"));
    EXPECT_EQ(apply_path("/doc/none", root(), &m_none, &m_logger), "");
    EXPECT_TRUE(logged_text("query with path /doc/none returned the empty set\n"));
    // Without a logger nothing is logged and nothing breaks.
    EXPECT_EQ(apply_path("/doc/none", root(), &m_none, nullptr), "");
}

TEST_F(XmlPathTest, ListsAndAttributes) {
    parse("<doc><c id=\"p\">1</c><c id=\"q\">2<d>x</d>3</c></doc>");
    const auto texts = apply_path_list("//c", root(), &m_none, &m_logger);
    // One entry for each matched element: the 2 and the 3 around d are joined to "23".
    EXPECT_EQ(*texts, (std::vector<std::string>{"1", "23"}));
    const std::vector<std::string> lines = logged();
    // ASSERT, because the next line indexes the second entry.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("content: 3"), std::string::npos);

    std::vector<std::string> appended{"before"};
    apply_path_list_arg("//c", root(), &m_none, nullptr, appended);
    // The list is added to, not cleared, so "before" stays in front.
    EXPECT_EQ(appended, (std::vector<std::string>{"before", "1", "23"}));
    apply_path_list_arg("//none", root(), &m_none, &m_logger, appended);
    // An empty result leaves the three earlier entries alone.
    EXPECT_EQ(appended.size(), 3u);
    EXPECT_TRUE(logged_text("returned the empty set"));

    EXPECT_EQ(*apply_path_list_attribute("//c/@id", root(), &m_none, &m_logger),
              (std::vector<std::string>{"p", "q"}));
    // Elements are no attributes: an empty list, and no error.
    EXPECT_TRUE(apply_path_list_attribute("//c", root(), &m_none, &m_logger)->empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(XmlPathTest, RdfPrefixes) {
    parse("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
          " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:x=\"http://example.org/other/\">"
          "<rdf:Description><dc:title>Aeneis</dc:title><x:title>no</x:title></rdf:Description></rdf:RDF>");
    NamespaceMap* map = get_rdf_namespace_map();
    // Repeated calls give the same shared map, which the global pointer also holds, so a change to
    // it would be seen by all its users.
    EXPECT_EQ(map, get_rdf_namespace_map());
    EXPECT_EQ(map, prdf_namespace_map);
    EXPECT_EQ(map->size(), 14u);
    EXPECT_EQ(apply_path("//rdf:Description/dc:title", root(), map, &m_logger), "Aeneis");
    // A prefix the map does not hold is the XML library's error.
    EXPECT_THROW(apply_path("//x:title", root(), map, &m_logger), xmlpp::exception);

    // Unlike the shared map, this one is new and belongs to the caller, hence the unique_ptr; it
    // is equal in content but a different object.
    std::unique_ptr<NamespaceMap> own(create_rdf_namespace_map());
    EXPECT_EQ(*own, *map);
    EXPECT_NE(own.get(), map);
    // Together with the size of 14 checked above, finding these 14 prefixes proves that the map
    // holds no others.
    for (const char* prefix : {"dc", "gnd", "rda", "foaf", "isbd", "dcterms", "rdfs", "marcRole", "lib", "umbel",
                               "bibo", "owl", "rdf", "skos"})
        EXPECT_EQ(own->count(prefix), 1u) << prefix;
}

TEST(SmallHelpers, SortedInsertAndMapText) {
    // The key by which elements are compared; here the number itself.
    const auto identity = [](int value) { return value; };
    std::vector<int> numbers{1, 3, 7};
    for (int value : {5, 0, 9, 3}) {
        int inserted = value;
        vector_binary_insert(numbers, inserted, std::less<int>(), identity);
    }
    // The second 3 is kept beside the first: the insertion keeps the order but does not remove
    // duplicates.
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 3, 3, 5, 7, 9}));
    std::vector<int> empty;
    int five = 5;
    vector_binary_insert(empty, five, std::less<int>(), identity);
    EXPECT_EQ(empty, std::vector<int>{5});

    const std::map<std::string, int> counts{{"b", 2}, {"a", 1}};
    // The number limits how many entries are written, in key order: 0 gives none, 1 gives only
    // "a", and -1 gives all.
    EXPECT_EQ(convert_map_to_string(counts, 0), "");
    EXPECT_EQ(convert_map_to_string(counts, 1), "a:1\n");
    EXPECT_EQ(convert_map_to_string(counts, -1), "a:1\nb:2\n");
    const std::map<std::pair<std::string, std::string>, int> pairs{{{"x", "y"}, 3}};
    EXPECT_EQ(convert_map_to_string(pairs, -1), "(x,y):3\n");

    // The length 4 takes the two bytes of æ, the t and the NUL, but not the z. The result stops
    // before the NUL and has three bytes.
    EXPECT_EQ(convert_ustring_to_std_string(Glib::ustring(std::string("\xc3\xa6t\0z", 4))), "\xc3\xa6t");
}

}  // namespace
}  // namespace quillan
