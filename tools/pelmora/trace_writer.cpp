/*
 * Moves trace text from the calling threads to an output stream through a bounded queue and one
 * writing thread. A line buffer collects characters until a line is complete and hands it to the
 * writer, which queues it or counts it as dropped. The writing thread takes pieces off in order
 * and writes them with the mutex released.
 */
#include "trace_writer.h"

#include <algorithm>
#include <chrono>
#include <ostream>

namespace quillan {

std::string bounded_text(const std::string& text, std::size_t limit) { return bounded_text(text, text.size(), limit); }

std::string bounded_text(const std::string& text, std::uint64_t size, std::size_t limit) {
    if (size <= limit && text.size() == size)
        return text;
    // With a limit of 1000 and a three-byte character at bytes 999 to 1001, the cut steps back
    // from 1000 to 999. This needs text that reaches past the limit: when it ends exactly there,
    // the loop does not run.
    std::size_t cut = std::min(limit, text.size());
    // Back to the start of the character that the limit falls into.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... [" + std::to_string(size) + " bytes]";
}

TraceWriter::TraceWriter(std::ostream& out, std::size_t max_waiting) : m_state(std::make_shared<State>()) {
    m_state->out = &out;
    m_state->max_waiting = max_waiting;
}

TraceWriter::~TraceWriter() {
    flush();
    bool stuck = false;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        // A thread still inside an output write after the flush may never return, so it is
        // detached, not joined; its own shared pointer keeps the state alive.
        stuck = m_state->writing;
    }
    m_state->wake.notify_all();
    if (!m_thread.joinable())
        return;
    if (stuck)
        m_thread.detach();
    else
        m_thread.join();
}

void TraceWriter::write(const std::string& text) {
    std::call_once(m_start, [this] { m_thread = std::thread(run, m_state); });
    State& state = *m_state;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The piece now being written has already left this count.
        if (state.waiting_bytes + text.size() > state.max_waiting) {
            ++state.dropped;
            return;
        }
        state.waiting_bytes += text.size();
        state.waiting.push_back(text);
    }
    state.wake.notify_one();
}

bool TraceWriter::flush(double seconds) {
    State& state = *m_state;
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.written.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&state] { return state.waiting.empty() && !state.writing; });
}

void TraceWriter::run(std::shared_ptr<State> shared) {
    State& state = *shared;
    std::unique_lock<std::mutex> lock(state.mutex);
    while (true) {
        state.wake.wait(lock, [&state] { return state.stop || !state.waiting.empty(); });
        // Tests the queue and not stop, so that text still queued is written before the thread
        // ends.
        if (state.waiting.empty())
            return;
        std::string text = std::move(state.waiting.front());
        state.waiting.pop_front();
        state.waiting_bytes -= text.size();
        const std::size_t dropped = state.dropped;
        state.dropped = 0;
        const bool last = state.waiting.empty();
        // Tells flush that an empty queue does not yet mean everything is written, as this piece
        // goes out without the lock.
        state.writing = true;
        lock.unlock();
        std::ostream& out = *state.out;
        if (dropped > 0)
            out << "(" << dropped << " trace lines dropped: standard output was not read)\n";
        out << text;
        if (last)
            out.flush();
        lock.lock();
        state.writing = false;
        state.written.notify_all();
    }
}

TraceLineBuffer::~TraceLineBuffer() {
    if (!m_line.empty())
        m_writer.write(m_line + "\n");
}

TraceLineBuffer::int_type TraceLineBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    m_line.push_back(traits_type::to_char_type(c));
    if (c == '\n')
        hand_over_lines();
    return c;
}

std::streamsize TraceLineBuffer::xsputn(const char* s, std::streamsize n) {
    m_line.append(s, static_cast<std::size_t>(n));
    hand_over_lines();
    return n;
}

// Flushing does nothing: complete lines are already handed over, and an unfinished one waits for
// its line feed or the destructor.
int TraceLineBuffer::sync() { return 0; }

void TraceLineBuffer::hand_over_lines() {
    const std::size_t end = m_line.rfind('\n');
    if (end == std::string::npos)
        return;
    // From "a\nb\nc" this hands over "a\nb\n" as one piece and keeps "c".
    m_writer.write(m_line.substr(0, end + 1));
    m_line.erase(0, end + 1);
}

}  // namespace quillan
