// Caldroven: SVM data and attribute table from CRF training lines, in-process
// and as a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Caldroven/Caldroven.h"
#include "support/test_support.h"
#include "util/env_guard.h"

namespace {

using quillan::Caldroven;
using quillan::CaldrovenParams;
using quillan::test::read_file;
using quillan::test::run_program;
using quillan::test::TempDir;
using quillan::test::without_log_paths;

// Both output files of one conversion, read back whole, so that comparisons cover exact bytes,
// even the blank before each line feed in the data.
struct Output {
    std::string data;
    std::string table;
};

// The checks inside are EXPECTs, so a failed conversion is reported and the caller still goes on
// to its own comparisons. The file names are fixed: a second call with the same dir writes over
// the files of the first.
Output convert(const TempDir& dir, const std::string& training) {
    CaldrovenParams params;
    params.input_filename = dir.write("train.txt", training);
    params.output_filename = dir.file("svm.txt");
    params.hash_output_filename = dir.file("table.txt");
    std::ostringstream messages;
    // GoogleTest allows one capture of standard output at a time, so this one must be ended by
    // GetCapturedStdout before another begins.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Caldroven().create_training_set(params, messages));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input filename: " + params.input_filename + "\n");
    EXPECT_EQ(messages.str(), "");
    return {read_file(params.output_filename), read_file(params.hash_output_filename)};
}

TEST(Caldroven, NumbersAttributesInOrderOfFirstSight) {
    TempDir dir;
    // The first line shows b before a, so b is 1 and a is 2; in the second, a keeps 2 and c gets
    // 3. AP becomes label 1 and ADV label 0. Pairs stand in ascending number, while the table is
    // sorted by attribute, hence a=2 before b=1.
    Output out = convert(dir, "AP\tb\ta\t\nADV\ta\tc\t\n");
    EXPECT_EQ(out.data, "1 1:1 2:1 \n0 2:1 3:1 \n");
    EXPECT_EQ(out.table, "a=2\nb=1\nc=3\n");
}

TEST(Caldroven, OnlyAdvAndApLinesCountAndRepeatsGiveOnePair) {
    TempDir dir;
    const std::string training =
        "NN\tw=x\t\n"               // other labels number nothing
        "ap\tw=y\t\n"               // letter case counts
        "AP \tw=y\t\n"              // and so does a trailing blank
        "ADVERB\tw=y\t\n"
        "no tab here\n"
        "\n"
        "AP\t\n"                    // a kept token without attributes
        "ADV\t__BOS__\tw=a\tw=a\t__BOS__\t\n"
        "AP\tw=a\tp=x=y\tw=a\\:b\t__EOS__\r\n"  // CR LF; "=" inside an attribute
        "ADV\t\t\tw=a\t\n";        // empty pieces are no attributes
    Output out = convert(dir, training);
    // Ten lines go in and four come out. The six dropped ones number nothing, so __BOS__ is 1 and
    // w=a is 2, and their repeats add no pair. The third kept line reuses 2 and adds p=x=y as 3,
    // w=a\:b as 4 and __EOS__ as 5, without its carriage return.
    EXPECT_EQ(out.data, "1 \n0 1:1 2:1 \n1 2:1 3:1 4:1 5:1 \n0 2:1 \n");
    EXPECT_EQ(out.table, "__BOS__=1\n__EOS__=5\np=x=y=3\nw=a=2\nw=a\\:b=4\n");

    // The directory still holds the files of the conversion above, so the empty results also show
    // that old contents are replaced, not appended to or left standing.
    EXPECT_EQ(convert(dir, "NN\ta\t\nV\tb\t\n").data, "");
    EXPECT_EQ(convert(dir, "NN\ta\t\nV\tb\t\n").table, "");
}

TEST(Caldroven, LargeInputGivesTheSameBytesAsLineByLine) {
    TempDir dir;
    std::string training;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        training += (i % 2 ? "AP" : "ADV");
        training += "\tw=" + std::to_string(i % 7) + "\tlen=" + std::to_string(i % 3) + "\t\n";
        // Each N line brings an attribute of its own. If such lines were numbered, the table would
        // grow by 20000 entries and the later numbers would shift.
        training += "N\tw=zzz" + std::to_string(i) + "\t\n";
    }
    Output out = convert(dir, training);
    // w=0..w=6 get 1, 2, 4, 6, ...: recompute from the first sightings.
    std::map<std::string, int> numbers;
    for (int i = 0; i < 20000; ++i) {
        // The w attribute must come before len, as in the training line, because numbers follow
        // first sight. Round 0 gives w=0 and len=0 the numbers 1 and 2, round 1 gives 3 and 4,
        // round 2 gives 5 and 6, and w=3 to w=6 then take 7 to 10. For a known attribute, emplace
        // changes nothing.
        for (const std::string& a : {"w=" + std::to_string(i % 7), "len=" + std::to_string(i % 3)})
            numbers.emplace(a, static_cast<int>(numbers.size()) + 1);
        int first = numbers["w=" + std::to_string(i % 7)];
        int second = numbers["len=" + std::to_string(i % 3)];
        // Pairs are written in ascending number, not in line order. In round 3, w=3 is 7 and len=0
        // is 2, so the line reads "1 2:1 7:1 ".
        if (first > second)
            std::swap(first, second);
        expected += std::string(i % 2 ? "1 " : "0 ") + std::to_string(first) + ":1 " + std::to_string(second) + ":1 \n";
    }
    EXPECT_EQ(out.data, expected);
    // Seven w values and three len values, one table line each.
    EXPECT_EQ(std::count(out.table.begin(), out.table.end(), '\n'), 10);
}

TEST(Caldroven, LookupAddsTheNextNumber) {
    // The names are out of alphabetical order on purpose: x, a, z get 1, 2, 3, so a number depends
    // on arrival and not on sorting. Asking again returns the old number and leaves the size at 3.
    quillan::crf::Dictionary table;
    EXPECT_EQ(Caldroven::lookup_hashtable(table, "x"), 1);
    EXPECT_EQ(Caldroven::lookup_hashtable(table, "a"), 2);
    EXPECT_EQ(Caldroven::lookup_hashtable(table, "z"), 3);
    EXPECT_EQ(Caldroven::lookup_hashtable(table, "a"), 2);
    EXPECT_EQ(Caldroven::lookup_hashtable(table, "x"), 1);
    EXPECT_EQ(table.size(), 3u);
}

// The configuration is found and read as the other programs find theirs; no
// key of it concerns this program, so nothing is set.
TEST(Caldroven, ReadsTheLanguagesConfigurationFile) {
    // Two fresh directories stand in for the places searched, so a configuration file on the
    // machine running the test cannot change a result.
    TempDir home;
    TempDir system;
    quillan::test::EnvGuard home_guard{"HOME", home.path()};
    quillan::test::EnvGuard system_guard{"QUILLAN_CONFIG_DIR", system.path()};
    struct Case {
        const char* what;
        const char* language;
        const char* home_file;    // in HOME, or null
        const char* system_file;  // in QUILLAN_CONFIG_DIR, or null
        bool read;
        // "home" or "system" picks the file that must be announced. An empty string falls to
        // system_path, which is empty when no file was written, so the line must then end right
        // after the colon and blank. Null means that nothing may be printed.
        const char* path;         // after "reading config from: "
        const char* message;      // begins the message
    };
    const Case cases[] = {
        {"the home file", "la", "quillan = { lexicon_filename = \"x\"; };", "a = 1;", true, "home", ""},
        {"the system file", "en", nullptr, "a = 1;", true, "system", ""},
        {"a missing file", "de", nullptr, nullptr, false, "", "no configuration file for the language \"de\": looked for "},
        {"a file that does not parse", "fr", "quillan = {", nullptr, false, "home", "configuration file "},
        {"no language code", "../la", nullptr, nullptr, false, nullptr, "Caldroven: the language \"../la\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The home copy has a leading dot and the system copy has none: .quillan_la.cfg against
        // quillan_la.cfg.
        const std::string name = std::string("quillan_") + c.language + ".cfg";
        std::string home_path;
        std::string system_path;
        if (c.home_file != nullptr)
            home_path = home.write("." + name, c.home_file);
        if (c.system_file != nullptr)
            system_path = system.write(name, c.system_file);
        CaldrovenParams params;
        params.input_filename = "kept";
        std::ostringstream messages;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Caldroven::read_config(params, c.language, messages), c.read);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.path == nullptr) {
            EXPECT_EQ(out, "");
        } else {
            // The "la" case writes both files and expects the home path, so the home file takes
            // precedence over the system one.
            const std::string path = std::string(c.path) == "home" ? home_path : system_path;
            EXPECT_NE(out.find("reading config from: " + path + "\n"), std::string::npos) << out;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the rest of a message may hold temporary paths.
        EXPECT_EQ(messages.str().rfind(c.message, 0), 0u) << messages.str();
        EXPECT_EQ(params.input_filename, "kept");
    }
}

TEST(CaldrovenProgram, RunsAndReportsEveryFailure) {
    TempDir dir;
    const std::string input = dir.write("train.txt", "AP\tb\ta\t\nADV\ta\tc\t\n");
    const std::string data = dir.file("svm.txt");
    const std::string table = dir.file("table.txt");

    auto ok = run_program("Caldroven", {"-i", input, "-o", data, "--hash_output_filename", table, "-v", "3"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(without_log_paths(ok.out), "input filename: " + input + "\n");
    EXPECT_EQ(read_file(data), "1 1:1 2:1 \n0 2:1 3:1 \n");
    EXPECT_EQ(read_file(table), "a=2\nb=1\nc=3\n");

    auto help = run_program("Caldroven", {"-h"});
    help.out = without_log_paths(help.out);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("./Caldroven -i <string> -o <string> [-v] [-h]\n"
                             "-E (--hash_output_filename) hash output filename\n"
                             "-i (--input_filename) input filename\n"
                             "-o (--output_filename) output filename\n"
                             "-h (--help)\n"
                             "-v (--loglevel) loglevel\n"
                             "Description: ",
                             0),
              0u)
        << help.out;
    // Six usage and option lines plus the description, so nothing may follow the description's
    // line.
    EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 7);

    struct Case {
        std::vector<std::string> args;
        // Compared only when not empty; err is compared exactly in each case, even when empty.
        std::string out;
        std::string err;
        int status = 1;
    };
    const std::vector<Case> cases = {
        {{"-i", input, "-o", data}, "", "Option hash_output_filename is missing!\n"},
        // Nothing to read at all: refused as every program given no input.
        {{"-o", dir.file("new.txt"), "-E", dir.file("new_table.txt")}, "", "Option input_filename is missing!\n", 10},
        {{"-i", dir.file("none.txt"), "-o", data, "-E", table},
         "File with name input_filename does not exist! (Filename: " + dir.file("none.txt") + ")\n", ""},
        {{"-i", dir.path(), "-o", data, "-E", table}, "", dir.path() + ": is a directory\n"},
        {{"-i", input, "-o", dir.file("no/svm.txt"), "-E", table}, "",
         dir.file("no/svm.txt") + ": cannot be written: No such file or directory\n"},
        {{"-i", input, "-o", data, "-E", dir.file("no/table.txt")}, "",
         dir.file("no/table.txt") + ": cannot be written: No such file or directory\n"},
        {{"-i", input, "-o", dir.path() + "/./train.txt", "-E", table}, "",
         "output " + dir.path() + "/./train.txt is the input " + input + "; not overwritten\n"},
        {{"-i", input, "-o", data, "-E", data}, "", "output " + data + " was already written; not overwritten\n"},
    };
    for (const Case& c : cases) {
        auto r = run_program("Caldroven", c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        if (!c.out.empty()) {
            EXPECT_EQ(without_log_paths(r.out), c.out);
        }
    }
    // One case names the input as its output through "/./", a different spelling of the same path.
    // The unchanged text shows that the refusal does not rest on comparing the strings.
    EXPECT_EQ(read_file(input), "AP\tb\ta\t\nADV\ta\tc\t\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("new_table.txt")));
}

}  // namespace
