/*
 * Buffers a reply that is written through a std::ostream or set whole, and gives it back by byte
 * offset. Both ways of writing meet in append, which gathers bytes in memory and, past the limit,
 * switches to a nameless file. From then on the memory string holds only the tail not yet written
 * to the file, while the size counts both. Reading writes that tail out first.
 */
#include "reply_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quillan {

namespace {

// Writes all of it, going on after interruptions.
bool write_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, data, n);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

// A file without a name in `directory`, open for reading and writing.
int nameless_file(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // File systems without O_TMPFILE: a named file, unlinked at once.
    std::string pattern = directory + "/reply-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.data());
    return fd;
}

}  // namespace

ReplySpool::ReplySpool(std::string directory, std::size_t memory_limit)
    : m_directory(std::move(directory)), m_memory_limit(memory_limit), m_stream(this) {}

ReplySpool::~ReplySpool() { close_file(); }

void ReplySpool::close_file() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Closing the file puts the spool back into memory mode. Both failure states, m_good and the
// stream's own, are reset so that an error text can replace a reply that failed.
void ReplySpool::assign(const std::string& text) {
    close_file();
    m_memory.clear();
    m_size = 0;
    m_good = true;
    m_stream.clear();
    append(text.data(), text.size());
}

ReplySpool::int_type ReplySpool::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    append(&byte, 1);
    return c;
}

std::streamsize ReplySpool::xsputn(const char* s, std::streamsize n) {
    append(s, static_cast<std::size_t>(n));
    return n;
}

void ReplySpool::append(const char* s, std::size_t n) {
    // Counts bytes even when writing them to the file fails, so m_good, not the size, tells
    // whether the content is whole.
    m_size += n;
    if (m_fd < 0) {
        m_memory.append(s, n);
        // Small writes gather in memory; once there is much, it moves to the file.
        if (m_memory.size() > m_memory_limit && !m_directory.empty())
            move_to_file();
        return;
    }
    m_memory.append(s, n);
    // File writes go out in pieces of at least 64 KiB. After one failure m_good stays false and
    // later pieces are discarded until the next assign.
    if (m_memory.size() >= 64 * 1024) {
        m_good = m_good && write_all(m_fd, m_memory.data(), m_memory.size());
        m_memory.clear();
    }
}

// When no file can be made, m_fd stays negative and the content is kept, so the next append over
// the limit tries again.
bool ReplySpool::move_to_file() {
    m_fd = nameless_file(m_directory);
    if (m_fd < 0)
        return false;  // stays in memory
    m_good = m_good && write_all(m_fd, m_memory.data(), m_memory.size());
    m_memory.clear();
    m_memory.shrink_to_fit();
    return true;
}

std::size_t ReplySpool::read(std::uint64_t offset, char* buffer, std::size_t n) {
    if (offset >= m_size)
        return 0;
    // With a size of 10, an offset of 8 and n of 5, two bytes are copied.
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_size - offset));
    if (m_fd < 0) {
        std::copy_n(m_memory.data() + offset, n, buffer);
        return n;
    }
    // What is still gathered in memory goes to the file first.
    if (!m_memory.empty()) {
        m_good = m_good && write_all(m_fd, m_memory.data(), m_memory.size());
        m_memory.clear();
    }
    std::size_t got = 0;
    while (got < n) {
        // pread leaves the file position at the end of what was written, so appends after a read
        // still land in order.
        const ssize_t r = ::pread(m_fd, buffer + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::string ReplySpool::head(std::size_t n) {
    std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(n, m_size)), '\0');
    text.resize(read(0, text.data(), text.size()));
    return text;
}

}  // namespace quillan
