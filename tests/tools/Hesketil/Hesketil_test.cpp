// The LDT text extractor, run as a user runs it, on small files and on a file
// of the shared treebank.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

// The tests of this file reach the program through this call alone, so they judge it by its exit
// status, its two output streams and the files it leaves, not by its classes.
ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Hesketil", args); }

TEST(HesketilProgram, OneLinePerSentenceFromFormAttributes) {
    TempDir dir;
    // One document holds several rules at once: text directly inside a sentence is left out, form
    // may stand before or after id, a word without form adds nothing, form2 is not taken for form,
    // and &amp; comes out as a plain &.
    dir.write("ldt/a.b.xml",
              "<treebank><sentence id=\"1\">text never shown\n"
              "<word id=\"1\" lemma=\"x\" form=\"Gallia\"/><word form=\"est\" id=\"2\"/>"
              "<word id=\"3\" lemma=\"none\"/><word form=\"R&amp;D\" form2=\"no\"/></sentence>"
              "<sentence id=\"2\"></sentence></treebank>");
    // The ending in capitals and the .txt file are expected to be passed over; the folder listing
    // at the end of the test proves it.
    dir.write("ldt/upper.XML", "<treebank><sentence><word form=\"no\"/></sentence></treebank>");
    dir.write("ldt/notes.txt", "not a treebank");
    std::filesystem::create_directories(dir.file("out"));
    ProgramResult r = run({"-i", dir.file("ldt"), "-o", dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A blank follows each form and a full stop closes the line, so the second sentence, which has
    // no words, still gives a line holding just ".".
    EXPECT_EQ(read_file(dir.file("out/a.b.txt")), "Gallia est R&D .\n.\n");
    std::vector<std::string> written;
    ASSERT_TRUE(quillan::read_directory_entries(dir.file("out"), written));
    // Comparing the whole listing also catches surplus files. The name a.b.xml becomes a.b.txt:
    // just the last ending is replaced.
    EXPECT_EQ(written, std::vector<std::string>{"a.b.txt"});
}

TEST(HesketilProgram, ProblemsOfSingleFilesAreNamedAndTheRunGoesOn) {
    TempDir dir;
    dir.write("ldt/a.xml", "<treebank><sentence><word form=\"broken\"></treebank>");
    dir.write("ldt/b.xml", "<treebank><sentence><word form=\"b\"/></sentence></treebank>");
    // A directory whose name ends in .xml matches by name but cannot be read as a file; it has to
    // be reported rather than silently skipped.
    std::filesystem::create_directories(dir.file("ldt/sub.xml"));
    std::filesystem::create_directories(dir.file("out"));
    ProgramResult r = run({"-i", dir.file("ldt"), "-o", dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("ldt/a.xml") + ": not read as XML"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file("ldt/sub.xml") + ": is a directory"), std::string::npos) << r.err;
    // The sound file is converted in full although the status is 1, so that status does not mean
    // that nothing was written.
    EXPECT_EQ(read_file(dir.file("out/b.txt")), "b .\n");

    // An output folder equal to the input folder: a.txt already there is an input.
    dir.write("ldt/a.txt", "keep");
    // Here a.xml would be written to ldt/a.txt, which already exists in the input folder. The
    // program must keep that file, leave a.xml out and say both in one message.
    ProgramResult same = run({"-i", dir.file("ldt"), "-o", dir.file("ldt")});
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(read_file(dir.file("ldt/a.txt")), "keep");
    EXPECT_NE(same.err.find("output " + dir.file("ldt/a.txt") + " is the input " + dir.file("ldt/a.txt") +
                            "; not overwritten, so " + dir.file("ldt/a.xml") + " is left out\n"),
              std::string::npos)
        << same.err;
}

TEST(HesketilProgram, CommandLineChecks) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // Status 10 stands for a faulty command line, unlike the 1 given for trouble with single
    // files. A missing option is reported on the error stream, a folder that does not exist on
    // standard output.
    const std::vector<Case> cases = {
        {{"-h"}, 0, "./Hesketil [-v <int>] [-h] -i <string> -o <string> [-v <int>] \n", ""},
        {{"-o", dir.path()}, 10, "", "Option input_directory is missing!"},
        {{"-i", dir.path(), "-v", "3"}, 10, "", "Option output_directory is missing!"},
        {{"-i", dir.path(), "-o", dir.file("none")}, 10, "File with name output_directory does not exist!", ""},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        // The expected texts are looked for as parts of the streams, so further output around them
        // does not fail a row.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// The forms of every sentence of a treebank file, found by plain text search:
// one line per sentence, each form followed by a blank, then ".".
std::string expected_text(const std::string& xml) {
    std::string text;
    for (std::size_t sentence = xml.find("<sentence"); sentence != std::string::npos;
         sentence = xml.find("<sentence", sentence + 1)) {
        const std::size_t end = xml.find("</sentence>", sentence);
        // When no word is left, find gives npos, the largest size_t, which is never below end; the
        // same comparison stops at words of the next sentence.
        for (std::size_t word = xml.find("<word ", sentence); word < end; word = xml.find("<word ", word + 1)) {
            const std::size_t tag_end = xml.find('>', word);
            // The leading blank keeps out attributes whose names merely end in "form". For a word
            // without the attribute the search runs on into a later tag, and the comparison with
            // tag_end discards that hit.
            const std::size_t form = xml.find(" form=\"", word);
            if (form < tag_end) {
                // 7 is the length of the pattern, blank and opening quote included: a match at 10
                // puts the value at 17.
                const std::size_t value = form + 7;
                text += xml.substr(value, xml.find('"', value) - value) + " ";
            }
        }
        text += ".\n";
    }
    return text;
}

TEST(HesketilProgram, TreebankFileGivesEveryFormOfEverySentenceInOrder) {
    QUILLAN_REQUIRE_CORPORA();
    const std::string name = "phi0448.phi001.perseus-lat1.tb";
    const std::string source = quillan::test::corpora_dir() + "/ldt-2.1/" + name + ".xml";
    TempDir dir;
    std::filesystem::create_directories(dir.file("ldt"));
    std::filesystem::create_directories(dir.file("out"));
    // The program takes a folder, so the one file is copied into a folder of its own to keep the
    // rest of the treebank out of the run.
    std::filesystem::copy_file(source, dir.file("ldt/" + name + ".xml"));
    ProgramResult r = run({"-i", dir.file("ldt"), "-o", dir.file("out")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = read_file(dir.file("out/" + name + ".txt"));
    const std::string xml = read_file(source);
    // expected_text copies attribute values as they are written, while the program resolves
    // references, so an & in the file would make the two differ for no fault of the program.
    ASSERT_EQ(xml.find('&'), std::string::npos) << "the pattern reader expects no references";
    EXPECT_EQ(text, expected_text(xml));
    // This count and the opening words below do not depend on expected_text, so a mistake shared
    // by the program and the pattern search would still show.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 71);
    EXPECT_EQ(text.compare(0, 20, "Cum esset Caesar in "), 0) << text.substr(0, 40);
}

}  // namespace
