// Ostrivane as a user runs it: a two-file treebank tagged by the real engine
// with a model trained on the same sentences, and the report it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/crossval/latin_engine_fixture.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace {

using namespace quillan;
using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

std::string ldt_word(const std::string& form, const std::string& lemma, const std::string& postag) {
    return "<word form=\"" + form + "\" lemma=\"" + lemma + "\" postag=\"" + postag + "\"/>";
}

// Sentence 1 of the mini corpus in a.xml, sentences 2 and 3 in sub/b.xml.
void write_treebank(const TempDir& dir) {
    dir.write("ldt/a.xml", "<treebank><body><sentence id=\"1\">" + ldt_word("Gallia", "Gallia1", "n-s---fn-") +
                               ldt_word("est", "sum1", "v3spia---") + ldt_word("omnis", "omnis1", "a-s---fn-") +
                               ldt_word("divisa", "divido1", "t-srppfn-") + ldt_word("in", "in1", "r--------") +
                               ldt_word("partes", "pars1", "n-p---fa-") + ldt_word("tres", "tres1", "m-p---fa-") +
                               ldt_word(".", "punc1", "u--------") + "</sentence></body></treebank>\n");
    dir.write("ldt/sub/b.xml", "<treebank><body><sentence id=\"1\">" + ldt_word("Caesar", "Caesar1", "n-s---mn-") +
                                   ldt_word("eos", "is1", "p-p---ma-") + ldt_word("vidit", "video1", "v3sria---") +
                                   ldt_word(".", "punc1", "u--------") + "</sentence><sentence id=\"2\">" +
                                   ldt_word("Caesar", "Caesar1", "n-s---mn-") + ldt_word("est", "sum1", "v3spia---") +
                                   ldt_word("in", "in1", "r--------") + ldt_word("Gallia", "Gallia1", "n-s---fb-") +
                                   ldt_word(".", "punc1", "u--------") + "</sentence></body></treebank>\n");
    dir.write("ldt/README", "not a treebank file");
}

TEST(OstrivaneProgram, TwoFileTreebankReport) {
    TempDir dir;
    const std::string model = dir.file("la.crf");
    test::MiniLatinEngine engine(dir, model);
    engine.train({dir.write("corpus/mini.xml", test::mini_tei(test::mini_sentences()))}, model, dir);
    write_treebank(dir);
    dir.write("work/.keep", "");
    dir.write("results/.keep", "");

    const ProgramResult r =
        test::run_program("Ostrivane", {"-l", "la", "-d", dir.file("ldt"), "-t", dir.file("work"), "-o",
                                        dir.file("results/run.txt")},
                          {"", "", engine.env(), {}});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(r.err, dir.file("ldt/README") + ": not a .xml file, skipped\n");
    // Both files mirrored, as text and as the engine's TEI.
    EXPECT_EQ(read_file(dir.file("work/text_files/sub/b.txt")), "Caesar eos vidit . .\nCaesar est in Gallia . .\n");
    EXPECT_NE(read_file(dir.file("work/tagged_files/sub/b.tei")).find(">vidit</w>"), std::string::npos);
    EXPECT_NE(r.out.find("all ldt filenames: " + dir.file("ldt/a.xml") + "," + dir.file("ldt/sub/b.xml") +
                         "\nsize: 2\n"),
              std::string::npos)
        << r.out;
    // Gold: 17 words and one end token per sentence. Tagged: the engine's
    // tokens of the text (each sentence ends ". .", from the treebank's own
    // full stop and the one the text extractor adds) and the line ends.
    // Every word is right; the treebank's full stops are punctuation with the
    // lemma "punc", the tagger's with the lemma "."; both have the shipped
    // tag set's "$." (the treebank's own tag for every mark is "$,").
    EXPECT_NE(r.out.find("OANC size: 20\ntagger size: 23\n"
                         "evaluation: correct lemmas: 14\n"
                         "incorrect lemmas: 0\n"
                         "accuracy: 1\n"
                         "correct lemmas and punctuation: 14\n"
                         "incorrect lemmas and punctuation: 3\n"
                         "accuracy: 0.823529\n"
                         "correct pos: 20\n"
                         "incorrect pos: 0\n"
                         "accuracy: 1\n"
                         "\n"
                         "confusion matrix: precision: 0.823529\n"
                         "recall: 0.823529\n"
                         "f_value: 0.823529\n"
                         "\n"
                         "pos participle:\n"
                         "pos: $.\n"),
              std::string::npos)
        << r.out;
    // The tagged "divisa" (VPP) and "in" (AP) were brought to the treebank's tags.
    EXPECT_NE(r.out.find("\npos: VP\nprecision: 1\nrecall: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\npos: APPR\nprecision: 1\nrecall: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.rfind("\npos:\npos: $.\nprecision: 1\nrecall: 1\n"), std::string::npos) << r.out;
    // No part of speech is wrong; the punctuation's lemmas are.
    EXPECT_EQ(read_file(dir.file("results/run_pos_errors.txt")), "");
    EXPECT_NE(read_file(dir.file("results/run_lemma_errors.txt")), "");
    for (const char* name : {"run_lemma_errors.txt", "run_pos_errors.txt", "run_alignment.txt"})
        EXPECT_TRUE(file_exists(dir.file(std::string("results/") + name))) << name;
    EXPECT_FALSE(file_exists(dir.file("results/run.txt")));
}

TEST(OstrivaneProgram, ChecksAndFailures) {
    TempDir dir;
    const std::string model = dir.file("la.crf");
    test::MiniLatinEngine engine(dir, model);
    dir.write("work/.keep", "");
    auto run = [&](const std::vector<std::string>& args) {
        return test::run_program("Ostrivane", args, {"", "", engine.env(), {}});
    };
    ProgramResult r = run({"-o", "x", "-h", "-t", "nowhere"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(test::without_log_paths(r.out).rfind("./Ostrivane [-v <int>] [-h] -w <string> -l <string> -o <string> "
                                                   "[-v <int>] \n-d (--ldt_directory) ldt directory\n",
                                                   0),
              0u)
        << r.out;

    // The lexicon comes from the configuration file; -o is missing.
    r = run({"-l", "la", "-t", dir.file("work")});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Option output_filename is missing!\n");
    r = run({"-l", "la", "-t", dir.file("work"), "-o", "out", "-w", dir.file("absent")});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.out.find("File with name marbleton_directory does not exist! (Filename: " + dir.file("absent") + ")"),
              std::string::npos);
    r = run({"-l", "la/..", "-t", dir.file("work"), "-o", "out", "-L", engine.lexicon()});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ostrivane: the language \"la/..\" is not a language code (letters only, such as la or en); "
                     "the engine's configuration file is named after the language (-l)\n");
    // The engine takes its resources from the language's configuration file
    // alone: without one the run cannot evaluate, and says which files it
    // looked for.
    write_treebank(dir);
    r = run({"-l", "xx", "-d", dir.file("ldt"), "-t", dir.file("work"), "-o", "out", "-L", engine.lexicon()});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err.rfind("Ostrivane: no configuration file for the language \"xx\": looked for ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("/quillan_xx.cfg\n"), std::string::npos) << r.err;

    // No model yet: the engine does not start, and the run says so.
    r = run({"-l", "la", "-d", dir.file("ldt"), "-t", dir.file("work"), "-o", dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the tagging engine did not start: cannot open the CRF model: cannot open " + model),
              std::string::npos)
        << r.err;

    // A treebank file that does not parse stops the run, named.
    engine.train({dir.write("corpus/mini.xml", test::mini_tei(test::mini_sentences()))}, model, dir);
    dir.write("ldt/sub/broken.xml", "<treebank><sentence>");
    r = run({"-l", "la", "-d", dir.file("ldt"), "-t", dir.file("work"), "-o", dir.file("out")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir.file("ldt/sub/broken.xml")), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("evaluation: "), std::string::npos);

    // Without -d there is nothing to evaluate: refused, and nothing is written.
    TempDir fresh;
    r = run({"-l", "la", "-t", fresh.path(), "-o", fresh.file("out")});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "Ostrivane: no treebank is given (-d): nothing to evaluate; nothing is written\n");
    EXPECT_EQ(r.out.find("evaluation: "), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(fresh.path()));
}

}  // namespace
