// The dictionary word-list program, run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Ressanbrook", args); }

// Six columns: word form, lemma, part of speech, originating word forms,
// lemmas and parts of speech.
const char* kColumns =
    "rosa\trosa\tNN\tgeorges\t\t\n"
    "amat\tamo\tV\tlewis\t\t\n"
    "\n"
    "rosae\trosa\tNN\tgeorges,lewis\t\t\n"
    "amo\tamo\tV\tgeorges\t\t\n"
    "rosa\trosa\tV\tgeorges\t\t\n"
    "res publica\tres publica\tNN\tgeorges\t\t\n"
    "not six columns\n"
    "x\tx\t\tgeorges\t\t\n"
    "y\ty\t..\tgeorges\t\t\n"
    "z\tz\ta/b\tgeorges\t\t\n";

TEST(RessanbrookProgram, OneListPerPartOfSpeechWithoutRepeats) {
    TempDir dir;
    const std::string dictionary = dir.write("dictionary.txt", kColumns);
    std::filesystem::create_directories(dir.file("lists"));
    ProgramResult r = run({"-i", dictionary, "-o", dir.file("lists"), "-l", "english"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The source line has no line end; the library's start-up lines come before it.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n') + 1), "sources: ");
    // Lemma before word form, each text once per list; a word under two parts
    // of speech is in both lists; a text with a blank is left out.
    EXPECT_EQ(read_file(dir.file("lists/NN")), "rosa\nrosae\n");
    EXPECT_EQ(read_file(dir.file("lists/V")), "amo\namat\nrosa\n");
    EXPECT_NE(r.err.find(dictionary + ":8: not six tab-separated columns; skipped"), std::string::npos) << r.err;
    for (const char* tag : {"an empty part of speech", "the part of speech \"..\"", "the part of speech \"a/b\""})
        EXPECT_NE(r.err.find(tag), std::string::npos) << tag << "\n" << r.err;
    std::vector<std::string> lists;
    ASSERT_TRUE(quillan::read_directory_entries(dir.file("lists"), lists));
    EXPECT_EQ(lists, (std::vector<std::string>{"NN", "V"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("b")));
}

TEST(RessanbrookProgram, SourceFilterAndReruns) {
    TempDir dir;
    const std::string dictionary = dir.write("dictionary.txt", kColumns);
    std::filesystem::create_directories(dir.file("lists"));
    dir.write("lists/OLD", "kept\n");
    ProgramResult r = run({"-i", dictionary, "-o", dir.file("lists"), "-l", "english", "-s", "lewis,,"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n') + 1), "sources: lewis");
    EXPECT_EQ(read_file(dir.file("lists/NN")), "rosa\nrosae\n");
    EXPECT_EQ(read_file(dir.file("lists/V")), "amo\namat\n");
    // Lists of parts of speech that no longer occur stay as they were.
    EXPECT_EQ(read_file(dir.file("lists/OLD")), "kept\n");
    // Only commas: no source named, every entry passes.
    ProgramResult all = run({"-i", dictionary, "-o", dir.file("lists"), "-l", "english", "-s", ",,"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(read_file(dir.file("lists/V")), "amo\namat\nrosa\n");
}

// A Latin lexicon line: superlemma (2), lemma (5), word form (9), part of
// speech (18) and the source sets of word form, lemma and part of speech (23-25).
std::string latin_line(const std::string& superlemma, const std::string& lemma, const std::string& form,
                       const std::string& pos, const std::string& sources) {
    std::vector<std::string> fields(25);
    fields[1] = superlemma;
    fields[4] = lemma;
    fields[8] = form;
    fields[17] = pos;
    fields[23] = sources;
    return quillan::test::latin_lexicon_line(fields);
}

TEST(RessanbrookProgram, LatinEntriesPassTheFilterThroughTheirSourceSets) {
    TempDir dir;
    const std::string dictionary =
        dir.write("latin.txt", latin_line("magnus", "magnus", "magni", "ADJ", "georges") +
                                   latin_line("", "maior", "maioris", "ADJ", "") +  // after a georges line
                                   latin_line("", "magnus", "magnus", "ADJ", "lewis,georges") + "too#short\n");
    std::filesystem::create_directories(dir.file("lists"));
    ProgramResult r = run({"-i", dictionary, "-o", dir.file("lists"), "-l", "latin", "-s", "georges"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("lists/ADJ")), "magnus\nmagni\n");
    EXPECT_NE(r.err.find(dictionary + ":4: lexicon line with too few fields skipped"), std::string::npos) << r.err;
}

TEST(RessanbrookProgram, RefusalsAndCommandLineChecks) {
    TempDir dir;
    // A part of speech named like the dictionary in its own folder.
    const std::string dictionary = dir.write("NN", "rosa\trosa\tNN\t\t\t\namo\tamo\tV\t\t\t\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Description: extracts training data from a Latin dictionary\n", ""},
        {{"-i", dictionary, "-o", dir.path()}, 10, "", "Option language is missing!"},
        {{"-i", dir.file("none"), "-o", dir.path(), "-l", "x"}, 10, "File with name lexicon_input_filenames", ""},
        {{"-i", dictionary, "-o", dir.path(), "-l", "x"}, 1, "", "is the input " + dictionary},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(dictionary), "rosa\trosa\tNN\t\t\t\namo\tamo\tV\t\t\t\n");
    EXPECT_EQ(read_file(dir.file("V")), "amo\n");
}

}  // namespace
