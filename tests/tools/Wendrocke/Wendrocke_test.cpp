// The PL XML copier, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/safe_xml.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Wendrocke", args); }

// "" when `path` holds well-formed XML, else the parser's message.
std::string well_formed(const std::string& path) {
    quillan::SafeSaxParser reader;
    return quillan::parse_xml_file(reader, path);
}

TEST(WendrockeProgram, CopiesElementsAndTextWithoutTokenTags) {
    TempDir dir;
    const std::string input = dir.write(
        "pl.xml",
        "<?xml version=\"1.0\"?>\n<!-- header --><doc><p n=\"1\" t=\"a&amp;b &lt;c&quot;\">"
        "<s><w>Gallia</w> <w>est</w>\n<c>.</c>\n<c/></s>\n</p><q>x</q>\n<hi>x &amp; &lt;y&gt; &#38;z</hi></doc>");
    const std::string output = dir.file("copy.xml");
    ProgramResult r = run({"-i", input, "-o", output});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(output),
              // No line feed after a start tag; two blanks before the first
              // attribute; the line feed after </w> and </c> is dropped, and
              // after </s> too (the punctuation flag outlives other end tags);
              // after </q> it is kept, and every copied end tag adds its own.
              "<doc ><p  n=\"1\" t=\"a&amp;b &lt;c&quot;\">Gallia est. </p>\n"
              "<q >x</q>\n\n<hi >x &amp; &lt;y&gt; &amp;z</hi>\n</doc>\n");
    EXPECT_EQ(well_formed(output), "");
}

// What was read comes back: values and text that look like references after
// reading ("x&amp;y", "&lt;") are escaped whole, and white space in a value
// stays what it was.
TEST(WendrockeProgram, ACopyReadsBackAsTheOriginal) {
    TempDir dir;
    const std::string input = dir.write(
        "in.xml", "<doc a=\"x&amp;amp;y\" b=\"&amp;lt;\" c=\"t&#9;u&#10;v&#13;\">&amp;lt; &amp;amp; z&#13;</doc>");
    const std::string copy = dir.file("copy.xml");
    const std::string copy_of_copy = dir.file("copy2.xml");
    ASSERT_EQ(run({"-i", input, "-o", copy}).status, 0);
    EXPECT_EQ(read_file(copy),
              "<doc  a=\"x&amp;amp;y\" b=\"&amp;lt;\" c=\"t&#9;u&#10;v&#13;\">&amp;lt; &amp;amp; z&#13;</doc>\n");
    ASSERT_EQ(run({"-i", copy, "-o", copy_of_copy}).status, 0);
    EXPECT_EQ(read_file(copy_of_copy), read_file(copy));
}

TEST(WendrockeProgram, DirectoryEntriesAndTheirProblems) {
    TempDir dir;
    dir.write("in/a.b.xml", "<d><s><w>a</w></s></d>");
    dir.write("in/README", "<d>skipped</d>");
    dir.write("in/notes.txt", "<d>skipped</d>");
    dir.write("in/broken.xml", "<d>");
    dir.write("in/z.tei", "<d>z</d>");
    std::filesystem::create_directories(dir.file("out"));
    ProgramResult r = run({"-i", dir.file("in"), "-o", dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("in/broken.xml") + ": not read as XML"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("path: " + dir.file("in/z.tei") + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(dir.file("out/a.b.xml")), "<d >a</d>\n");
    EXPECT_EQ(read_file(dir.file("out/z.xml")), "<d >z</d>\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/README.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/notes.xml")));

    // Into its own folder a copy of a.b.xml would be a.b.xml itself.
    ProgramResult same = run({"-i", dir.file("in"), "-o", dir.file("in")});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("is the input " + dir.file("in/a.b.xml")), std::string::npos) << same.err;
    EXPECT_EQ(read_file(dir.file("in/a.b.xml")), "<d><s><w>a</w></s></d>");

    // Two inputs for one output: the second is named as left out.
    dir.write("in/a.b.pl", "<d>pl</d>");
    ProgramResult twice = run({"-i", dir.file("in"), "-o", dir.file("out")});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("output " + dir.file("out/a.b.xml") + " was already written from " +
                             dir.file("in/a.b.pl") + "; not overwritten, so " + dir.file("in/a.b.xml") +
                             " is left out\n"),
              std::string::npos)
        << twice.err;
}

TEST(WendrockeProgram, CommandLineChecks) {
    TempDir dir;
    const std::string input = dir.write("a.xml", "<d/>");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Description: extracts XML contents from the PL\n", ""},
        {{"-o", dir.file("b.xml")}, 10, "", "Option input_directory is missing!"},
        {{"-i", input}, 10, "", "Option output_directory is missing!"},
        {{"-i", dir.file("none"), "-o", dir.file("b.xml")}, 10, "File with name input_directory does not exist!", ""},
        {{"-i", input, "-o", input}, 1, "", "is the input " + input},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(input), "<d/>");
}

}  // namespace
