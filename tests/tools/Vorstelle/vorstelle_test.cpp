// Vorstelle: sentence text and vocabulary on the CoNLL, word-form and lemma
// roads, the folder walk, and the program's command line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "Vorstelle/Vorstelle.h"
#include "support/test_support.h"

namespace {

using quillan::Vorstelle;
using quillan::VorstelleParams;
using quillan::test::read_file;
using quillan::test::run_program;
using quillan::test::TempDir;
using quillan::test::without_log_paths;

// Checks that sentence text and a vocabulary are drawn correctly from CoNLL and TEI input,
// comparing both output files byte for byte along with standard output and the messages. All tests
// but the last fill a VorstelleParams and go through run_in_process, which supplies the two output
// paths, runs the converter in this process and gathers what it produced into a Result. The last
// test starts the program itself, because exit statuses and option handling show only there. Each
// test owns a TempDir, and the paths in the expected messages are built from it.
struct Result {
    // The return value of create_model_data. It can be false while text and vocabulary are filled:
    // one unreadable file fails the run, but the other files are still written.
    bool done = false;
    std::string text;
    std::string vocabulary;
    std::string out;  // standard output without logger lines
    std::string err;  // the messages
};

// Takes params by value so that the output names can be set without changing the caller's object,
// which WordFormsAndLemmas edits and uses again. Runs in the same folder write the same two files,
// so each Result reads them back before the next run replaces them.
Result run_in_process(const TempDir& dir, VorstelleParams params) {
    params.output_filename = dir.file("text.txt");
    params.vocabulary_output_filename = dir.file("vocabulary.txt");
    std::ostringstream messages;
    // Googletest allows one capture of standard output at a time, so each capture has to be ended
    // by GetCapturedStdout before the next run. The progress lines go to standard output, while
    // warnings and errors go to the stream passed in.
    testing::internal::CaptureStdout();
    Result r;
    r.done = Vorstelle().create_model_data(params, messages);
    r.out = without_log_paths(testing::internal::GetCapturedStdout());
    r.err = messages.str();
    r.text = read_file(params.output_filename);
    r.vocabulary = read_file(params.vocabulary_output_filename);
    return r;
}

Result conll(const TempDir& dir, const std::string& contents) {
    VorstelleParams params;
    // The fixed name lets a test predict the path that a warning carries, as the short-line test
    // does.
    params.conll_input_filename = dir.write("in.conll", contents);
    return run_in_process(dir, params);
}

// A final line feed adds no empty entry, so "a\nb\n" gives two lines and the count equals the
// number of vocabulary entries.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// A name the walk parses: it ends in ".xml" or ".tei", exactly.
bool is_tei_name(const std::string& name) {
    // The suffix must be four characters long. The size check keeps size() - 4 from wrapping
    // around on short names and also turns down a bare ".xml". For "sub/d.tei", nine characters,
    // the comparison starts at index 5. Case counts, so "e.XML" does not pass.
    auto ends = [&name](const char* suffix) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, suffix) == 0;
    };
    return ends(".xml") || ends(".tei");
}

TEST(VorstelleConll, ThirdFieldsAsSentences) {
    struct Case {
        std::string input;
        std::string text;
        std::string vocabulary;
    };
    // In the first case the third fields a and b are joined by one blank, the empty line ends the
    // sentence, and c stands alone: "a b\nc\n". In the third, dropping the empty field of
    // "1\t\tx\tb" leaves 1, x, b, so b is the third field. The fourth shows that text keeps order
    // and repeats, "b a b", while the vocabulary is sorted and holds each word once.
    const std::vector<Case> cases = {
        {"1\tx\ta\n2\tx\tb\n\n1\tx\tc\n\n", "a b\nc\n", "a\nb\nc\n"},
        {"1\tx\ta\n\n\n1\tx\tb", "a\n\nb", "a\nb\n"},               // two empty lines; no end after the last token
        {"  1\tx\ta\t \n \t \n1\t\tx\tb\n", "a\nb", "a\nb\n"},     // trimmed; blank line; empty field dropped
        {"1\tx\tb\n1\tx\ta\n1\tx\tb\n", "b a b", "a\nb\n"},
        {"", "", ""},
    };
    // The cases share one folder, so each run must replace the previous output completely; text
    // left over from a longer case would break the comparison.
    TempDir dir;
    for (const Case& c : cases) {
        Result r = conll(dir, c.input);
        EXPECT_EQ(r.text, c.text) << c.input;
        EXPECT_EQ(r.vocabulary, c.vocabulary) << c.input;
        // The CoNLL road prints just the lemma flag. The "input filename" lines expected in other
        // tests belong to the TEI road.
        EXPECT_EQ(r.out, "use lemma: 0\n");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.done);
    }
}

TEST(VorstelleConll, ShortLinesAreSkippedWithAWarningAndLargeTextIsWhole) {
    TempDir dir;
    // Fields are split at tabs, not blanks, so "1\tonly two" has two of them. The skipped line
    // neither ends the sentence nor leaves a gap, and the warning counts lines from 1.
    Result r = conll(dir, "1\tx\ta\n1\tonly two\n\n1\tx\tb\n");
    EXPECT_EQ(r.text, "a\nb");
    EXPECT_EQ(r.err, "Warning: " + dir.file("in.conll") + ":2: CoNLL line with fewer than three fields skipped\n");

    std::string input;
    std::string text;
    // This makes over 400 KB of input and over 150 KB of text, enough to show output that is cut
    // off or lost between buffers. The fourth field must leave no trace.
    for (int s = 0; s < 20000; ++s) {
        input += "1\tx\tw" + std::to_string(s % 97) + "\tN\n2\tx\tend\tN\n\n";
        text += "w" + std::to_string(s % 97) + " end\n";
    }
    r = conll(dir, input);
    EXPECT_EQ(r.text, text);
    // The remainders give w0 to w96, which is 97 words, and "end" makes 98. Each numbered word
    // occurs about 206 times but is listed once.
    EXPECT_EQ(lines(r.vocabulary).size(), 98u);
}

// Annotated TEI: "w" elements with the training reader's lemma annotation.
std::string word(const std::string& form, const std::string& lemma, int id) {
    // The annotation uses single quotes because it sits inside a double-quoted attribute. For est,
    // sum and 2 it reads [{'ls':[{'name':'sum','wfs':[{'id':2}]}]}]. Neither form nor lemma is
    // escaped, so the caller must pass text that is already valid XML.
    return "<w lemma=\"[{'ls':[{'name':'" + lemma + "','wfs':[{'id':" + std::to_string(id) + "}]}]}]\" type=\"x\">" +
           form + "</w>";
}

std::string tei(const std::string& body) {
    // The body goes in as raw markup, so it has to be balanced for the document to parse.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TEI><text><body><p>" + body + "</p></body></text></TEI>\n";
}

// One Latin lexicon line (22 '#'-separated fields): lemma, word-form id, word form.
std::string lexicon_line(const std::string& lemma, const std::string& id, const std::string& form) {
    // Indexes count from 0, so the lemma is the fifth field and the id the eighth. Unused fields
    // stay empty but keep their separators: for sum, 2 and est the line is
    // "####sum##V#2#est#########V####", with 21 separators for 22 fields.
    std::vector<std::string> f(22, "");
    f[4] = lemma;
    f[6] = "V";
    f[7] = id;
    f[8] = form;
    f[17] = "V";
    std::string line;
    for (std::size_t i = 0; i < f.size(); ++i)
        line += (i ? "#" : "") + f[i];
    return line + "\n";
}

TEST(VorstelleTei, WordFormsAndLemmas) {
    TempDir dir;
    // The first sentence mixes what must be kept with what must vanish: punctuation, two "c"
    // elements holding only white space, a word split by a nested element, and an entity. The
    // other two sentences are empty, one with no word at all and one with an empty word.
    const std::string file = dir.write(
        "a.xml", tei("<s>" + word("Gallia", "Gallia", 1) + "<c>,</c><c> </c><c>\n</c>" + word("est", "sum", 2) +
                     "<w>om<hi>nis</hi></w><w>A&amp;B</w></s>\n<s></s><s><w></w></s>"));
    VorstelleParams params;
    params.input_filename = file;
    Result words = run_in_process(dir, params);
    // On the word-form road a blank follows every token, the last one included. The split word
    // comes out joined as "omnis", and the white-space "c" elements add nothing. The sentence
    // without words gives a bare line feed, the one with an empty word a blank and a line feed.
    EXPECT_EQ(words.text, "Gallia , est omnis A&B \n\n \n");
    // The empty word is an entry too and sorts first, hence the leading line feed. The order is by
    // byte value, so capitals come before small letters.
    EXPECT_EQ(words.vocabulary, "\n,\nA&B\nGallia\nest\nomnis\n");
    EXPECT_EQ(words.out, "use lemma: 0\ninput filename: " + file + "\ninput filename 2 : " + file + "\n");
    EXPECT_TRUE(words.done);

    // The lemma road knows the words whose ids the lexicon holds; a token
    // without a lemma is written as its word form.
    const std::string lexicon = dir.write(
        "lexicon.txt", "// a comment line\n" + lexicon_line("Gallia", "1", "Gallia") + "\n" +
                           lexicon_line("sum", "2", "est") + lexicon_line("other", "2", "est") + "short#line\n");
    // The id 9 of "ignotum" is in no lexicon line, and that word must be missing from both text
    // and vocabulary. "Gallia" has a known id but an empty lemma, so its word form stands in.
    // Punctuation needs no lexicon entry.
    dir.write("b.xml", tei("<s>" + word("est", "sum", 2) + word("Gallia", "", 1) + word("ignotum", "x", 9) +
                           "<c>.</c></s><s></s>"));
    params.input_filename = dir.file("b.xml");
    params.lemma = true;
    params.lexicon_filename = lexicon;
    Result lemmas = run_in_process(dir, params);
    // Unlike the word-form road, this one puts no blank before the line feed. The empty sentence
    // still gives its own line.
    EXPECT_EQ(lemmas.text, "sum Gallia .\n\n");
    EXPECT_EQ(lemmas.vocabulary, ".\nGallia\nsum\n");
    EXPECT_EQ(lemmas.out, "use lemma: 1\ninput filename: " + dir.file("b.xml") + "\ninput filename 2 : " +
                              dir.file("b.xml") + "\ninput filename 3 : " + dir.file("b.xml") + "\n");
    EXPECT_EQ(lemmas.err, "Warning: " + lexicon + ":6: lexicon line with too few fields skipped\n");
    EXPECT_TRUE(lemmas.done);
}

TEST(VorstelleTei, FolderWalkSkipsListedNamesAtAnyDepth) {
    TempDir dir;
    const std::string top = dir.path() + "/corpus";
    dir.write("corpus/a.xml", tei("<s><w>alpha</w></s>"));
    dir.write("corpus/skip/b.xml", tei("<s><w>beta</w></s>"));
    dir.write("corpus/sub/skip/c.xml", tei("<s><w>gamma</w></s>"));
    dir.write("corpus/sub/d.tei", tei("<s><w>delta</w></s><w>open</w>"));  // ends outside a sentence
    dir.write("corpus/sub/e.XML", tei("<s><w>epsilon</w></s>"));             // the name test is exact
    dir.write("corpus/sub/broken.xml", "<TEI><s><w>zeta</w>");               // left out whole
    dir.write("corpus/notes.txt", "not read");
    ASSERT_EQ(symlink("sub", (top + "/link").c_str()), 0);  // a link is not followed
    VorstelleParams params;
    params.input_filename = top;
    // The blanks around the name are trimmed. The entry matches a folder's own name, not its path,
    // so it removes both corpus/skip and corpus/sub/skip.
    params.exclusion_list_filename = dir.write("exclude.txt", "  skip \n\n");
    Result r = run_in_process(dir, params);

    // The word after the last sentence is still written, as a line of its own. If the link were
    // followed, delta and open would appear twice.
    EXPECT_EQ(r.text, "alpha \ndelta \nopen \n");
    EXPECT_EQ(r.vocabulary, "alpha\ndelta\nopen\n");
    std::string expected = "use lemma: 0\n";
    // The names stand in the order of the walk, which is sorted, so a file added to the corpus
    // needs its right place in this list. The link is reported but not entered, and nothing is
    // printed for the skipped folders.
    for (const char* f : {"a.xml", "link", "notes.txt", "sub/broken.xml", "sub/d.tei", "sub/e.XML"}) {
        expected += "input filename: " + top + "/" + f + "\n";
        if (is_tei_name(f))
            expected += "input filename 2 : " + top + "/" + f + "\n";
    }
    EXPECT_EQ(r.out, expected);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the parser's own wording open.
    EXPECT_EQ(r.err.rfind(top + "/sub/broken.xml: not read as XML: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    EXPECT_FALSE(r.done);
}

TEST(VorstelleTei, APathThatCannotBeExaminedIsReportedAndTheWalkGoesOn) {
    // A chain of folders whose full path outgrows PATH_MAX: the walk can list
    // the last folder it reaches but cannot examine the entry in it.
    TempDir dir;
    dir.write("corpus/a.xml", tei("<s><w>alpha</w></s>"));
    const std::string long_name(250, 'n');
    // fds[k] is the folder k levels below corpus. Working relative to these descriptors is what
    // makes the chain possible, since a full path of that length would be refused by the system.
    std::vector<int> fds = {open((dir.path() + "/corpus").c_str(), O_DIRECTORY)};
    std::string deep = dir.path() + "/corpus";
    // Each round adds 251 characters: a slash and a name of 250, which is under the usual limit of
    // 255 for one name. The end value of 4200 lies above the Linux PATH_MAX of 4096.
    while (deep.size() < 4200) {
        ASSERT_EQ(mkdirat(fds.back(), long_name.c_str(), 0755), 0);
        fds.push_back(openat(fds.back(), long_name.c_str(), O_DIRECTORY));
        ASSERT_GE(fds.back(), 0);
        deep += "/" + long_name;
    }
    VorstelleParams params;
    params.input_filename = dir.path() + "/corpus";
    Result r = run_in_process(dir, params);
    EXPECT_FALSE(r.done);
    // The file beside the deep chain is still read and written, although the run as a whole
    // reports failure.
    EXPECT_EQ(r.text, "alpha \n");
    EXPECT_NE(r.err.find("cannot access " + dir.path() + "/corpus/" + long_name), std::string::npos);
    EXPECT_NE(r.err.find(": File name too long\n"), std::string::npos) << r.err;
    // The chain goes the way it came: TempDir cannot reach that deep.
    for (std::size_t k = fds.size() - 1; k > 0; --k) {
        // A folder can be removed only when it is empty, so the loop starts at the deepest one and
        // removes each through its parent's descriptor. The corpus folder itself is left to
        // TempDir.
        EXPECT_EQ(unlinkat(fds[k - 1], long_name.c_str(), AT_REMOVEDIR), 0);
        close(fds[k]);
    }
    close(fds[0]);
}

TEST(VorstelleProgram, CommandLineAndFailures) {
    TempDir dir;
    const std::string text = dir.file("text.txt");
    const std::string vocabulary = dir.file("vocabulary.txt");
    const std::string input = dir.write("in.conll", "1\tx\ta\n\n");

    auto help = run_program("Vorstelle", {"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(without_log_paths(help.out),
              "./Vorstelle [-v <int>] [-h] -i <string> -o <string>\n"
              "-c (--conll_input) conll input filename\n"
              "-i (--input_filename) input filename\n"
              "-l (--lemma_model) create a lemma model\n"
              "-L (--lexicon_filename) lexicon filename\n"
              "-o (--output_filename) output filename\n"
              "-v (--verbose) verbose output\n"
              "-V (--vocabulary_output_filename) vocabulary output filename\n"
              "Description: creates an SRILM language model\n");

    // Neither -i nor -c: nothing to read, so nothing is written either (no
    // empty text and vocabulary that look like a result).
    auto empty = run_program("Vorstelle", {"-v", "3", "--output_filename", text, "-V", vocabulary});
    // Status 10 stands for a command line that lacks something required, status 1 for work that
    // was tried or refused later. The table below keeps the same split.
    EXPECT_EQ(empty.status, 10);
    EXPECT_EQ(empty.err, "Vorstelle: no input is given: name a TEI file or folder (-i) or a CoNLL file (-c); "
                         "nothing is written\n");
    EXPECT_FALSE(std::filesystem::exists(text));
    EXPECT_FALSE(std::filesystem::exists(vocabulary));

    auto ok = run_program("Vorstelle", {"-c", input, "-o", text, "--vocabulary_output_filename", vocabulary});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(read_file(text), "a\n");
    EXPECT_EQ(read_file(vocabulary), "a\n");

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Each message is compared whole, so a case also fails if a second complaint appears. Two
    // cases guard files against the program itself: an output that is also the input, and one path
    // given for both outputs.
    const std::vector<Case> cases = {
        {{"-c", input, "-o", text}, 10, "Option vocabulary_output_filename is missing!\n"},
        {{"-c", input, "-V", vocabulary}, 10, "Option output_filename is missing!\n"},
        {{"-i", dir.file("none"), "-o", text, "-V", vocabulary}, 1,
         "cannot access " + dir.file("none") + ": No such file or directory\n"},
        {{"-c", dir.file("none.conll"), "-o", text, "-V", vocabulary}, 1,
         dir.file("none.conll") + ": CoNLL file cannot be read: does not exist\n"},
        {{"-i", input, "-l", "-o", text, "-V", vocabulary}, 1, "the lemma road needs a Latin lexicon (-L)\n"},
        {{"-i", input, "-l", "-L", dir.path(), "-o", text, "-V", vocabulary}, 1,
         dir.path() + ": lexicon cannot be read\n"},
        {{"-c", input, "-x", dir.file("none.txt"), "-o", text, "-V", vocabulary}, 1,
         dir.file("none.txt") + ": exclusion list cannot be read: does not exist\n"},
        {{"-c", input, "-o", input, "-V", vocabulary}, 1, "output " + input + " is the input " + input +
                                                              "; not overwritten\n"},
        {{"-c", input, "-o", text, "-V", text}, 1, "output " + text + " was already written; not overwritten\n"},
        {{"-c", input, "-o", dir.file("no/text.txt"), "-V", vocabulary}, 1,
         dir.file("no/text.txt") + ": cannot be written: No such file or directory\n"},
    };
    // Replaces the result of the good run with a marker, so that any failing case that opens the
    // output for writing is noticed at the end.
    quillan::test::write_file(text, "kept");
    for (const Case& c : cases) {
        auto r = run_program("Vorstelle", c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
    }
    // An input in which no file passes the ".tei"/".xml" filter, on either road.
    const std::string lexicon = dir.write("lexicon.txt", "");
    dir.write("texts/a.txt", "x");
    dir.write("texts/b.TEI", "<TEI/>");
    // Covers a folder without a matching name, a single file given directly, and the CoNLL file
    // passed to the wrong option. The name test applies to a file named outright just as it does
    // within a folder.
    for (const std::string& other : {dir.file("texts"), dir.file("texts/a.txt"), input}) {
        for (const bool lemma : {false, true}) {
            std::vector<std::string> args = {"-i", other, "-o", text, "-V", vocabulary};
            if (lemma)
                args.insert(args.end(), {"-l", "-L", lexicon});
            auto r = run_program("Vorstelle", args);
            EXPECT_EQ(r.status, 1) << other;
            EXPECT_EQ(r.err, "no file ending in \".tei\" or \".xml\" at " + other + ": nothing to read\n");
        }
    }
    // No failure truncated an output or an input.
    EXPECT_EQ(read_file(text), "kept");
    // One case above named this file as its own output, so its contents show that the refusal came
    // before the file was opened for writing.
    EXPECT_EQ(read_file(input), "1\tx\ta\n\n");
}

}  // namespace
