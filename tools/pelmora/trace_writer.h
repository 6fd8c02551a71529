// The server's trace lines ("receive string start", "received string: ...",
// "result: ...") on their way to standard output. Writing them must never
// hold up a request: a reader of standard output that stops reading would
// otherwise stop the server once the pipe is full. Lines are handed to a
// thread of their own that writes them; while it cannot, new lines wait in a
// bounded queue, and what does not fit is dropped and counted ("... trace
// lines dropped" follows once writing goes on).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>
#include <thread>

namespace quillan {

// The trace's view of a request or reply of `size` bytes whose first bytes
// are `text`: all of it when it has at most `limit` bytes; otherwise the
// first `limit` (never cutting a UTF-8 character) and "... [N bytes]".
std::string bounded_text(const std::string& text, std::size_t limit = 1000);
std::string bounded_text(const std::string& text, std::uint64_t size, std::size_t limit);

class TraceWriter {
public:
    // Writes to `out` (which must outlive the writer); at most `max_waiting`
    // bytes wait to be written. The writing thread starts with the first line.
    explicit TraceWriter(std::ostream& out, std::size_t max_waiting = 4u << 20);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Queues text (whole lines, each ended by a line feed); never blocks on
    // the output. From any thread.
    void write(const std::string& text);
    // Waits until everything queued is written, or `seconds` have passed;
    // true when it was all written.
    bool flush(double seconds = 5.0);

private:
    // Shared with the writing thread, which may outlive the writer when the
    // output blocks for good (it is then left to the end of the process).
    struct State {
        std::ostream* out = nullptr;
        std::size_t max_waiting = 0;
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable written;
        std::deque<std::string> waiting;
        std::size_t waiting_bytes = 0;
        std::size_t dropped = 0;
        bool writing = false;
        bool stop = false;
    };
    static void run(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    std::once_flag m_start;
    std::thread m_thread;
};

// A stream buffer that hands every line written through it to a TraceWriter
// whole. One per thread: an ostream over it is not to be shared.
class TraceLineBuffer : public std::streambuf {
public:
    explicit TraceLineBuffer(TraceWriter& writer) : m_writer(writer) {}
    ~TraceLineBuffer() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void hand_over_lines();

    TraceWriter& m_writer;
    std::string m_line;
};

}  // namespace quillan
