/*
 * Loads small part-of-speech hierarchies from XML into a PosTree and checks lookup by name, parent
 * and child links, and subsumption. The fixture parses one shared hierarchy before each of its
 * tests, while the free-standing tests build their own input, including broken files and files
 * that declare entities. Nodes are handed out as raw pointers, so the tests compare identity by
 * address, and after a second parse they look names up afresh instead of keeping old pointers.
 */
#include "engine/PosTree.h"

#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <string>

#include "support/test_support.h"

namespace quillan {
namespace {

// ALL
// ├── V: VPP, VPF
// ├── N: NN, NE, (no name)
// └── X: NN > SUB
const char kTreeHierarchy[] = R"(<?xml version="1.0"?>
<pos name="ALL">
  <!-- verbs -->
  <pos name="V" level="1"><pos name="VPP"/><pos name="VPF"/></pos>
  <pos name="N">text is ignored<pos name="NN"/><pos name="NE"/><tag/></pos>
  <pos name="X"><pos name="NN"><pos name="SUB"/></pos></pos>
</pos>
)";

class PosTreeTest : public ::testing::Test {
protected:
    void SetUp() override { tree.parse_file(dir.write("pos.xml", kTreeHierarchy)); }

    // ASSERT macros need a function returning void, so an unknown name is recorded with EXPECT and
    // null is still returned. Callers dereference the result, so pass only names that the
    // hierarchy holds.
    PosNode* node(const std::string& name) {
        PosNode* n = tree.find_node(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }

    test::TempDir dir;
    PosTree tree;
};

TEST_F(PosTreeTest, NodesKnowTheirPlace) {
    EXPECT_EQ(tree.get_root_node().get_name(), "ALL");
    EXPECT_EQ(node("ALL"), &tree.get_root_node());
    EXPECT_EQ(node("VPP")->get_parent(), node("V"));
    EXPECT_EQ(node("V")->get_parent(), node("ALL"));
    EXPECT_EQ(node("ALL")->get_parent(), nullptr);
    // ASSERT guards the indexing below. The three children are NN, NE and the element without a
    // name attribute; the text inside N does not count as one.
    ASSERT_EQ(node("N")->get_children().size(), 3u);
    EXPECT_EQ(node("N")->get_children()[0]->get_name(), "NN");
    EXPECT_EQ(node("N")->get_children()[1]->get_name(), "NE");
}

TEST_F(PosTreeTest, Subsumption) {
    for (const char* name : {"ALL", "V", "VPP", "N", "NN", "X", "SUB", ""}) {
        EXPECT_TRUE(node(name)->subsumes(node(name))) << name << " subsumes itself";
        EXPECT_TRUE(node("ALL")->subsumes(node(name))) << "the root subsumes " << name;
    }
    EXPECT_TRUE(node("V")->subsumes(node("VPF")));
    EXPECT_FALSE(node("VPF")->subsumes(node("V")));
    EXPECT_FALSE(node("VPP")->subsumes(node("VPF")));
    EXPECT_FALSE(node("N")->subsumes(node("VPP")));
    // A null argument is allowed and gives false, so a failed lookup can be passed straight in.
    EXPECT_FALSE(node("V")->subsumes(nullptr));
}

TEST_F(PosTreeTest, RepeatedTagFindsFirstAndComparesByName) {
    PosNode* nn = node("NN");
    // Two nodes are called NN, one under N and one under X; the lookup returns the one that comes
    // first in the document.
    EXPECT_EQ(nn->get_parent(), node("N"));
    // SUB lies below the second NN, but names are compared, not nodes.
    EXPECT_TRUE(nn->subsumes(node("SUB")));
    // The parents of SUB are NN, X and ALL. N is not among these names, so it does not subsume SUB
    // although it has an NN of its own.
    EXPECT_FALSE(node("N")->subsumes(node("SUB")));
}

TEST_F(PosTreeTest, UnnamedElementIsTheEmptyTag) {
    PosNode* unnamed = tree.find_node("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->get_parent(), node("N"));
    EXPECT_FALSE(unnamed->subsumes(node("NN")));
}

TEST_F(PosTreeTest, UnknownTagIsNull) {
    EXPECT_EQ(tree.find_node("ADJ"), nullptr);
    // Lookup respects letter case: V exists, v does not.
    EXPECT_EQ(tree.find_node("v"), nullptr);
}

TEST_F(PosTreeTest, ParsingAgainReplacesTheTree) {
    tree.parse_file(dir.write("small.xml", "<pos name=\"A\"><pos name=\"B\"/></pos>"));
    EXPECT_EQ(tree.find_node("V"), nullptr);
    ASSERT_NE(tree.find_node("B"), nullptr);
    EXPECT_EQ(tree.find_node("B")->get_parent(), &tree.get_root_node());
    // A single child shows that the new hierarchy took the place of the old one and was not added
    // to it.
    EXPECT_EQ(tree.get_root_node().get_children().size(), 1u);
}

TEST(PosTree, ParsesAnElementOfADocument) {
    // The document owns both elements, so nothing has to be deleted here.
    xmlpp::Document doc;
    xmlpp::Element* root = doc.create_root_node("pos");
    root->set_attribute("name", "V");
    root->add_child("pos")->set_attribute("name", "VPP");
    PosTree tree;
    tree.parse(root);
    ASSERT_NE(tree.find_node("VPP"), nullptr);
    EXPECT_TRUE(tree.find_node("V")->subsumes(tree.find_node("VPP")));
}

TEST(PosTree, MissingOrMalformedFileThrowsAndLeavesTheTreeEmpty) {
    test::TempDir dir;
    PosTree tree;
    // A successful parse comes first, so the null lookup after the failed one proves that the old
    // content was dropped.
    tree.parse_file(dir.write("ok.xml", "<pos name=\"V\"/>"));
    EXPECT_THROW(tree.parse_file(dir.file("missing.xml")), xmlpp::exception);
    EXPECT_EQ(tree.find_node("V"), nullptr);
    // The start tag of V is complete before the text breaks off, yet no partly read node may
    // remain.
    EXPECT_THROW(tree.parse_file(dir.write("bad.xml", "<pos name=\"V\"><pos></pos")), xmlpp::exception);
    EXPECT_EQ(tree.find_node("V"), nullptr);
}

// Entity references stay unexpanded: neither a local file nor an exponential
// internal entity reaches the hierarchy.
TEST(PosTree, EntitiesAreNotExpanded) {
    test::TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE pos [\n"
                      "  <!ENTITY ext SYSTEM \"file://" + secret + "\">\n"
                      "  <!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity repeats the one before it ten times. With ten characters in a, b stands for 100
    // and j for 10 to the power of 10.
    for (char c = 'b'; c <= 'j'; ++c)
        xml += std::string("  <!ENTITY ") + c + " \"&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) +
               ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";&" +
               char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">\n";
    xml += "]>\n<pos name=\"V\"><pos name=\"&ext;\">&j;</pos><pos name=\"x&j;\"/></pos>\n";
    PosTree tree;
    try {
        tree.parse_file(dir.write("evil.xml", xml));
    } catch (const xmlpp::exception&) {
        // Refusing the document is sound too.
    }
    EXPECT_EQ(tree.find_node("SECRET"), nullptr);
    // After a refusal V is not there and the loop is skipped. If the document was read, the names
    // must still be short, far below what expanding j would give.
    if (PosNode* v = tree.find_node("V"))
        for (PosNode* child : v->get_children()) {
            EXPECT_EQ(child->get_name().find("SECRET"), std::string::npos);
            EXPECT_LT(child->get_name().size(), 1000u);
        }
}

TEST(PosTree, AHierarchyThatDeclaresEntitiesIsRefusedNamingTheFile) {
    test::TempDir dir;
    std::string xml = test::entity_bomb_prolog("pos") + "<pos name=\"V\">";
    for (int k = 0; k < 3000; ++k)
        xml += "<pos name=\"&l9;\"/>";
    const std::string path = dir.write("bomb.xml", xml + "</pos>\n");
    PosTree tree;
    try {
        tree.parse_file(path);
        // Reached only when parsing returns normally. The failure is recorded without throwing, so
        // the handler below cannot swallow it.
        ADD_FAILURE() << "read";
    } catch (const xmlpp::exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(tree.find_node("V"), nullptr);
}

TEST(PosTree, DeepHierarchy) {
    test::TempDir dir;
    std::string xml;
    const int depth = 200;
    // T0 is the outermost element and T199 the innermost, so the subsumption check has to bridge
    // 199 parent links.
    for (int i = 0; i < depth; ++i)
        xml += "<pos name=\"T" + std::to_string(i) + "\">";
    for (int i = 0; i < depth; ++i)
        xml += "</pos>";
    PosTree tree;
    tree.parse_file(dir.write("deep.xml", xml));
    ASSERT_NE(tree.find_node("T199"), nullptr);
    EXPECT_TRUE(tree.find_node("T0")->subsumes(tree.find_node("T199")));
    EXPECT_FALSE(tree.find_node("T199")->subsumes(tree.find_node("T0")));
}

}  // namespace
}  // namespace quillan
