// The training-data format converter, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::read_file;
using quillan::test::TempDir;

ProgramResult run(const std::vector<std::string>& args) { return quillan::test::run_program("Lunmark", args); }

// A Latin lexicon line of 22 fields: word form (9), lemma (5), lemma part of
// speech (7), word-form id (8) and part of speech (18).
std::string lexicon_line(const std::string& id, const std::string& form, const std::string& lemma,
                         const std::string& lemma_pos, const std::string& pos) {
    // The field numbers above count from 1 and the indexes from 0, so field 9, the word form, is
    // fields[8]. Fields not set here stay empty but still count towards the 22.
    std::vector<std::string> fields(22);
    fields[4] = lemma;
    fields[6] = lemma_pos;
    fields[7] = id;
    fields[8] = form;
    fields[17] = pos;
    return quillan::test::latin_lexicon_line(fields);
}

// Builds one corpus word. The id inside the lemma attribute is what ties it to a lexicon line: it
// has to equal that line's word-form id for the converter to find a part of speech.
std::string word(const std::string& lemma, int id, const std::string& form) {
    return "<w lemma=\"#{'ls':[{'name':'" + lemma + "','wfs':[{'id':" + std::to_string(id) + "}]}]}#\">" + form +
           "</w>";
}

// Each test builds its own copy in a fresh folder, so files that one test adds or writes cannot
// change what another one reads.
struct Corpus {
    TempDir dir;
    std::string lexicon;
    Corpus() {
        lexicon = dir.write("lexicon.txt", "// comment line\n" + lexicon_line("1", "rosam", "rosa", "NN", "Noun") +
                                               "\n" + "too#few#fields\n" + lexicon_line("2", "amat", "amo", "V", "V") +
                                               lexicon_line("2", "amat", "amo", "V", "LATER") + "\r\n");
        // A sub-folder sorts after "a.tei" and before "b.xml" ('/' > '.').
        dir.write("corpus/a.tei", "<TEI><s>" + word("rosa", 1, "rosam") + word("amo", 2, "amat") +
                                      "<c>.</c></s><s>" + word("x", 9, "unknown") + "<c>;</c></s></TEI>");
        dir.write("corpus/a/inner.xml", "<TEI><s><c>,</c>" + word("amo", 2, "amat") + "</s></TEI>");
        // The closing TEI tag is left out on purpose. The sentence itself is complete and its word
        // is in the lexicon, so a converter that kept partial results would add a second "rosam
        // NN" to the output.
        dir.write("corpus/b.xml", "<TEI><s>" + word("rosa", 1, "rosam") + "</s>");
        // This file and the next hold a valid sentence, so reading either would add a ". $." line
        // to the output. The upper-case ending shows that the filter minds case.
        dir.write("corpus/c.txt", "<TEI><s><c>.</c></s></TEI>");
        dir.write("corpus/d.TEI", "<TEI><s><c>.</c></s></TEI>");
    }
};

TEST(LunmarkProgram, TokenLinesOfEverySentenceInPathOrder) {
    Corpus corpus;
    const std::string output = corpus.dir.file("out.txt");
    ProgramResult r = run({"-i", corpus.dir.file("corpus"), "-o", output, "-L", corpus.lexicon});
    // b.xml is cut short: named, left out, and the rest is converted.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(corpus.dir.file("corpus/b.xml")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(corpus.lexicon + ":4: lexicon line with too few fields skipped"), std::string::npos)
        << r.err;
    // "Noun" gives way to the lemma's part of speech; the first line of id 2 counts.
    EXPECT_EQ(read_file(output),
              "rosam NN\namat V\n. $.\n\n"
              "\n"
              ", $,\namat V\n\n");
    // The numbered trace for a file in a sub-folder shows that the walk goes down into folders.
    EXPECT_NE(r.out.find("input filename 3 : " + corpus.dir.file("corpus/a/inner.xml") + "\n"), std::string::npos)
        << r.out;
    // Other files are traced and not read.
    for (const char* other : {"corpus/c.txt", "corpus/d.TEI"}) {
        const std::string file = corpus.dir.file(other);
        // A skipped file gets the plain trace line but not the one with "2", so the pair tells a
        // file that was merely seen from one that passed the filter.
        EXPECT_NE(r.out.find("input filename: " + file + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("input filename 2 : " + file), std::string::npos) << r.out;
    }
}

// An input in which no file passes the ".tei"/".xml" filter is refused,
// saying so, and no output is written. Every path that is not a folder is
// traced first, as the walk traces it.
TEST(LunmarkProgram, AnInputWithoutCorpusFilesIsRefused) {
    Corpus corpus;
    corpus.dir.write("empty/.keep", "");
    corpus.dir.write("texts/a.txt", "x");
    corpus.dir.write("texts/sub/b.TEI", "<TEI/>");
    // Each pair holds the path given to -i and the files that must be traced for it, in order. The
    // first two name a single file, which has to pass the same filter as files found in a folder.
    const std::pair<const char*, std::vector<std::string>> inputs[] = {
        {"corpus/c.txt", {"corpus/c.txt"}},
        {"corpus/d.TEI", {"corpus/d.TEI"}},
        {"empty", {"empty/.keep"}},
        {"texts", {"texts/a.txt", "texts/sub/b.TEI"}},
    };
    for (const auto& input : inputs) {
        const std::string path = corpus.dir.file(input.first);
        const std::string output = corpus.dir.file("out.txt");
        ProgramResult r = run({"-i", path, "-o", output});
        EXPECT_EQ(r.status, 1) << input.first;
        // The whole of stderr is compared, so an additional message would fail the case too.
        EXPECT_EQ(r.err, "no file ending in \".tei\" or \".xml\" at " + path + ": nothing to convert\n");
        std::string traced;
        for (const std::string& file : input.second)
            traced += "input filename: " + corpus.dir.file(file) + "\n";
        EXPECT_EQ(quillan::test::without_log_paths(r.out), traced) << input.first;
        EXPECT_FALSE(std::filesystem::exists(output)) << input.first;
    }
}

TEST(LunmarkProgram, WithoutALexiconOnlyPunctuationComesThrough) {
    Corpus corpus;
    const std::string output = corpus.dir.file("out.txt");
    ProgramResult r = run({"-i", corpus.dir.file("corpus/a.tei"), "-o", output});
    ASSERT_EQ(r.status, 0) << r.err;
    // The words give no lines here. The first sentence keeps its full stop and the blank line that
    // ends it; in the second, ";" gives no line either, so only its line break remains.
    EXPECT_EQ(read_file(output), ". $.\n\n\n");
}

TEST(LunmarkProgram, RefusalsAndCommandLineChecks) {
    Corpus corpus;
    const std::string input = corpus.dir.file("corpus");
    const std::string corpus_file = corpus.dir.file("corpus/a/inner.xml");
    // Read before the runs because one case passes this corpus file as the output. The comparison
    // after the loop would show if the program had emptied or overwritten it.
    const std::string before = read_file(corpus_file);
    // The out and err texts need only occur somewhere in the stream. An empty one is found in any
    // text, so it checks nothing.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // Status 10 stands for command-line errors and 1 for refusals once the options are accepted.
    // In the first "is the input" case the output lies inside the input folder, so comparing it
    // with the -i path alone would miss the clash.
    const std::vector<Case> cases = {
        {{"-h"}, 0, "-L (--lexicon_filename) lexicon filename\n", ""},
        {{"-o", corpus.dir.file("o.txt")}, 10, "", "Option input_filename is missing!"},
        {{"-i", input, "--verbose", "2"}, 10, "", "Option output_filename is missing!"},
        {{"-i", corpus.dir.file("none"), "-o", corpus.dir.file("o.txt")}, 10, "File with name input_filename", ""},
        {{"-i", input, "-o", corpus_file}, 1, "", "is the input " + corpus_file},
        {{"-i", input, "-o", corpus.lexicon, "-L", corpus.lexicon}, 1, "", "is the input " + corpus.lexicon},
        {{"-i", input, "-o", corpus.dir.file("o.txt"), "-L", input}, 1, "", input + ": lexicon cannot be read"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(corpus_file), before);
    // Several cases name o.txt as their output, the unreadable lexicon among them, so each must
    // stop before the output is created.
    EXPECT_FALSE(std::filesystem::exists(corpus.dir.file("o.txt")));
}

}  // namespace
