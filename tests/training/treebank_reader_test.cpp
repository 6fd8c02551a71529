// The treebank reader that the tests and the benchmarks share: the words it
// keeps, the sentence limit, the file list, and that it reads through the
// safe XML settings (a document that declares entities is refused, naming
// the file, before anything expands).
#include <libxml++/exceptions/parse_error.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "treebank_reader.h"

namespace quillan {
namespace {

using corpus::TreebankSentence;

// The three sentences hold different mixes: two ordinary words around an artificial one, an
// artificial word alone, and a single ordinary word. The tests below count on this order and these
// sizes.
const char kTreebank[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<treebank><body>\n"
    "<sentence id=\"1\"><word id=\"1\" form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
    "<word id=\"2\" insertion_id=\"0002e\" artificial=\"elliptic\" form=\"[0]\" lemma=\"sum1\" postag=\"v3spia---\"/>"
    "<word id=\"3\" form=\"R&amp;D\" lemma=\"x\" postag=\"\"/></sentence>\n"
    "<sentence id=\"2\"><word id=\"1\" artificial=\"elliptic\" form=\"[0]\" lemma=\"sum1\" postag=\"v\"/></sentence>\n"
    "<sentence id=\"3\"><word id=\"1\" form=\"est\" lemma=\"sum1\" postag=\"v3spia---\"/></sentence>\n"
    "</body></treebank>\n";

TEST(TreebankReader, KeepsTheAnnotatedWordsOfEverySentence) {
    test::TempDir dir;
    const std::string file = dir.write("a.tb.xml", kTreebank);
    const std::vector<TreebankSentence> all = corpus::read_treebank_file(file);
    ASSERT_EQ(all.size(), 3u);
    // Three words go in and two come out. The artificial "[0]" is dropped, so "R&D" moves up to
    // index 1 although its id is 3, and its empty postag does not cost it its place. The size is
    // asserted because the lines below index into the sentence.
    ASSERT_EQ(all[0].size(), 2u);
    EXPECT_EQ(all[0][0].form, "Gallia");
    EXPECT_EQ(all[0][0].lemma, "Gallia1");
    EXPECT_EQ(all[0][0].postag, "n-s---fn-");
    EXPECT_EQ(all[0][1].form, "R&D");
    EXPECT_TRUE(all[1].empty());  // only an artificial word
    EXPECT_EQ(all[2][0].form, "est");
    // The limit counts the second sentence although no word of it is left; otherwise the third
    // would be read too.
    EXPECT_EQ(corpus::read_treebank_file(file, 2).size(), 2u);
}

TEST(TreebankReader, ListsTreebankFilesByName) {
    test::TempDir dir;
    dir.write("b.tb.xml", kTreebank);
    dir.write("a.tb.xml", kTreebank);
    dir.write("README.md", "");
    dir.write("c.xml", kTreebank);
    // The list is sorted, since b was written first, and an ending of .xml alone is not enough:
    // c.xml stays out.
    EXPECT_EQ(corpus::treebank_files(dir.path()),
              (std::vector<std::string>{dir.file("a.tb.xml"), dir.file("b.tb.xml")}));
    EXPECT_TRUE(corpus::treebank_files(dir.file("missing")).empty());
    EXPECT_TRUE(corpus::treebank_files("").empty());
    // This check has to come before the write below: treebank files lying directly in the folder
    // do not count, only those in a subfolder such as ldt-2.1.
    EXPECT_EQ(corpus::treebank_folder(dir.path()), "");
    dir.write("ldt-2.1/a.tb.xml", kTreebank);
    EXPECT_EQ(corpus::treebank_folder(dir.path()), dir.file("ldt-2.1"));
}

TEST(TreebankReader, RefusesADocumentThatDeclaresEntities) {
    test::TempDir dir;
    const std::string file =
        dir.write("bomb.tb.xml", test::entity_bomb_prolog("treebank") +
                                     "<treebank><sentence><word form=\"&l9;\" lemma=\"a\" postag=\"n\"/></sentence>"
                                     "</treebank>\n");
    try {
        corpus::read_treebank_file(file);
        FAIL() << "an entity-declaring treebank file was read";
    } catch (const xmlpp::parse_error& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quillan
