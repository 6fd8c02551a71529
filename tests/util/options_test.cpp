// Required-option and file-name checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/options.h"

using namespace quillan;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Tests the two table checkers and the command-line reader. The checkers walk rows of name and
// value up to an empty closing row and stop at the first bad one; check_options complains on
// standard error, check_filenames on standard output. The reader tests go through read(), which
// turns a list of words into an argv, runs read_command_line with one fixed set of options and
// returns the stored settings with everything printed. Each call starts from fresh settings, so
// cases do not affect one another.
TEST(OptionNames, ValuesAreTheLongOptionNames) {
    EXPECT_EQ(OPTION_INPUT_FILENAME, "input_filename");
    EXPECT_EQ(OPTION_RULE_FILENAME, "rule_directory");
    EXPECT_EQ(OPTION_MARKOV_XML_FILENAME, "xml_markov_filename");
    EXPECT_EQ(OPTION_WIKIPEDIA_STATISTICS_FILENAME, "wikipedia_statistics_filename");
    EXPECT_EQ(OPTION_DISABLE_TRIE, "disable_trie");
}

// One row of the table test. The expected message is compared whole, so a case that should pass
// also fails if anything is printed.
struct OptionsCase {
    const char* label;
    std::vector<std::pair<std::string, std::string>> rows;  // the closing row is added by the test
    bool expected;
    std::string expected_stderr;
};

TEST(CheckOptions, Table) {
    const std::vector<OptionsCase> cases = {
        {"only the closing row", {}, true, ""},
        {"all given", {{"input_filename", "in.txt"}, {"output_filename", "out.txt"}}, true, ""},
        {"first of two missing is named", {{"input_filename", ""}, {"output_filename", ""}}, false,
         "Option input_filename is missing!\n"},
        {"second missing", {{"input_filename", "in"}, {"language", ""}}, false, "Option language is missing!\n"},
        {"blanks count as given", {{"language", " "}}, true, ""},
    };
    for (const auto& c : cases) {
        // Rows as the programs build them: an array of two-string rows, the
        // last row empty.
        std::unique_ptr<std::string[][2]> table(new std::string[c.rows.size() + 1][2]);
        // The array has one row more than the case, and new[] leaves its strings empty. With two
        // rows given, rows 0 and 1 are filled and row 2 closes the table.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            table[i][0] = c.rows[i].first;
            table[i][1] = c.rows[i].second;
        }
        CaptureStderr();
        // Only a pointer to the rows is passed, without a length, so the closing row is what ends
        // the scan.
        const bool result = check_options(table.get());
        EXPECT_EQ(result, c.expected) << c.label;
        EXPECT_EQ(GetCapturedStderr(), c.expected_stderr) << c.label;
    }
}

TEST(CheckOptions, RowsAfterTheClosingRowAreNotExamined) {
    // The last row has no value and would be reported if the scan went past the closing row.
    std::string table[][2] = {{"input_filename", "x"}, {"", ""}, {"output_filename", ""}};
    CaptureStderr();
    EXPECT_TRUE(check_options(table));
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST(CheckFilenames, Table) {
    quillan::test::TempDir dir;
    const std::string existing = dir.write("lexicon.txt", "x\n");
    // file() only forms the path, so nothing exists there.
    const std::string missing = dir.file("absent.txt");
    struct Case {
        const char* label;
        std::string filename;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"existing file", existing, true},
        {"directory counts as existing", dir.path(), true},
        {"empty name is not checked", "", true},
        {"missing file", missing, false},
        {"a blank is a name and is checked", " ", false},
    };
    for (const auto& c : cases) {
        // The name in the first column appears in the message, which tells the user which option
        // to correct as well as which file is absent.
        std::string table[][2] = {{OPTION_LEXICON_FILENAME, c.filename}, {"", ""}};
        CaptureStdout();
        EXPECT_EQ(check_filenames(table), c.expected) << c.label;
        const std::string out = GetCapturedStdout();
        if (c.expected)
            EXPECT_EQ(out, "") << c.label;
        else
            EXPECT_EQ(out, "File with name lexicon_filename does not exist! (Filename: " + c.filename + ")\n")
                << c.label;
    }
}

TEST(CheckFilenames, StopsAtTheFirstMissingFile) {
    // Both files are absent, so the exact output below shows that the second is never reported.
    std::string table[][2] = {{"first", "/nonexistent/one"}, {"second", "/nonexistent/two"}, {"", ""}};
    CaptureStdout();
    EXPECT_FALSE(check_filenames(table));
    EXPECT_EQ(GetCapturedStdout(), "File with name first does not exist! (Filename: /nonexistent/one)\n");
}

// The command-line reader of the programs' read_cmd: what getopt_long reads
// is applied in order, short-only, long-only and ignored options behave as
// getopt's tables say, -h prints the usage and stops, and every call reads
// afresh.
namespace {

// Where the options are stored. The initial values show which options were not applied: verbose
// stays 600 unless --verbose is read.
struct Settings {
    std::string input;
    std::string output;
    int verbose = 600;
    double threshold = 0;
    bool reverse = false;
};

// went_on is what read_command_line returned: false once help has been asked for, true otherwise,
// even after bad options.
struct ReadResult {
    bool went_on;
    Settings settings;
    std::string out;
    std::string err;
};

// Takes the words by value because argv needs writable characters that live until the call is
// over.
ReadResult read(std::vector<std::string> words) {
    // getopt skips argv[0], so a program name has to stand there. It is inserted before any
    // pointer is taken, as inserting moves the strings and would leave earlier pointers dangling.
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // argv ends with a null pointer that argc does not count; argc below is taken from words and
    // so leaves it out.
    argv.push_back(nullptr);
    ReadResult result{};
    Settings& s = result.settings;
    CaptureStdout();
    CaptureStderr();
    // The table covers the special kinds of option. Two long names share the letter o and one
    // target, verbose can be given only by its long name, t has only a letter, and x takes a value
    // that is stored nowhere.
    result.went_on = read_command_line(static_cast<int>(words.size()), argv.data(),
                                       {value_option('i', OPTION_INPUT_FILENAME, store(s.input)),
                                        value_option('o', OPTION_OUTPUT_FILENAME, store(s.output)),
                                        value_option('o', OPTION_OUTPUT_DIRECTORY, store(s.output)),
                                        flag_option('h', OPTION_HELP),
                                        long_only(value_option('v', OPTION_VERBOSE, store_int(s.verbose))),
                                        value_option('t', "", store_double(s.threshold)),
                                        flag_option('r', "reverse", store_true(s.reverse)),
                                        value_option('x', "")},
                                       "usage text\n");
    result.out = GetCapturedStdout();
    result.err = GetCapturedStderr();
    return result;
}

}  // namespace

TEST(ReadCommandLine, AppliesWhatGetoptReads) {
    const ReadResult all = read({"-i", "in.txt", "--output_directory=out", "-t", "0.5", "--reverse", "-x", "ignored",
                                 "--verbose", "99999999999"});
    EXPECT_TRUE(all.went_on);
    EXPECT_EQ(all.settings.input, "in.txt");
    // Given by the long directory name, yet stored in the same place as -o.
    EXPECT_EQ(all.settings.output, "out");
    EXPECT_EQ(all.settings.threshold, 0.5);
    EXPECT_TRUE(all.settings.reverse);
    // 99999999999 does not fit an int, so it is cut to the largest one instead of wrapping round.
    EXPECT_EQ(all.settings.verbose, 2147483647);  // saturated
    EXPECT_EQ(all.out, "");
    EXPECT_EQ(all.err, "");

    // The later value wins; an abbreviated long name that fits one option is it.
    const ReadResult later = read({"-o", "a", "--output_f", "b", "--inp", "c"});
    // -o stores "a" first and --output_f then overwrites it. That prefix fits output_filename but
    // not output_directory, which differs at the next letter.
    EXPECT_EQ(later.settings.output, "b");
    EXPECT_EQ(later.settings.input, "c");
}

TEST(ReadCommandLine, UnknownOptionsAreReportedAndPassedOver) {
    // -v has no letter here, only --verbose; -q is unknown; -i lacks its value.
    const ReadResult result = read({"-v", "3", "-q", "-r", "-i"});
    // Bad options do not end the reading, and their messages are left to getopt.
    EXPECT_TRUE(result.went_on);
    EXPECT_EQ(result.settings.verbose, 600);
    // -r comes after two unknown options and the stray word 3, so it is set only if reading
    // carries on past them.
    EXPECT_TRUE(result.settings.reverse);
    EXPECT_NE(result.err.find("invalid option -- 'v'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("invalid option -- 'q'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("requires an argument -- 'i'"), std::string::npos) << result.err;
    // Two long names that fit the prefix and mean the same option: the first.
    EXPECT_EQ(read({"--output", "x"}).settings.output, "x");
}

TEST(ReadCommandLine, HelpPrintsTheUsageAndStops) {
    // The same -i follows both spellings of help, so input would be filled if reading went on.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"-h", "-i", "in"}, std::vector<std::string>{"--help", "-i", "in"}}) {
        const ReadResult result = read(words);
        EXPECT_FALSE(result.went_on);
        EXPECT_EQ(result.out, "usage text\n");
        EXPECT_EQ(result.settings.input, "");  // read no further
    }
    // getopt keeps its place in global variables. Without a reset, this call would carry on from
    // where the help run stopped.
    EXPECT_TRUE(read({"-i", "again"}).went_on);  // a later call reads from the start
    EXPECT_EQ(read({"-i", "again"}).settings.input, "again");
}
