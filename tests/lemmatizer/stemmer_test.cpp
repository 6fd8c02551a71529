// The stemmer: the letter lines handed to crf_test, the reading of its labels,
// and call_stemmer end to end with the crf_test stand-in.
#include "lemmatizer/Stemmer.h"
#include "lemmatizer_test_support.h"

#include <gmock/gmock.h>

namespace quillan {
namespace {

using test::LogCapture;
using test::PathFirst;
using test::TempDir;
using ::testing::ElementsAre;

std::string endings() { return test::test_data_dir() + "/lemmatizer/models/endings.txt"; }

// Letter line of crf_test's input: the letter and the ten position columns.
std::string letter_line(const std::string& letter, int position) {
    // A position outside 0 to 9, such as -1, matches no column and leaves ten zeros. Each column
    // ends in a tab, so a tab also stands before the line feed.
    std::string line = letter + "\t";
    for (int column = 0; column < 10; ++column)
        line += (column == position ? "1\t" : "0\t");
    return line + "\n";
}

// A crf_test on PATH that records its calls and prints `output`.
struct FakeCrfTest {
    // The order of the members counts: the record's path is built from the folder, and PATH is
    // changed only in the constructor's body, once the program has been written there. Members are
    // destroyed in reverse, so the PATH entry goes before its folder.
    TempDir dir;
    std::string record = dir.file("record");
    std::unique_ptr<PathFirst> path;
    FakeCrfTest(const std::string& output, int status) {
        test::write_recording_program(dir.file("crf_test"), record, 3, output, status);
        path = std::make_unique<PathFirst>(dir.path());
    }
};

// A stemmer over a FakeCrfTest, writing its letter lines to "in.txt" of a
// folder of its own; what a run prints goes to `printed`.
struct StemmerRun {
    StemmerRun(const std::string& output, int status) : fake(output, status) {}
    std::string input() const { return tmp.file("in.txt"); }
    bool stem_list(const std::vector<Glib::ustring>& words, std::vector<Glib::ustring>& out,
                   const std::string& model = "m") {
        // The capture has to end before the return, since GoogleTest allows one capture of stdout
        // at a time; hence the result waits in a local. Each run replaces what the last one left
        // in `printed`.
        testing::internal::CaptureStdout();
        const bool ok = stemmer.stem_list(words, input(), model, out);
        printed = testing::internal::GetCapturedStdout();
        return ok;
    }
    std::string stem(const std::string& word) {
        testing::internal::CaptureStdout();
        const std::string stemmed = stemmer.stem(Glib::ustring(word), input(), "m");
        printed = testing::internal::GetCapturedStdout();
        return stemmed;
    }

    FakeCrfTest fake;
    TempDir tmp;
    Stemmer stemmer;
    std::string printed;
};

TEST(Stemmer, WritesOneLinePerLetterFromTheEnd) {
    StemmerRun run("", 0);
    std::vector<Glib::ustring> out;
    // The empty word and the one with a space appear nowhere in the expected input, not even as an
    // extra blank line. The model's name holds a quote, a space and shell syntax, to show that it
    // arrives as a single argument.
    ASSERT_TRUE(run.stem_list({"rosa", "abcdefghijkl", "", "two words", "mäß"}, out, "model's $(x)"));
    std::string expected = letter_line("a", 0) + letter_line("s", 1) + letter_line("o", 2) + letter_line("r", 3) + "\n";
    const std::string twelve = "abcdefghijkl";
    // k counts from the end of the word: k = 0 takes "l" at index 11, k = 9 takes "c" at index 2
    // and fills the last column. The letters "b" and "a" lie beyond the ten columns and get none.
    for (int k = 0; k < 12; ++k)
        expected += letter_line(twelve.substr(11 - k, 1), k < 10 ? k : -1);
    // Letters are characters, not bytes: "ß" and "ä" take two bytes each in UTF-8, yet each gets
    // one line and moves the position by one.
    expected += "\n" + letter_line("ß", 0) + letter_line("ä", 1) + letter_line("m", 2) + "\n";
    EXPECT_EQ(test::recorded_input(run.fake.record, 1), expected);
    EXPECT_THAT(test::recorded_args(run.fake.record, 1), ElementsAre("-m", "model's $(x)", run.input()));
    EXPECT_NE(run.printed.find("command: crf_test -m " + shell_quote("model's $(x)") + " " + shell_quote(run.input())),
              std::string::npos)
        << run.printed;
    // No output for the sent words: only the words before the first of them
    // come back (none here).
    EXPECT_TRUE(out.empty());
}

TEST(Stemmer, ReadsBoundariesFromTheLastColumn) {
    // Labels 0, 1, 0, 0 for t, a, m, a; the second word all 0; extra lines ignored.
    StemmerRun run("t\t1\t0\n a\t0\t1 \nm\t0\t0\t0\na\t0\t0\t0\n\n\n"
                   "x\t0\ny\t0\n\n",
                   0);
    // The entry already in the list shows that results are appended and the list is not cleared.
    std::vector<Glib::ustring> out{"kept"};
    ASSERT_TRUE(run.stem_list({"amat", "", "yx", "cut"}, out));
    // Labels run from the word's end, so the 1 on the second line belongs to the second letter
    // from the end and puts the boundary before it: "am+at". The 1 in the middle column of "t" has
    // no effect. The empty word keeps its place, while "cut", which has no labels, is left out.
    EXPECT_THAT(out, ElementsAre("kept", "am+at", "", "yx"));
    EXPECT_EQ(get_suffix(out[1]), "at");
}

TEST(Stemmer, AShortBlockKeepsTheLettersItDidNotLabel) {
    StemmerRun run("s\t1\n\n", 0);
    std::vector<Glib::ustring> out;
    ASSERT_TRUE(run.stem_list({"rosas"}, out));
    // One label for five letters: the final "s" starts the ending, and the other four stay in
    // front of it without a boundary.
    EXPECT_THAT(out, ElementsAre("rosa+s"));
}

TEST(Stemmer, AFailedRunGivesNothing) {
    // The output alone would be a valid answer for "a", so it is the exit status that must make
    // the run fail.
    StemmerRun run("a\t1\n\n", 2);
    std::vector<Glib::ustring> out;
    EXPECT_FALSE(run.stem_list({"a"}, out));
    EXPECT_TRUE(out.empty());
    // This check comes before the call of stem, which overwrites `printed`. After a failure stem
    // gives back the word unchanged.
    EXPECT_NE(run.printed.find("error: crf_test ended with status 2"), std::string::npos) << run.printed;
    EXPECT_EQ(run.stem("amat"), "amat");
}

TEST(Stemmer, StemWritesNoEmptyLineAndReadsOneWord) {
    // The blank line after "t" would end a word's block in a list; here the labels after it still
    // count for the same word.
    StemmerRun run("t\t0\n\na\t1\nm\t0\na\t0\n", 0);
    EXPECT_EQ(run.stem("amat"), "am+at");
    EXPECT_EQ(test::recorded_input(run.fake.record, 1),
              letter_line("t", 0) + letter_line("a", 1) + letter_line("m", 2) + letter_line("a", 3));
}

TEST(GetSuffix, TheTextAfterTheLastInnerBoundary) {
    // A "+" at the very end is no inner boundary, so "am+at+" is cut at the first one and keeps
    // its last "+", giving "at+". A "+" at the start does count when text follows it.
    const std::pair<const char*, const char*> cases[] = {
        {"am+at", "at"}, {"amat", ""}, {"am+at+", "at+"}, {"a+b+c", "c"}, {"+", ""}, {"a+", ""}, {"", ""},
        {"+a", "a"},     {"mä+ß", "ß"},
    };
    for (const auto& [segmented, suffix] : cases)
        EXPECT_EQ(get_suffix(Glib::ustring(segmented)).raw(), suffix) << segmented;
}

TEST(CallStemmer, SetsTheEndingOfEveryContainerWithTheStandIn) {
    PathFirst path(test::standins_dir());
    TempDir tmp;
    WordFormContainer amat1("amat"), amat2("amat"), dominus("dominus"), a("a"), other("zzz");
    // Two containers share the key "amat", and both must receive the ending although the word is
    // sent once. The map holds pointers, so the containers are declared before it.
    ContainerMap containers{{"amat", &amat1}, {"amat", &amat2}, {"dominus", &dominus}, {"a", &a}, {"zzz", &other}};
    Stemmer stemmer;
    LogCapture log;
    testing::internal::CaptureStdout();
    call_stemmer(tmp.path(), log.get(), {"amat", "dominus", "a", "zzz"}, stemmer, endings(), containers);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(amat1.get_stemming_suffix(), "at");
    EXPECT_EQ(amat2.get_stemming_suffix(), "at");
    EXPECT_EQ(dominus.get_stemming_suffix(), "us");
    EXPECT_EQ(a.get_stemming_suffix(), "");
    EXPECT_EQ(other.get_stemming_suffix(), "");
    EXPECT_EQ(log.count("WARN"), 0) << log.text();
}

TEST(CallStemmer, AMissingModelIsLoggedAndSetsNothing) {
    PathFirst path(test::standins_dir());
    TempDir tmp;
    WordFormContainer amat("amat");
    // A value set beforehand tells an untouched container from one whose ending was overwritten
    // with an empty string.
    amat.set_stemming_suffix("before");
    ContainerMap containers{{"amat", &amat}};
    Stemmer stemmer;
    LogCapture log;
    testing::internal::CaptureStdout();
    call_stemmer(tmp.path(), log.get(), {"amat"}, stemmer, tmp.file("missing-model"), containers);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(amat.get_stemming_suffix(), "before");
    EXPECT_EQ(log.count("WARN the stemmer"), 1) << log.text();
}

TEST(CallStemmer, AnEmptySetStillRunsOnceOverAnEmptyFile) {
    FakeCrfTest fake("", 0);
    TempDir tmp;
    ContainerMap containers;
    Stemmer stemmer;
    testing::internal::CaptureStdout();
    // The null log is accepted on this path, where the run succeeds.
    call_stemmer(tmp.path(), nullptr, {}, stemmer, "m", containers);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(test::recorded_calls(fake.record), 1);
    const auto args = test::recorded_args(fake.record, 1);
    // The checks below index args[2], so a wrong count must stop the test here.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[2].substr(args[2].rfind('/')), "/crf_stemming.txt");
    // rfind with start 0 can match only at the beginning, which makes this a test for the prefix.
    EXPECT_EQ(args[2].rfind(tmp.path() + "/quillan-", 0), 0u);
    EXPECT_EQ(test::recorded_input(fake.record, 1), "");
}

}  // namespace
}  // namespace quillan
