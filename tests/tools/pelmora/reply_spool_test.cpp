// A reply gathered in memory while small and in a nameless file once it grows,
// read back whole and in pieces whichever it is.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "pelmora/reply_spool.h"
#include "support/test_support.h"

namespace {

using quillan::ReplySpool;
using quillan::test::TempDir;

// The names in a folder, "." and ".." left out.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// A text whose every byte tells its offset apart from its neighbours'.
std::string numbered_text(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; text.size() < n; ++i)
        text += std::to_string(i) + ' ';
    text.resize(n);
    return text;
}

std::string read_all(ReplySpool& spool, std::size_t piece) {
    std::string text;
    std::vector<char> buffer(piece);
    for (std::uint64_t offset = 0;;) {
        const std::size_t got = spool.read(offset, buffer.data(), buffer.size());
        if (got == 0)
            return text;
        text.append(buffer.data(), got);
        offset += got;
    }
}

// Whatever the reply's size and wherever it is kept, it reads back as it was
// written, whole and in pieces, and the folder keeps no file.
TEST(ReplySpool, ReadsBackWhatWasWrittenInMemoryOrOnDisk) {
    struct Case {
        const char* name;
        bool with_folder;
        std::size_t memory_limit;
        std::size_t bytes;
        bool on_disk;
    };
    const Case cases[] = {
        {"small, in memory", true, 1024, 1000, false},
        {"at the limit, in memory", true, 1000, 1000, false},
        {"over the limit, on disk", true, 1000, 1001, true},
        {"large, on disk (flushed from memory in pieces)", true, 1000, 300000, true},
        {"large without a folder, in memory", false, 1000, 300000, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ReplySpool spool(c.with_folder ? dir.path() : "", c.memory_limit);
        const std::string text = numbered_text(c.bytes);
        // Written as the engine writes: pieces and single characters.
        spool.stream() << text.substr(0, c.bytes / 2);
        for (char ch : text.substr(c.bytes / 2, 10))
            spool.stream().put(ch);
        spool.stream() << text.substr(c.bytes / 2 + 10);
        EXPECT_TRUE(spool.good()) << c.name;
        EXPECT_EQ(spool.on_disk(), c.on_disk) << c.name;
        EXPECT_EQ(spool.size(), c.bytes) << c.name;
        EXPECT_EQ(spool.head(17), text.substr(0, 17)) << c.name;
        EXPECT_EQ(read_all(spool, 4096), text) << c.name;
        EXPECT_EQ(read_all(spool, 7), text) << c.name;
        char tail[10];
        ASSERT_EQ(spool.read(c.bytes - 3, tail, sizeof tail), 3u) << c.name;
        EXPECT_EQ(std::string(tail, 3), text.substr(c.bytes - 3)) << c.name;
        EXPECT_EQ(spool.read(c.bytes, tail, sizeof tail), 0u) << c.name;
        EXPECT_TRUE(names_in(dir.path()).empty()) << c.name;
    }
}

// assign starts the reply again: a short text after one that went to disk is
// in memory, and nothing of the first reply is left in it.
TEST(ReplySpool, AssignReplacesTheReply) {
    TempDir dir;
    ReplySpool spool(dir.path(), 100);
    spool.stream() << numbered_text(5000);
    ASSERT_TRUE(spool.on_disk());
    spool.assign("Error: invalid input format");
    EXPECT_FALSE(spool.on_disk());
    EXPECT_EQ(spool.size(), 27u);
    EXPECT_EQ(spool.head(1000), "Error: invalid input format");
    spool.stream() << "!";
    EXPECT_EQ(read_all(spool, 5), "Error: invalid input format!");
}

// A folder where no file can be made keeps the reply in memory, whole.
TEST(ReplySpool, AFolderWithoutRoomKeepsTheReplyInMemory) {
    TempDir dir;
    ReplySpool spool(dir.file("missing"), 100);
    const std::string text = numbered_text(5000);
    spool.stream() << text;
    EXPECT_FALSE(spool.on_disk());
    EXPECT_TRUE(spool.good());
    EXPECT_EQ(read_all(spool, 999), text);
}

}  // namespace
