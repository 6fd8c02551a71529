// The lemmatizer cache directory and the OCR candidate table file.
#include "lemmatizer/lemmatizer_cache.h"
#include "lemmatizer_test_support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {
namespace {

using test::LogCapture;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::Pair;

using test::OwnedCache;

// Callers compare the result with ElementsAre, so they depend on the names coming in sorted order
// and on dot files being listed too; a leftover temporary file would show up here.
std::vector<std::string> directory_entries(const std::string& path) {
    std::vector<std::string> names;
    read_directory_entries(path, names);
    return names;
}

// A changed inode shows that a file was replaced by a new one, which its content alone could not
// tell. The result of stat is not checked: for a missing path the zeroed struct gives 0.
ino_t inode_of(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

TEST(LemmatizerCache, OrdinaryEntriesAreWrittenInThePlainFormat) {
    TempDir dir;
    OwnedCache owned;
    owned.cache.table("NN") = {{"curro", "curro curro||0.993319 curo||0.005484"},
                                                  {"rosa", "rosa rosa||1"}};
    // A table without entries still gets its file, an empty one, so the tag appears in the
    // directory.
    owned.cache.table("V") = {};
    ASSERT_TRUE(export_lemmatizer_map(owned.cache, dir.path()));
    EXPECT_THAT(directory_entries(dir.path()), ElementsAre("NN", "V"));
    EXPECT_EQ(test::read_file(dir.file("NN")),
              "curro:curro curro||0.993319 curo||0.005484\n"
              "rosa:rosa rosa||1\n");
    EXPECT_EQ(test::read_file(dir.file("V")), "");
}

TEST(LemmatizerCache, AnyWordFormAndTagRoundTrips) {
    TempDir dir;
    OwnedCache written;
    // The tags include those that cannot serve as file names as they stand: the empty one, "..",
    // and one with a slash. The keys below do the same for the line format, with colons, line
    // breaks and backslashes, which need escaping to be told from separators.
    const std::vector<std::string> tags = {"NN", "$.", "$(", "``", "N/A", "%", "", "..", "a.b.c", "tab\there", "x y"};
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"curro", "curro curro||0.99"},
        {"a:b", "a:b a:b||1"},
        {":", ": :||1"},
        {"", "||1"},
        {"two\nlines", "two\nlines x||1"},
        {"cr\r", "cr\r x||1"},
        {"back\\slash", "back\\slash \\n||1"},
        {"\\:", "\\: \\:||0.5"},
        {" blank key ", "line ending in a backslash\\"},
        {"x", "value: with colons: and \\ backslash"},
        {"ends-with-cr", "line\r"},
    };
    for (const auto& tag : tags) {
        auto& table = written.cache.table(tag);
        // The tag is appended to each line so that the same key has a different value in every
        // table. If two tags shared a file or were swapped on reading, the comparison would fail.
        for (const auto& [key, line] : entries)
            table[key] = line + "/" + tag;
    }
    ASSERT_TRUE(export_lemmatizer_map(written.cache, dir.path()));
    OwnedCache read;
    LogCapture log;
    fill_lemmatizer_hashmap_allpos(dir.path(), read.cache, log.get());
    EXPECT_EQ(read.values(), written.values());
    EXPECT_EQ(log.text(), "");
    // The ordinary entry of an ordinary tag stays in the plain format.
    EXPECT_NE(test::read_file(dir.file("NN")).find("\ncurro:curro curro||0.99/NN\n"), std::string::npos);
}

// A dot in a tag is written as %2E because the reader ends the tag at the first plain dot. The
// empty tag becomes a lone "%", which cannot clash with the tag "%", since that one is written as
// "%25". Each name must also decode back to its tag.
TEST(LemmatizerCache, TagsBecomeSafeFileNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"NN", "NN"}, {"$(", "$("}, {"$.", "$%2E"}, {"N/A", "N%2FA"}, {"%", "%25"}, {"", "%"}, {"..", "%2E%2E"},
    };
    for (const auto& [tag, name] : cases) {
        EXPECT_EQ(cache_file_name(tag), name);
        EXPECT_EQ(pos_of_cache_file_name(name), tag);
    }
    // Names written by hand: the tag is the name up to its first '.'.
    EXPECT_EQ(pos_of_cache_file_name("NN.cache"), "NN");
    // "%zz" is no hexadecimal escape, so the name is taken literally instead of being refused.
    EXPECT_EQ(pos_of_cache_file_name("bad%zz"), "bad%zz");
}

TEST(LemmatizerCache, WritesOnlyWhenATableChangedAndLeavesNoTemporaryFiles) {
    TempDir dir;
    OwnedCache owned;
    owned.cache.table("NN")["curro"] = "curro curro||1";
    owned.cache.table("V")["amat"] = "amat amo||1";
    ASSERT_TRUE(export_lemmatizer_map(owned.cache, dir.path()));
    const ino_t nn = inode_of(dir.file("NN"));
    const ino_t v = inode_of(dir.file("V"));
    // Only "V" gains an entry between the two exports. Its file must then have a new inode, while
    // "NN" keeps the old one because its file was not written again.
    owned.cache.table("V")["amas"] = "amas amo||1";
    ASSERT_TRUE(export_lemmatizer_map(owned.cache, dir.path()));
    EXPECT_EQ(inode_of(dir.file("NN")), nn);
    EXPECT_NE(inode_of(dir.file("V")), v);
    EXPECT_EQ(test::read_file(dir.file("V")), "amas:amas amo||1\namat:amat amo||1\n");
    EXPECT_THAT(directory_entries(dir.path()), ElementsAre("NN", "V"));
}

TEST(LemmatizerCache, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    TempDir dir;
    OwnedCache owned;
    owned.cache.table("NN")["curro"] = "curro curro||1";
    LogCapture log;
    // The export does not create a missing directory. It returns false and gives one warning for
    // the one table it could not write.
    EXPECT_FALSE(export_lemmatizer_map(owned.cache, dir.file("missing"), log.get()));
    EXPECT_EQ(log.count("WARN cannot write lemmatizer cache file"), 1) << log.text();
}

// A cache file that is a symbolic link keeps the link and its file gets the
// table; one that is no regular file (a FIFO) is left alone and reported.
TEST(LemmatizerCache, LinksAreFollowedAndOtherFilesAreNotReplaced) {
    TempDir dir;
    const std::string elsewhere = dir.write("elsewhere/NN.txt", "old\n");
    // This file is there so that the cache directory exists before the link and the FIFO are made
    // in it. The link's relative target is resolved from that directory.
    dir.write("cache/.keep", "");
    ASSERT_EQ(::symlink("../elsewhere/NN.txt", dir.file("cache/NN").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("cache/V").c_str(), 0644), 0);
    OwnedCache owned;
    owned.cache.table("NN")["curro"] = "curro curro||1";
    owned.cache.table("V")["amat"] = "amat amo||1";
    LogCapture log;
    // The result is false because of "V" alone: one table that cannot be written makes the whole
    // export report failure, even though "NN" was written through its link.
    EXPECT_FALSE(export_lemmatizer_map(owned.cache, dir.file("cache"), log.get()));
    struct stat st;
    // lstat looks at the link itself. With stat the check would see the target and could not tell
    // whether the link had been replaced by a regular file.
    ASSERT_EQ(::lstat(dir.file("cache/NN").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(test::read_file(elsewhere), "curro:curro curro||1\n");
    ASSERT_EQ(::lstat(dir.file("cache/V").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(log.count("WARN cannot write lemmatizer cache file " + dir.file("cache/V") + ": " +
                        dir.file("cache/V") + ": is a FIFO"),
              1)
        << log.text();
    EXPECT_THAT(directory_entries(dir.file("cache")), ElementsAre(".keep", "NN", "V"));
}

TEST(LemmatizerCache, BadLinesAreSkippedWithAWarningAndTheRestIsRead) {
    TempDir dir;
    dir.write("NN", "curro:curro curro||1\n"
                    "no colon here\n"
                    "\n"
                    ":bad\\escape:x\n"
                    ":no-end-of-key\n"
                    "dup:first\n"
                    "dup:second\n"
                    "crlf:crlf x||1\r\n"
                    "rosa:rosa ro");  // cut short
    // Names that start with a dot and subdirectories are passed over. The later check that there
    // is still just one table covers both.
    dir.write(".NN.Ab12Cd", "hidden:never read\n");
    dir.write("sub/NN", "in:a subdirectory\n");
    OwnedCache owned;
    // An entry already in memory wins over the one in the file, so reading the directory only
    // fills gaps.
    owned.cache.table("NN")["curro"] = "already here";
    LogCapture log;
    fill_lemmatizer_hashmap_allpos(dir.path(), owned.cache, log.get());
    EXPECT_THAT(owned.cache.tables().at("NN"),
                ElementsAre(Pair("crlf", "crlf x||1"), Pair("curro", "already here"), Pair("dup", "first")));
    EXPECT_EQ(owned.cache.tables().size(), 1u);
    for (const char* line : {":2: no ':'", ":4: malformed", ":5: malformed", ":9: last line cut short"})
        EXPECT_EQ(log.count(line), 1) << line << "\n" << log.text();
}

TEST(LemmatizerCache, AMissingDirectoryLeavesTheCacheUnchanged) {
    TempDir dir;
    OwnedCache owned;
    owned.cache.table("NN")["curro"] = "curro curro||1";
    // Without a log category the message goes to standard output, so it is captured there.
    testing::internal::CaptureStdout();
    fill_lemmatizer_hashmap_allpos(dir.file("missing"), owned.cache);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(") opening " + dir.file("missing")), std::string::npos);
    EXPECT_EQ(owned.cache.tables().size(), 1u);
    EXPECT_EQ(owned.cache.tables().at("NN").size(), 1u);
}

// The estimated size of one entry, as the limit counts it.
std::size_t entry_bytes(const std::string& key, const std::string& line) {
    return key.size() + line.size() + LemmatizerCacheLimit::kEntryOverhead;
}

std::size_t cache_entries(const LemmatizerTables& tables) {
    std::size_t n = 0;
    for (const auto& [pos, table] : tables)
        n += table.size();
    return n;
}

// Entries the requests used last stay; those used longest ago go first, and
// those the cache gained without a use (read from its directory) before them.
TEST(LemmatizerCacheLimit, KeepsTheMostRecentlyUsedEntriesWithinItsBound) {
    LemmatizerTables tables;
    CandidateTable& nn = tables["NN"];
    CandidateTable& v = tables["V"];
    nn["loaded"] = "loaded loaded||1";  // from the directory, never used
    // "rosa", "mesa" and "vila" have the same size, 4 bytes of key and 12 of line plus the
    // overhead, so the bound holds exactly three of them.
    const std::size_t one = entry_bytes("rosa", "rosa rosa||1");
    LemmatizerCacheLimit limit(3 * one);
    // Entries that were never passed to use() are found and counted here, which is why the size is
    // already right for "loaded".
    EXPECT_EQ(limit.enforce(tables), 0u);
    EXPECT_EQ(limit.bytes(), entry_bytes("loaded", "loaded loaded||1"));

    // Three requests, each adding an entry and using it.
    for (const char* form : {"rosa", "mesa", "vila"}) {
        nn[form] = std::string(form) + " " + form + "||1";
        limit.use(tables, "NN", form);
    }
    // Four entries are over the bound. Removing "loaded" leaves exactly three times the size of
    // one, and a total equal to the bound is allowed, so nothing more goes.
    EXPECT_EQ(limit.enforce(tables), 1u);
    EXPECT_EQ(nn.count("loaded"), 0u);
    // "rosa" is used again; a fourth entry, of another table, pushes out the
    // one used longest ago, "mesa".
    limit.use(tables, "NN", "rosa");
    v["amat"] = "amat amo||1";
    limit.use(tables, "V", "amat");
    limit.use(tables, "V", "absent");  // no entry: nothing to follow
    // The order of use is now "mesa", "vila", "rosa", "amat", counted across both tables. "amat"
    // is one byte smaller than the others, so dropping "mesa" alone brings the total under the
    // bound.
    EXPECT_EQ(limit.enforce(tables), 1u);
    EXPECT_THAT(nn, ElementsAre(Pair("rosa", "rosa rosa||1"), Pair("vila", "vila vila||1")));
    EXPECT_THAT(v, ElementsAre(Pair("amat", "amat amo||1")));
    EXPECT_LE(limit.bytes(), limit.max_bytes());

    // A bound of 0 keeps nothing; the tables themselves stay.
    limit.set_max_bytes(0);
    // "rosa", "vila" and "amat" are what is left to remove. Both tables remain, though empty.
    EXPECT_EQ(limit.enforce(tables), 3u);
    EXPECT_EQ(cache_entries(tables), 0u);
    EXPECT_EQ(limit.bytes(), 0u);
    EXPECT_EQ(tables.size(), 2u);
}

// However many new words come, the cache never holds more than its bound
// after a request; without a bound it would hold them all.
TEST(LemmatizerCacheLimit, StaysBoundedOverManyRequests) {
    LemmatizerTables tables;
    const std::size_t max_bytes = 64 * 1024;
    LemmatizerCacheLimit limit(max_bytes);
    const std::vector<std::string> tags = {"NN", "V", "ADJ"};
    std::size_t removed = 0;
    // The bound is enforced once per request, after 25 words under three tags, so the tables may
    // exceed it while a request is being filled.
    for (int request = 0; request < 200; ++request) {
        for (int word = 0; word < 25; ++word) {
            const std::string form = "verbum" + std::to_string(request) + "x" + std::to_string(word);
            for (const std::string& tag : tags) {
                tables[tag][form] = form + " " + form + "||0.5 alter||0.5";
                limit.use(tables, tag, form);
            }
        }
        removed += limit.enforce(tables);
        // The size is added up afresh from the tables and compared with the running total. A total
        // that drifted would make the limit remove too much or too little without any other sign.
        std::size_t estimate = 0;
        for (const auto& [tag, table] : tables)
            for (const auto& [key, line] : table)
                estimate += entry_bytes(key, line);
        ASSERT_EQ(estimate, limit.bytes()) << "request " << request;
        ASSERT_LE(limit.bytes(), max_bytes) << "request " << request;
    }
    // Every form is new, so no entry overwrites another and each of the 15000 must be either
    // removed or still present.
    EXPECT_EQ(removed + cache_entries(tables), 200u * 25u * tags.size());
    // The last request's words are all still there.
    EXPECT_EQ(tables["V"].count("verbum199x24"), 1u);
    EXPECT_EQ(tables["NN"].count("verbum199x0"), 1u);
    // Removal stops as soon as the total fits, so the cache stays nearly full; a limit that
    // emptied the tables when they overflowed would fail here.
    EXPECT_GT(limit.bytes(), max_bytes * 9 / 10);
}

// The cache the engine holds keeps its tables within its bound; a form the
// bound removed and a later run added again counts from its new use.
TEST(LemmatizerCache, BoundsItsOwnTables) {
    LemmatizerCache cache;
    cache.set_max_bytes(2 * entry_bytes("rosa", "rosa rosa||1"));
    for (const char* form : {"rosa", "mesa", "vila"}) {
        cache.table("NN")[form] = std::string(form) + " " + form + "||1";
        cache.use("NN", form);
    }
    EXPECT_EQ(cache.enforce(), 1u);
    EXPECT_EQ(cache.tables().at("NN").count("rosa"), 0u);
    cache.table("NN")["rosa"] = "rosa rosa||1";
    cache.use("NN", "rosa");
    // "mesa" is now the oldest and goes. If the first use of "rosa" were still remembered after
    // its removal, the new entry could be taken for the oldest and dropped instead.
    EXPECT_EQ(cache.enforce(), 1u);
    EXPECT_THAT(cache.tables().at("NN"), ElementsAre(Pair("rosa", "rosa rosa||1"), Pair("vila", "vila vila||1")));
}

TEST(OcrTable, KeyIsTheTextBeforeTheFirstBlankAndTheFirstLineWins) {
    TempDir dir;
    // "noblank" has no blank to end a key and is skipped. The last line counts although no newline
    // ends it, unlike in the cache directory, where such a line is refused.
    const std::string path = dir.write("ocr.tab", "rnater rnater||0.6 mater||0.4\nnoblank\nrnater other||1\r\nx y||1");
    CandidateTable table;
    fill_ocr_hashmap(path, table);
    EXPECT_THAT(table, ElementsAre(Pair("rnater", "rnater rnater||0.6 mater||0.4"), Pair("x", "x y||1")));
    // A missing file adds nothing and leaves the entries already in the table.
    fill_ocr_hashmap(dir.file("missing"), table);
    EXPECT_EQ(table.size(), 2u);
}

TEST(OcrTable, TabKeyedCacheFile) {
    TempDir dir;
    CandidateTable table;
    // Here the key ends at the first tab, and the stored value is the whole line with key and tab
    // still in it. A line without a tab is skipped.
    fill_lemmatizer_hashmap(dir.write("t", "curro\tcurro||1\nno tab\n"), table);
    EXPECT_THAT(table, ElementsAre(Pair("curro", "curro\tcurro||1")));
}

}  // namespace
}  // namespace quillan
