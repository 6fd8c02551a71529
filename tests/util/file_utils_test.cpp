// Configuration lookup, file readers, key/value readers, path helpers and the
// directory walk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "env_guard.h"
#include "support/test_support.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

using namespace quillan;
using quillan::test::EnvGuard;
using quillan::test::TempDir;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The inner block matters: destroying the filtering stream flushes the compressor and writes the
// end of the gzip data. Taking the string while the stream is still open would give a truncated
// result.
std::string gzip(const std::string& text) {
    std::ostringstream compressed;
    {
        boost::iostreams::filtering_ostream out;
        out.push(boost::iostreams::gzip_compressor());
        out.push(compressed);
        out << text;
    }
    return compressed.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration lookup
// ---------------------------------------------------------------------------

TEST(GetConfigPath, Table) {
    const std::string warning = "Warning: configuration file tool.cfg was not found!\n";
    struct Case {
        const char* label;
        bool in_home;
        bool in_system;
        bool expect_home;    // result is the home file
        bool expect_system;  // result is the system file
    };
    // The home candidate has a dot before its name, the system one has not. The two files differ
    // in content, but only the returned path is compared.
    const std::vector<Case> cases = {
        {"home file wins", true, true, true, false},
        {"only system file", false, true, false, true},
        {"neither", false, false, false, false},
    };
    for (const auto& c : cases) {
        // Fresh folders for each row keep a file written for one row from being found in the next.
        TempDir home, etc;
        if (c.in_home)
            home.write(".tool.cfg", "a=1\n");
        if (c.in_system)
            etc.write("tool.cfg", "a=2\n");
        // The guards are declared after the folders and so are destroyed first: at the end of each
        // row both variables have their old values back before the folder objects go.
        EnvGuard h("HOME", home.path());
        EnvGuard e("QUILLAN_CONFIG_DIR", etc.path());
        CaptureStdout();
        const std::string path = get_config_path("tool.cfg");
        const std::string out = GetCapturedStdout();
        const std::string expected =
            c.expect_home ? home.path() + "/.tool.cfg" : c.expect_system ? etc.path() + "/tool.cfg" : "";
        EXPECT_EQ(path, expected) << c.label;
        // The warning is about the home file alone. It is printed even when the system file is
        // found and returned, as in the second row.
        EXPECT_EQ(out, c.expect_home ? "" : warning) << c.label;
        // The silent lookup finds the same file and says nothing.
        CaptureStdout();
        // GetCapturedStdout ended the first capture, so a second one is needed to show that this
        // lookup prints nothing.
        EXPECT_EQ(find_config_file("tool.cfg"), expected) << c.label;
        EXPECT_EQ(GetCapturedStdout(), "") << c.label;
    }
}

TEST(GetConfigPath, UnsetHomeSkipsTheHomeCandidate) {
    TempDir etc;
    etc.write("tool.cfg", "a=2\n");
    // An absent value makes the guard unset HOME, which differs from setting it to an empty
    // string: getenv then returns null, and the lookup must cope with that.
    EnvGuard h("HOME", std::nullopt);
    EnvGuard e("QUILLAN_CONFIG_DIR", etc.path());
    CaptureStdout();
    EXPECT_EQ(get_config_path("tool.cfg"), etc.path() + "/tool.cfg");
    EXPECT_EQ(GetCapturedStdout(), "Warning: configuration file tool.cfg was not found!\n");
    EXPECT_EQ(find_config_file("tool.cfg"), etc.path() + "/tool.cfg");
}

// One user's file for one machine comes before the user's and the system's
// files, and is looked for in the home folder only.
TEST(FindConfigFile, HostFileFirstAndOnlyInTheHomeFolder) {
    struct Case {
        const char* label;
        bool host_in_home, in_home, host_in_system, in_system;
        const char* host_name;
        const char* expected;  // "host", "home", "system" or ""
    };
    // The order is host file, home file, system file. In the third row tool_box.cfg lies in the
    // system folder and is passed over for tool.cfg beside it; in the last row it is the only
    // file, and nothing is found.
    const Case cases[] = {
        {"host file wins", true, true, false, true, "box", "host"},
        {"then the home file", false, true, true, true, "box", "home"},
        {"a host file in the system folder is not read", false, false, true, true, "box", "system"},
        {"no host name, no host file", true, false, false, true, "", "system"},
        {"nothing", false, false, true, false, "box", ""},
    };
    for (const Case& c : cases) {
        TempDir home, etc;
        if (c.host_in_home)
            home.write(".tool_box.cfg", "");
        if (c.in_home)
            home.write(".tool.cfg", "");
        if (c.host_in_system)
            etc.write("tool_box.cfg", "");
        if (c.in_system)
            etc.write("tool.cfg", "");
        EnvGuard h("HOME", home.path());
        EnvGuard e("QUILLAN_CONFIG_DIR", etc.path());
        // The name is passed without the leading dot, tool_box.cfg, while the file in the home
        // folder is .tool_box.cfg: the lookup adds the dot. An empty host name gives an empty
        // argument, so the host file present in the fourth row is not found.
        const std::string host_file = *c.host_name ? std::string("tool_") + c.host_name + ".cfg" : "";
        const std::string expected = std::string(c.expected) == "host"     ? home.file(".tool_box.cfg")
                                     : std::string(c.expected) == "home"   ? home.file(".tool.cfg")
                                     : std::string(c.expected) == "system" ? etc.file("tool.cfg")
                                                                           : "";
        EXPECT_EQ(find_config_file("tool.cfg", host_file), expected) << c.label;
    }
    // An unset HOME skips the host file with the home file.
    TempDir etc;
    etc.write("tool.cfg", "");
    EnvGuard h("HOME", std::nullopt);
    EnvGuard e("QUILLAN_CONFIG_DIR", etc.path());
    EXPECT_EQ(find_config_file("tool.cfg", "tool_box.cfg"), etc.file("tool.cfg"));
}

// Each guard has a block of its own, so the first value is taken back before the second case
// unsets the variable.
TEST(GetSystemConfigDir, EnvironmentReplacesTheDefault) {
    {
        EnvGuard e("QUILLAN_CONFIG_DIR", std::string("/some/where"));
        EXPECT_EQ(get_system_config_dir(), "/some/where");
    }
    {
        EnvGuard e("QUILLAN_CONFIG_DIR", std::nullopt);
        EXPECT_EQ(get_system_config_dir(), "/etc/quillan");
    }
}

// ---------------------------------------------------------------------------
// File tests and whole-file readers
// ---------------------------------------------------------------------------

TEST(FileTests, ExistsAndSize) {
    TempDir dir;
    const std::string f = dir.write("f.txt", "12345");
    EXPECT_TRUE(file_exists(f));
    // A directory counts as existing too, so this test alone does not show that a path can be read
    // as a file.
    EXPECT_TRUE(file_exists(dir.path()));
    EXPECT_FALSE(file_exists(dir.file("none")));
    EXPECT_EQ(get_file_size(f), 5);
    // A missing file gives -1 and not 0, which keeps it apart from an empty one.
    EXPECT_EQ(get_file_size(dir.file("none")), -1);
}

TEST(ReadFileContents, BytesUnchangedAndMissingFileIsEmpty) {
    TempDir dir;
    // The explicit length of 6 carries the null byte and the c after it into the string; without
    // it the literal would end after b. The carriage return and the null must both come back
    // unchanged.
    const std::string bytes = std::string("a\r\nb\0c", 6) + "\n";
    const std::string f = dir.write("f.bin", bytes);
    EXPECT_EQ(read_file_contents(f), bytes);
    EXPECT_EQ(read_file_contents(dir.file("none")), "");
    // A directory gives the same empty result as a missing file, so a caller who needs the reason
    // has to ask for it separately, as with file_read_problem.
    EXPECT_EQ(read_file_contents(dir.path()), "");
}

TEST(ReadUfileContents, EveryLineEndsInNewlineAndCrlfReadsAsLf) {
    TempDir dir;
    // Two changes show in one input: the carriage return before the newline goes, and the last
    // line, which had no newline, gets one. An empty file gains no newline.
    EXPECT_EQ(read_ufile_contents(dir.write("a.txt", "x\r\ny").c_str()).raw(), "x\ny\n");
    EXPECT_EQ(read_ufile_contents(dir.write("b.txt", "").c_str()).raw(), "");
    EXPECT_EQ(read_ufile_contents(dir.file("none").c_str()).raw(), "");
}

TEST(ReadGzFileContents, RoundTrip) {
    TempDir dir;
    std::string text;
    // The text comes to 218,890 bytes, so reading has to go on past a small buffer, and the number
    // in each line makes a lost or repeated piece show up in the comparison.
    for (int i = 0; i < 5000; ++i)
        text += "Gallia est omnis divisa in partes tres " + std::to_string(i) + "\n";
    const std::string f = dir.write("text.gz", gzip(text));
    EXPECT_EQ(read_gz_file_contents(f), text);
    // Compressed empty text and unreadable input both read as empty, so the result cannot tell
    // them apart.
    EXPECT_EQ(read_gz_file_contents(dir.write("empty.gz", gzip(""))), "");
}

TEST(ReadGzFileContents, BadInputGivesEmptyText) {
    TempDir dir;
    // The last 8 bytes of a gzip member are its checksum and its length. Overwriting them leaves
    // the compressed data whole, so the damage shows only after all the text is unpacked, and that
    // text must still be dropped. The cut file likewise must not yield its first part.
    const std::string good = gzip(std::string(10000, 'x') + "end");
    struct Case {
        const char* label;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"missing file", dir.file("none.gz")},
        {"not gzip", dir.write("plain.gz", "just some text, not compressed\n")},
        {"cut short", dir.write("cut.gz", good.substr(0, good.size() / 2))},
        {"damaged checksum", dir.write("crc.gz", good.substr(0, good.size() - 8) + std::string(8, '\x55'))},
        {"a directory", dir.path()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_gz_file_contents(c.path), "") << c.label;
}

TEST(ReadFileContentsVector, TrimmedNonEmptyLinesAppended) {
    TempDir dir;
    // Trimming takes off the carriage return and the outer blanks but leaves the space inside
    // "gamma delta". The empty line and the line with only a tab are dropped, and the last line
    // counts although it has no newline.
    const std::string f = dir.write("list.txt", "  alpha \r\n\n\t\nbeta\n  gamma delta  ");
    // The entry already in the vector must survive, since this form appends. The form below
    // returns a new vector, reached through a pointer that can be followed even for a missing
    // file.
    std::vector<std::string> lines = {"existing"};
    read_file_contents_vector_arg(f, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"existing", "alpha", "beta", "gamma delta"}));
    EXPECT_EQ(*read_file_contents_vector(f), (std::vector<std::string>{"alpha", "beta", "gamma delta"}));
    EXPECT_TRUE(read_file_contents_vector(dir.file("none"))->empty());
}

// ---------------------------------------------------------------------------
// Key and value readers
// ---------------------------------------------------------------------------

TEST(ReadFileMap, Formats) {
    TempDir dir;
    // The line is trimmed first and then split at the first separator, so "  y=z=w  " gives y and
    // z=w. Blanks next to the separator stay, as in "a " and " b". For a repeated key the first
    // value is kept: x stays 1.
    const std::string f = dir.write("map.txt", "a = b\r\nno separator\n\nk=\nx=1\nx=2\n  y=z=w  \n");
    std::map<std::string, std::string> m = {{"pre", "set"}};
    read_file_map(f, m, "=");
    const std::map<std::string, std::string> expected = {
        {"pre", "set"}, {"a ", " b"}, {"k", ""}, {"x", "1"}, {"y", "z=w"}};
    EXPECT_EQ(m, expected);
}

TEST(ReadFileIntMaps, NumbersSaturateAndLongKeepsLargeValues) {
    TempDir dir;
    // 8589934592 is 2 to the power 33, whose low 32 bits are all zero, so plain narrowing would
    // store 0 where INT_MAX is expected. Text that is no number does give 0, as for b.
    const std::string f = dir.write("counts.txt", "a\t12\nb\tx\nc\t99999999999\nd\t-99999999999\ne\t8589934592\n");
    std::map<std::string, int> ints;
    read_file_int_map(f, ints, "\t");
    EXPECT_EQ(ints, (std::map<std::string, int>{
                        {"a", 12}, {"b", 0}, {"c", INT_MAX}, {"d", INT_MIN}, {"e", INT_MAX}}));
    std::map<std::string, unsigned long long> longs;
    read_file_long_map(f, longs, "\t");
    // The same file read into the wider type keeps the values that were cut to INT_MAX above.
    EXPECT_EQ(longs.at("e"), 8589934592ULL);
    EXPECT_EQ(longs.at("c"), 99999999999ULL);
}

TEST(ReadFileMultimap, CommaSeparatedValues) {
    TempDir dir;
    // Empty pieces between commas are dropped, so "a,,b," adds two entries and "j=" adds none. The
    // second k line adds to the first instead of replacing it.
    const std::string f = dir.write("mm.txt", "k=a,,b,\nnothing\nk=c\nj=\n");
    std::multimap<std::string, std::string> m;
    read_file_multimap(f, m);
    // Comparing multimaps also compares the order of equal keys, which is the order of insertion,
    // so a, b and c must arrive in file order.
    const std::multimap<std::string, std::string> expected = {{"k", "a"}, {"k", "b"}, {"k", "c"}};
    EXPECT_EQ(m, expected);
}

TEST(ReadStringIntHashtable, SplitsAtTheLastEquals) {
    TempDir dir;
    // Here the last equals sign divides the line, unlike read_file_map: "a=b=3" gives the key a=b
    // and the number 3. The first value again wins for w, and a number too large for an int
    // becomes INT_MAX.
    const std::string f = dir.write("attr.txt", "a=b=3\r\nnone\nw=4\nw=5\nbig=123456789012\n");
    std::map<std::string, int> m;
    read_string_int_hashtable(f, m);
    EXPECT_EQ(m, (std::map<std::string, int>{{"a=b", 3}, {"w", 4}, {"big", INT_MAX}}));
}

TEST(ReadFromFile, CommentsLimitAndKeys) {
    TempDir dir;
    // The split is at the last colon, so c:d:e gives c:d and e, and the blank after "model:" stays
    // in the value.
    const std::string f = dir.write("files.txt", "# comment\nmodel: /m/a.xml\nnocolon\nc:d:e\nmodel:second\nlast:x\n");
    {
        std::map<std::string, std::string> m;
        std::vector<std::string> keys;
        // A limit of 0 reads the whole file. The map keeps the first value of a repeated key, but
        // the key list records each accepted line in file order, so model is in it twice.
        read_from_file(f, m, "#", 0, keys);
        EXPECT_EQ(m, (std::map<std::string, std::string>{{"model", " /m/a.xml"}, {"c:d", "e"}, {"last", "x"}}));
        EXPECT_EQ(keys, (std::vector<std::string>{"model", "c:d", "model", "last"}));
    }
    {
        // The limit counts every line read, comment and skipped lines included.
        std::map<std::string, std::string> m;
        std::vector<std::string> keys;
        // The four lines are the comment, model, nocolon and c:d:e. Two of them yield nothing,
        // which leaves two keys.
        read_from_file(f, m, "#", 4, keys);
        EXPECT_EQ(keys, (std::vector<std::string>{"model", "c:d"}));
    }
    {
        // Every line begins with the empty prefix.
        std::map<std::string, std::string> m;
        std::vector<std::string> keys;
        read_from_file(f, m, "", 0, keys);
        EXPECT_TRUE(m.empty());
        EXPECT_TRUE(keys.empty());
    }
}

TEST(ParseCategoryMatchingFile, FilesAndCategories) {
    TempDir dir;
    // The repeated c1 on the first line tests that a pair is stored once, although a multimap
    // would take it twice. The second line ends in a carriage return that must not become part of
    // c3.
    const std::string f = dir.write("cats.txt", "f1\tc1;c2;c1\nf2\tc3\r\n\n");
    std::multimap<std::string, std::string> cat_to_files, file_to_cats;
    std::set<std::string> categories, files;
    parse_category_matching_file(f, cat_to_files, file_to_cats, categories, files);
    EXPECT_EQ(files, (std::set<std::string>{"f1", "f2"}));
    EXPECT_EQ(categories, (std::set<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(file_to_cats, (std::multimap<std::string, std::string>{{"f1", "c1"}, {"f1", "c2"}, {"f2", "c3"}}));
    EXPECT_EQ(cat_to_files, (std::multimap<std::string, std::string>{{"c1", "f1"}, {"c2", "f1"}, {"c3", "f2"}}));
}

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------

TEST(AppendPath, Table) {
    // Both parts are trimmed before they are joined. An absolute file name replaces the folder
    // altogether, and a slash is added only where the folder lacks one. An empty folder adds no
    // slash, so a relative name stays relative.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"/data", "lex.txt", "/data/lex.txt"},
        {"/data/", "lex.txt", "/data/lex.txt"},
        {"", " lex.txt ", "lex.txt"},
        {"/data", " /abs/lex.txt", "/abs/lex.txt"},
        {" /data \n", "sub/lex.txt\t", "/data/sub/lex.txt"},
        {"/data", "", "/data/"},
        {"", "", ""},
    };
    for (const auto& [dir, file, expected] : cases)
        EXPECT_EQ(append_path(dir, file), expected) << "'" << dir << "' + '" << file << "'";
}

TEST(SplitFilename, Table) {
    // The whole string is split at its last dot with no regard to slashes, so the first row is cut
    // inside the folder name. For paths, split_path_extension below keeps to the last component.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"corpus.old/file", "corpus", "old/file"},
        {"file", "file", ""},
        {"a.b.xml", "a.b", "xml"},
        {".hidden", "", "hidden"},
        {"trailing.", "trailing", ""},
        {"", "", ""},
    };
    for (const auto& [name, first, second] : cases) {
        EXPECT_EQ(split_filename(name), std::make_pair(first, second)) << name;
        EXPECT_EQ(strip_suffix(name), first) << name;
    }
}

TEST(SplitPathExtension, ADotInAFolderNameIsNoExtension) {
    // Only a dot after the last slash counts, so run.1 stays whole while la.crf is split. A name
    // that begins with its only dot is all extension: "dir/.hidden" leaves "dir/" as the first
    // part.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"corpus.old/file", "corpus.old/file", ""},
        {"/tmp/run.1/la.crf", "/tmp/run.1/la", "crf"},
        {"models/la", "models/la", ""},
        {"a.b.xml", "a.b", "xml"},
        {"dir/.hidden", "dir/", "hidden"},
        {"trailing.", "trailing", ""},
        {"", "", ""},
    };
    for (const auto& [path, first, second] : cases)
        EXPECT_EQ(split_path_extension(path), std::make_pair(first, second)) << path;
}

TEST(GetFilenameFromPath, Table) {
    // A path that ends in a slash has no name after it and comes back unchanged, not as an empty
    // string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/b/", "/a/b/"}, {"b.txt", "b.txt"}, {"/a/b.txt", "b.txt"}, {"a/b", "b"}, {"/", "/"}, {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(get_filename_from_path(path), expected) << path;
}

// ---------------------------------------------------------------------------
// Directory walk
// ---------------------------------------------------------------------------

TEST(RetrieveFilenames, WalksSubdirectoriesAndKeepsMatchingNames) {
    TempDir dir;
    dir.write("a.xml", "");
    dir.write("b.txt", "");
    dir.write("sub/c.xml", "");
    // The extension is what follows the last dot, so d.xml.bak is left out although xml occurs in
    // its name.
    dir.write("sub/deeper/d.xml.bak", "");
    dir.write("sub/deeper/e.xml", "");
    std::set<std::string> out;
    retrieve_filenames({dir.path()}, out, {"xml"}, -1, "");
    EXPECT_EQ(out, (std::set<std::string>{dir.file("a.xml"), dir.file("sub/c.xml"), dir.file("sub/deeper/e.xml")}));
}

TEST(RetrieveFilenames, LengthAndEndingCriteriaAndPlainInputs) {
    TempDir dir;
    dir.write("abcd", "");
    dir.write("x_gold.txt", "");
    dir.write("other.txt", "");
    // One criterion is enough: abcd is kept for its length of 4, x_gold.txt for its ending, and
    // other.txt meets neither. The criteria apply to names found in a folder; an input that is no
    // folder is added as given, even when it does not exist.
    std::set<std::string> out = {"kept"};
    retrieve_filenames({dir.path(), "/no/such/file.xml"}, out, {}, 4, "_gold.txt");
    EXPECT_EQ(out, (std::set<std::string>{"kept", dir.file("abcd"), dir.file("x_gold.txt"), "/no/such/file.xml"}));
}

TEST(RetrieveFilenames, KeptDirectoryIsNotWalked) {
    TempDir dir;
    // The folder's own name matches, so it is stored like a file and inner.xml, which would match
    // too, is not reached.
    dir.write("data.xml/inner.xml", "");
    std::set<std::string> out;
    retrieve_filenames({dir.path()}, out, {"xml"}, -1, "");
    EXPECT_EQ(out, (std::set<std::string>{dir.file("data.xml")}));
}

TEST(RetrieveFilenames, SymbolicLinkCycleEnds) {
    TempDir dir;
    dir.write("top.xml", "");
    dir.write("sub/c.xml", "");
    // The link sub/up leads back to the top and self to its own folder, so a walk that followed
    // them without noting where it had been would go round through sub/up/sub/up. Each file is
    // expected once, under its direct path.
    ASSERT_EQ(symlink("..", dir.file("sub/up").c_str()), 0);
    ASSERT_EQ(symlink(".", dir.file("self").c_str()), 0);
    std::set<std::string> out;
    retrieve_filenames({dir.path()}, out, {"xml"}, -1, "");
    EXPECT_EQ(out, (std::set<std::string>{dir.file("top.xml"), dir.file("sub/c.xml")}));
}

// The walk runs in a child that is not root (root reads any directory), in
// the test folder, so its paths are relative to it.
TEST(RetrieveFilenames, UnreadableDirectoryIsReportedAndEndsTheWalk) {
    TempDir dir;
    dir.write("first/a.xml", "");
    dir.write("locked/b.xml", "");
    dir.write("last/c.xml", "");
    // The child runs without root's rights, so the top folder must be readable and searchable for
    // other users. Mode 0 on locked then refuses it the listing.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0), 0);
    // What the walk prints, then the files it found, one "found" line each.
    auto walk = [&dir](const std::vector<std::string>& inputs) {
        // The output is captured from the child, where the set of names is lost when it ends.
        // Printing the names is how they get back to the test.
        return quillan::test::run_unprivileged(
            [&inputs] {
                std::set<std::string> out;
                retrieve_filenames(inputs, out, {"xml"}, -1, "");
                for (const std::string& file : out)
                    std::cout << "found " << file << "\n";
                return 0;
            },
            dir.path());
    };

    const quillan::test::ProgramResult top = walk({"first", "locked", "last"});
    ASSERT_EQ(top.status, 0) << top.err;
    // Error 13 is EACCES. Inputs are taken in the given order, so first/a.xml is already stored
    // when locked fails, and last is not reached.
    EXPECT_EQ(top.out, "Error(13) opening locked\nfound first/a.xml\n");

    // Below the top level, an unreadable directory ends only its own walk.
    const quillan::test::ProgramResult inner = walk({"."});
    ASSERT_EQ(inner.status, 0) << inner.err;
    EXPECT_EQ(inner.out, "Error(13) opening ./locked\nfound ./first/a.xml\nfound ./last/c.xml\n");
    // With mode 0 an owner who is not root could neither list nor remove what is inside, so access
    // is given back at the end.
    chmod(dir.file("locked").c_str(), 0700);
}

TEST(ReadDirectoryEntries, NamesInByteOrderWithoutDotEntries) {
    TempDir dir;
    dir.write("b.xml", "");
    dir.write("A.xml", "");
    dir.write("sub/c.xml", "");
    std::vector<std::string> names{"kept"};
    ASSERT_TRUE(read_directory_entries(dir.path(), names));
    // Byte order puts capital A before small b, whatever the locale. Only direct entries are
    // listed: sub is there, its c.xml is not, and the vector's earlier content stays in front.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "A.xml", "b.xml", "sub"}));
    EXPECT_FALSE(read_directory_entries(dir.file("missing"), names));
    // A failed listing leaves the vector as it was, with its four names.
    EXPECT_EQ(names.size(), 4u);
}

TEST(FileReadProblem, NamesWhyAFileCannotBeRead) {
    TempDir dir;
    const std::string file = dir.write("a.txt", "x");
    EXPECT_EQ(file_read_problem(file), "");
    EXPECT_EQ(file_read_problem(dir.file("missing")), "does not exist");
    EXPECT_EQ(file_read_problem(dir.path()), "is a directory");
    std::ostringstream messages;
    EXPECT_TRUE(check_readable(file, messages));
    EXPECT_FALSE(check_readable(dir.file("missing"), messages));
    // Only the failed check writes a line; the readable file adds nothing to the stream.
    EXPECT_EQ(messages.str(), dir.file("missing") + ": does not exist\n");
    EXPECT_TRUE(is_directory(dir.path()));
    EXPECT_FALSE(is_directory(file));
}

TEST(OutputPathGuard, RefusesInputsUnderAnyNameAndSecondWriters) {
    TempDir dir;
    const std::string input = dir.write("in/a.txt", "corpus");
    std::filesystem::create_symlink(dir.file("in"), dir.file("link"));
    OutputPathGuard guard;
    guard.add_input(input);
    guard.add_input(dir.file("in/missing.txt"));  // not there: nothing to protect
    EXPECT_NE(guard.claim(input), "");
    // Reached through the linked folder, the path has another spelling but is the same file, so
    // comparing strings would miss it. The reason names the input as it was first given to
    // add_input.
    EXPECT_NE(guard.claim(dir.file("link/a.txt")).find("is the input " + input), std::string::npos);
    EXPECT_EQ(guard.claim(dir.file("in/missing.txt")), "");
    EXPECT_EQ(guard.claim(dir.file("out/a.txt"), "a.xml"), "");
    // The test writes nothing at this path between the two claims, so the guard has to remember
    // the first one, with its source a.xml, to refuse the second and name both sources.
    EXPECT_EQ(guard.claim(dir.file("out/a.txt"), "a.tei"),
              "output " + dir.file("out/a.txt") + " was already written from a.xml; not overwritten, so a.tei is left out");
    EXPECT_EQ(guard.claim(input, "b.xml"),
              "output " + input + " is the input " + input + "; not overwritten, so b.xml is left out");
    EXPECT_TRUE(same_file(input, dir.file("link/a.txt")));
    EXPECT_FALSE(same_file(input, dir.file("out/a.txt")));

    // The reporting form: the same verdicts, the reason as one line.
    std::ostringstream messages;
    EXPECT_TRUE(guard.claim_or_report(dir.file("out/b.txt"), messages));
    EXPECT_EQ(messages.str(), "");
    // Without a source name the reason stops at "not overwritten"; the part about what is left out
    // appears only when a source is given.
    EXPECT_FALSE(guard.claim_or_report(input, messages));
    EXPECT_FALSE(guard.claim_or_report(dir.file("out/b.txt"), messages, "b.xml"));
    const std::string reported = messages.str();
    EXPECT_NE(reported.find("is the input " + input + "; not overwritten\n"), std::string::npos) << reported;
    EXPECT_NE(reported.find("already written"), std::string::npos) << reported;
    // Two line ends in all: one for each refusal and none for the accepted claim.
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 2) << reported;
}

// The output pair and its throwing form: what was written arrives, and a file
// that cannot be opened or whose bytes were lost (a full disk) is an error
// naming it, never a quiet success.
TEST(WriteOutputFileOrThrow, WritesOrNamesTheFileThatFailed) {
    TempDir dir;
    const auto write_word = [](std::ostream& out) { out << "word\n"; };
    write_output_file_or_throw(dir.file("list.txt"), write_word);
    EXPECT_EQ(test::read_file(dir.file("list.txt")), "word\n");

    // The two rows fail at different points. The missing folder prevents opening, while /dev/full
    // opens normally and then refuses the bytes with a no-space error, which a check made only at
    // opening would miss.
    const struct {
        std::string file;
        std::string message;
    } failures[] = {{dir.file("missing/list.txt"), dir.file("missing/list.txt") + ": cannot be written: "},
                    {"/dev/full", "/dev/full: writing failed"}};
    for (const auto& failure : failures) {
        try {
            write_output_file_or_throw(failure.file, [](std::ostream& out) { out << std::string(1 << 16, 'x'); });
            ADD_FAILURE() << failure.file << ": no error";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix and leaves the system's own wording after it unchecked.
            EXPECT_EQ(std::string(e.what()).rfind(failure.message, 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

TEST(ListFilesBelow, EveryFileInWalkOrderWithoutFollowingLinks) {
    TempDir dir;
    dir.write("tree/b.txt", "");
    dir.write("tree/a/c.tei", "");
    dir.write("tree/skip/d.tei", "");
    dir.write("tree/x/skip", "");
    dir.write("elsewhere/e.tei", "");
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("tree/link").c_str()), 0);
    struct Case {
        std::string path;
        std::set<std::string> skip;
        bool complete;
        std::vector<std::string> files;
        std::string message;
    };
    // The skip set covers folders and files alike: with "skip" in it, both tree/skip and the file
    // tree/x/skip go. It does not apply to the starting path, so tree/b.txt is listed although its
    // name is in the set.
    const std::vector<Case> cases = {
        // A link counts as a file; a skipped name leaves out what is below it.
        {dir.file("tree"), {"skip"}, true,
         {dir.file("tree/a/c.tei"), dir.file("tree/b.txt"), dir.file("tree/link")}, ""},
        {dir.file("tree"), {}, true,
         {dir.file("tree/a/c.tei"), dir.file("tree/b.txt"), dir.file("tree/link"), dir.file("tree/skip/d.tei"),
          dir.file("tree/x/skip")},
         ""},
        {dir.file("tree/b.txt"), {"b.txt"}, true, {dir.file("tree/b.txt")}, ""},
        {dir.file("none"), {}, false, {}, "cannot access " + dir.file("none") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> files;
        std::ostringstream messages;
        EXPECT_EQ(list_files_below(c.path, files, messages, c.skip), c.complete);
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(messages.str(), c.message);
    }
}

TEST(WalkDirectoryTree, VisitorDecidesWhereToDescendInByteOrder) {
    TempDir dir;
    dir.write("b.txt", "");
    dir.write("a/c.txt", "");
    dir.write("skipped/d.txt", "");
    std::vector<std::string> seen;
    // The visitor sees a folder before its contents, which is why a comes before a/c.txt. The
    // starting folder itself is not passed to it, and skipped is seen but d.txt below it is not.
    auto visit = [&](const std::string& path, const std::string& name) {
        seen.push_back(path);
        EXPECT_EQ(path.substr(path.size() - name.size() - 1), "/" + name);
        // A plain file handed back for descent cannot be opened as a directory:
        // reported, counted, and the walk goes on.
        return name == "skipped" ? WalkStep::pass : WalkStep::descend;
    };
    std::size_t unopened = 0;
    CaptureStdout();
    const bool opened = walk_directory_tree(dir.path(), visit, &unopened);
    const std::string printed = GetCapturedStdout();
    // The return value speaks for the starting folder only; failures further down are counted in
    // unopened and leave it true.
    EXPECT_TRUE(opened);
    EXPECT_EQ(unopened, 2u);
    EXPECT_EQ(seen, (std::vector<std::string>{dir.file("a"), dir.file("a/c.txt"), dir.file("b.txt"),
                                              dir.file("skipped")}));
    // Error 20 is ENOTDIR, printed once for each of the two plain files the visitor asked to
    // descend into.
    EXPECT_EQ(printed, "Error(20) opening " + dir.file("a/c.txt") + "\nError(20) opening " + dir.file("b.txt") + "\n");

    int visits = 0;
    auto count = [&visits](const std::string&, const std::string&) {
        ++visits;
        return WalkStep::pass;
    };
    CaptureStdout();
    // The counter is left out here, so the return value and the printed line, with error 2 for a
    // missing path, are what tell of the failure. The visitor is not called at all.
    const bool missing_opened = walk_directory_tree(dir.file("missing"), count);
    EXPECT_EQ(GetCapturedStdout(), "Error(2) opening " + dir.file("missing") + "\n");
    EXPECT_FALSE(missing_opened);
    EXPECT_EQ(visits, 0);
}
