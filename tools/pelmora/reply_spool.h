// A reply on its way to the client. A frame says its length first, so the
// whole reply must be there before the first byte goes out; a long text's
// TEI reply is many times the size of the text. The spool keeps a reply in
// memory while it is small and moves it to a file in the server's work
// folder once it grows, so that a long request does not hold its reply in
// memory. The file has no name (it is unlinked at once): nothing is left
// behind whatever happens to the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace quillan {

class ReplySpool : private std::streambuf {
public:
    // `directory` "" keeps every reply in memory.
    explicit ReplySpool(std::string directory, std::size_t memory_limit = 1u << 20);
    ~ReplySpool() override;
    ReplySpool(const ReplySpool&) = delete;
    ReplySpool& operator=(const ReplySpool&) = delete;

    // Where the reply is written.
    std::ostream& stream() { return m_stream; }
    // Replaces whatever was written by `text`.
    void assign(const std::string& text);
    // False when writing to the file failed (the disk is full, say); the
    // reply is then incomplete.
    bool good() const { return m_good && m_stream.good(); }
    // The reply's length in bytes.
    std::uint64_t size() const { return m_size; }
    // Copies up to `n` bytes from `offset` into `buffer`; gives how many (0
    // at the end or when the file cannot be read).
    std::size_t read(std::uint64_t offset, char* buffer, std::size_t n);
    // The first `n` bytes.
    std::string head(std::size_t n);
    // Whether the reply has moved to a file.
    bool on_disk() const { return m_fd >= 0; }

private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    void append(const char* s, std::size_t n);
    bool move_to_file();
    void close_file();

    std::string m_directory;
    std::size_t m_memory_limit;
    std::string m_memory;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    bool m_good = true;
    std::ostream m_stream;
};

}  // namespace quillan
