/*
 * Replaces a file's contents in one step. replacement_target first follows symbolic links to the
 * name that is really to be written and refuses what is neither a regular file nor a free name.
 * replace_file then fills a temporary file beside that target, flushes and closes it, and renames
 * it over the target. The order matters: until the rename the target is untouched, so each earlier
 * failure only has to remove the temporary file.
 */
#include "util/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quillan {

namespace {

// As many links in a row as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be followed
// by "/" and a name.
std::string folder_of(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char* file_type_refused(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a directory";
    if (S_ISCHR(mode))
        return "is a character device";
    if (S_ISBLK(mode))
        return "is a block device";
    if (S_ISFIFO(mode))
        return "is a FIFO";
    if (S_ISSOCK(mode))
        return "is a socket";
    return S_ISREG(mode) ? nullptr : "is not a regular file";
}

// The text of the symbolic link `path`; false with errno set when it cannot
// be read.
bool read_link(const std::string& path, std::string& text) {
    // readlink() neither ends the text with a zero byte nor tells that it was cut, so the length
    // it returns has to decide.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        // A completely filled buffer may hold a cut text; only a shorter result proves that the
        // whole link was read. Otherwise the buffer doubles and the link is read again.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal before any byte was written is no failure, so the same piece is tried again. A
        // short write just advances `done`.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads errno, so it must run before any other call that may change it.
std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string replacement_target(const std::string& path, std::string& target) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat st;
        // lstat() looks at the link itself, where stat() would follow it and hide the name at its
        // end.
        if (::lstat(current.c_str(), &st) != 0) {
            // A free name is a valid target, also at the end of a link that points to nothing yet.
            if (errno == ENOENT) {
                target = current;
                return "";
            }
            return std::string("cannot be examined: ") + std::strerror(errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            if (const char* refused = file_type_refused(st.st_mode))
                return refused;
            target = current;
            return "";
        }
        // `links` counts the links already followed: 40 are followed, and a 41st is refused, which
        // also ends a loop of links.
        if (links == kMaxLinks)
            return "names too many symbolic links in a row";
        std::string link;
        if (!read_link(current, link))
            return std::string("cannot be examined: ") + std::strerror(errno);
        // A relative link "../c" found at "/a/b" becomes "/a/../c"; an absolute one replaces the
        // path.
        current = link.empty() || link[0] == '/' ? link : folder_of(current) + "/" + link;
    }
}

std::string replace_file(const std::string& path, const std::string& contents) {
    std::string target;
    const std::string refused = replacement_target(path, target);
    if (!refused.empty())
        return path + ": " + refused + "; only a regular file or a new name is written";

    // A hidden name of our own beside the target: rename() is atomic only
    // within one file system, O_EXCL keeps two writers from sharing a
    // temporary file, and readers of a folder pass over hidden names.
    static std::atomic<unsigned> counter{0};
    // "dir/model" gives the prefix "dir/.model", and "model" gives ".model"; process id and
    // counter follow.
    const std::string::size_type slash = target.rfind('/');
    const std::string prefix = slash == std::string::npos ? "." + target
                                                          : target.substr(0, slash + 1) + "." + target.substr(slash + 1);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = prefix + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another attempt, which the raised counter gives a new
        // name.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return system_error("cannot create", temporary);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (!write_all(fd, contents) || ::fsync(fd) != 0) {
        // The message is built before close() and unlink(), which may overwrite errno.
        const std::string error = system_error("cannot write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    }
    // close() can still report a failed write, so the target is not replaced before it succeeds.
    if (::close(fd) != 0) {
        const std::string error = system_error("cannot write", temporary);
        ::unlink(temporary.c_str());
        return error;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string error = system_error("cannot rename " + temporary + " to", target);
        ::unlink(temporary.c_str());
        return error;
    }
    return "";
}

}  // namespace quillan
