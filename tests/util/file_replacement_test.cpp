// Files written whole by replacement: only a regular file or a new name is
// replaced, a symbolic link is followed to the file it names, and nothing is
// left behind.
#include "util/file_replacement.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using quillan::replace_file;
using quillan::replacement_target;
using quillan::test::read_file;
using quillan::test::TempDir;

// The names are sorted because directory_iterator gives them in no set order. It also leaves out
// the dot entries, so the result can be compared with a plain list.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// lstat examines the link itself where stat would follow it, so a symbolic link shows as S_IFLNK.
// The zeroed struct makes a failed call give 0, which matches none of the types compared here.
mode_t type_of(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & S_IFMT;
}

// A socket file at `path`, bound and left behind when the socket is closed.
void make_socket_file(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array that a long temporary folder name could overrun in the copy
    // below. The strict comparison leaves a byte for the closing null.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(ReplacementTarget, RegularFilesNewNamesAndTheFilesLinksName) {
    TempDir dir;
    const std::string file = dir.write("d/file.txt", "old");
    // A relative target is resolved from the folder that holds the link, so file.txt means
    // d/file.txt here, while the dangling link at the top needs d/new.txt.
    ASSERT_EQ(::symlink("file.txt", dir.file("d/relative").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("d/relative").c_str(), dir.file("chain").c_str()), 0);
    ASSERT_EQ(::symlink("d/new.txt", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", dir.file("device").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
    make_socket_file(dir.file("socket"));
    struct Case {
        std::string path;
        std::string target;   // when accepted
        std::string refused;  // otherwise
    };
    // The chain takes two steps, to d/relative and then d/file.txt. The dangling link is accepted
    // because the absent file it names counts as a new name. The loop names itself, so following
    // it has to stop at a limit.
    const std::vector<Case> cases = {
        {file, file, ""},
        {dir.file("d/absent.txt"), dir.file("d/absent.txt"), ""},
        {dir.file("d/relative"), dir.file("d/file.txt"), ""},
        {dir.file("chain"), dir.file("d/file.txt"), ""},
        {dir.file("dangling"), dir.file("d/new.txt"), ""},
        {dir.file("d"), "", "is a directory"},
        {dir.file("device"), "", "is a character device"},
        {dir.file("fifo"), "", "is a FIFO"},
        {dir.file("socket"), "", "is a socket"},
        {dir.file("loop"), "", "names too many symbolic links in a row"},
        {dir.file("d/file.txt/below"), "", "cannot be examined: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A refused path must leave the output argument alone, so it starts with a value that no
        // row has as its target.
        std::string target = "unchanged";
        EXPECT_EQ(replacement_target(c.path, target), c.refused);
        EXPECT_EQ(target, c.refused.empty() ? c.target : "unchanged");
    }
}

TEST(ReplaceFile, WritesTheFileALinkNamesAndRefusesOtherFiles) {
    TempDir dir;
    const std::string file = dir.write("d/file.txt", "old");
    ASSERT_EQ(::symlink("d/file.txt", dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);

    EXPECT_EQ(replace_file(dir.file("link"), "through the link"), "");
    // A replacement renamed onto the path as given would turn the link into a regular file, so
    // both the type of the link and the text of its target are checked.
    EXPECT_EQ(type_of(dir.file("link")), S_IFLNK);
    EXPECT_EQ(read_file(file), "through the link");

    EXPECT_EQ(replace_file(dir.file("d/new.txt"), "new"), "");
    EXPECT_EQ(read_file(dir.file("d/new.txt")), "new");

    EXPECT_EQ(replace_file(dir.file("fifo"), "x"),
              dir.file("fifo") + ": is a FIFO; only a regular file or a new name is written");
    EXPECT_EQ(type_of(dir.file("fifo")), S_IFIFO);
    EXPECT_NE(replace_file(dir.file("no/such/folder/x"), "x").find("cannot create"), std::string::npos);

    // No temporary file is left anywhere.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"d", "fifo", "link"}));
    EXPECT_EQ(entries(dir.file("d")), (std::vector<std::string>{"file.txt", "new.txt"}));
}

}  // namespace
