// The TEI text extractor, run as a user runs it, and its handler in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Fenwhistle/Fenwhistle.h"
#include "support/test_support.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Fenwhistle", args); }

// The text the extractor makes of one document, in-process.
std::string text_of(const std::string& tei, const std::string& ignore_tags = "") {
    // The directory lasts only for this call; the output is read into the returned string before
    // the directory object is destroyed.
    TempDir dir;
    quillan::FenwhistleParams params;
    params.input_filename = dir.write("in.xml", tei);
    params.output_filename = dir.file("out.txt");
    params.ignore_tags = ignore_tags;
    std::ostringstream messages;
    // The extractor traces tags on standard output; the capture is dropped here, since only the
    // output file matters.
    testing::internal::CaptureStdout();
    const bool written = quillan::Fenwhistle().extract_text(params, messages);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(written) << messages.str();
    return read_file(params.output_filename);
}

TEST(Fenwhistle, LineFeedsAndPunctuation) {
    struct Case {
        const char* tei;
        const char* text;
    };
    // In the second case three line feeds arrive in separate pieces of text; two are written and
    // the third is dropped, so the count must outlive the markup between them. After a w, closing
    // the s ends the dropping, so "x\ny" keeps its line feed; after a c the dropping reaches past
    // the closing s, giving "x.y". In the empty-element case, the first two c elements give a
    // blank each and the third gives none.
    const std::vector<Case> cases = {
        // At most two line feeds in a row, counted across chunks and markup.
        {"<t>a\n\n\nb</t>", "a\n\nb"},
        {"<t>a\n<e/>\n<e/>\nb</t>", "a\n\nb"},
        // The line feed right after a word or punctuation token is dropped.
        {"<s><w>Gallia</w>\n<w>est</w></s>", "Galliaest"},
        {"<p><s><w>x</w><c>.</c></s>\ny</p>", "x.y"},
        {"<p><s><w>x</w></s>\ny</p>", "x\ny"},
        // An empty punctuation element gives one blank; one with an empty child none.
        {"<s><c/><c></c><c><e/></c></s>", "  "},
        // Predefined references arrive decoded and are written as text.
        {"<t>a &amp; b &lt;c&gt;</t>", "a & b <c>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_of(c.tei), c.text) << c.tei;
}

TEST(Fenwhistle, IgnoredElementsKeepTheirNamesNotACount) {
    // The inner end tag takes the name "note" off the active list although the outer element is
    // still open. So a and b are dropped, but c is written along with d.
    EXPECT_EQ(text_of("<t><note>a<note>b</note>c</note>d</t>", "note"), "cd");
    // Empty pieces between commas are passed over, so stray commas do no harm.
    EXPECT_EQ(text_of("<t><idno>X</idno>y<note>n</note></t>", ",idno,,note,"), "y");
    EXPECT_EQ(text_of("<t><idno>X</idno>y</t>", ""), "Xy");
}

TEST(FenwhistleProgram, FileToFileWithTrace) {
    TempDir dir;
    const std::string input = dir.write("doc.xml", "<TEI><teiHeader><idno>7</idno></teiHeader>"
                                                   "<text><s><w>Arma</w>\n<w>virumque</w><c>.</c></s></text></TEI>");
    ProgramResult r = run({"-i", input, "-o", dir.file("doc.txt"), "-I", "idno"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The idno text 7 is left out, and the line feed between the two words is dropped, which joins
    // them.
    EXPECT_EQ(read_file(dir.file("doc.txt")), "Armavirumque.");
    EXPECT_NE(r.out.find("ignore tags: idno\nignore tags 2: idno\n"), std::string::npos) << r.out;
    // The trace reports an ignored tag with "yes" and the number of names then active; a tag that
    // is not ignored, such as w below, gets "no".
    EXPECT_NE(r.out.find("tag: idno\nyes: \nactive ignore tags: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tag: w\nno\n"), std::string::npos);
}

TEST(FenwhistleProgram, DirectoryNamesAndProblemsOfSingleEntries) {
    TempDir dir;
    // Only the last extension is replaced: a.b.xml becomes a.b.txt. README has none and gains
    // .txt, and notes.txt keeps its name, which is possible because the output directory is a
    // different one.
    dir.write("in/a.b.xml", "<t>ab</t>");
    dir.write("in/README", "<t>readme</t>");
    dir.write("in/notes.txt", "<t>notes</t>");
    dir.write("in/broken.xml", "<t>unclosed");
    dir.write("in/z.xml", "<t>z</t>");
    // A directory named like an XML file: it must be reported as a directory, not parsed or
    // entered.
    std::filesystem::create_directories(dir.file("in/sub.xml"));
    std::filesystem::create_directories(dir.file("out"));
    ProgramResult r = run({"-i", dir.file("in"), "-o", dir.file("out")});
    // The broken file is named and the entries after it are still converted.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("in/broken.xml") + ": not read as XML"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file("in/sub.xml") + ": is a directory"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("out/a.b.txt")), "ab");
    EXPECT_EQ(read_file(dir.file("out/README.txt")), "readme");
    EXPECT_EQ(read_file(dir.file("out/notes.txt")), "notes");
    // z.xml sorts after both broken.xml and sub.xml, so its output shows that neither problem
    // ended the run.
    EXPECT_EQ(read_file(dir.file("out/z.txt")), "z");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/sub.txt")));
}

TEST(FenwhistleProgram, NeverOverwritesItsInput) {
    TempDir dir;
    dir.write("in/a.xml", "<t>from xml</t>");
    dir.write("in/a.tei", "<t>from tei</t>");
    dir.write("in/b.txt", "<t>b</t>");
    // With one directory for input and output, b.txt would be written onto itself, and a.tei and
    // a.xml both lead to a.txt.
    ProgramResult same = run({"-i", dir.file("in"), "-o", dir.file("in")});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("is the input " + dir.file("in/b.txt")), std::string::npos) << same.err;
    EXPECT_EQ(read_file(dir.file("in/b.txt")), "<t>b</t>");
    // a.tei comes first in byte order; a.xml may not write the same a.txt again.
    EXPECT_EQ(read_file(dir.file("in/a.txt")), "from tei");
    // The refusal names both inputs: the one written and the one left out.
    EXPECT_NE(same.err.find("output " + dir.file("in/a.txt") + " was already written from " + dir.file("in/a.tei") +
                            "; not overwritten, so " + dir.file("in/a.xml") + " is left out\n"),
              std::string::npos)
        << same.err;

    // The same protection holds when a single file is named as both input and output.
    ProgramResult self = run({"-i", dir.file("in/b.txt"), "-o", dir.file("in/b.txt")});
    EXPECT_EQ(self.status, 1);
    EXPECT_EQ(read_file(dir.file("in/b.txt")), "<t>b</t>");
}

TEST(FenwhistleProgram, CommandLineChecks) {
    TempDir dir;
    const std::string input = dir.write("a.xml", "<t>x</t>");
    struct Case {
        std::vector<std::string> args;
        // 10 for a missing option or an input that does not exist, 1 for an output that cannot be
        // opened.
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Description: extracts plain text from a tei file\n", ""},
        {{"-o", dir.file("a.txt")}, 10, "", "Option input_filename is missing!"},
        {{"-i", input}, 10, "", "Option output_filename is missing!"},
        {{"-i", dir.file("none.xml"), "-o", dir.file("a.txt")}, 10, "File with name input_filename does not exist!", ""},
        {{"-i", input, "-o", dir.file("missing/a.txt")}, 1, "", dir.file("missing/a.txt") + ": cannot be written"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // An empty expected text is found in any output, so a case checks only the stream for
        // which it gives a text.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

}  // namespace
