/*
 * Moves frames, a four-byte length and then the payload, over a socket without ever blocking in
 * the transfer call itself. Each transfer is tried with MSG_DONTWAIT, and waiting is left to one
 * poll helper that applies both time limits. The overall deadline is fixed once at the start of a
 * frame and passed down, so a peer that trickles bytes cannot extend it. Failures come back as a
 * FrameStatus, with errno beside it where a system call failed; after a failure part of a frame
 * may already have passed, so the stream is no longer at a frame boundary.
 */
#include "frame_protocol.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace quillan {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Waits until the socket is ready for `events`, within both the per-call
// time-out and the overall deadline. Readiness includes hang-up and error
// conditions: the recv or send that follows reports them.
FrameStatus wait_ready(int socket, short events, Clock::time_point deadline, milliseconds call_timeout,
                       int& error_number) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return FrameStatus::timed_out;
        // Rounded up, because a remainder of 0.4 ms cut to 0 would make poll return at once and
        // the loop spin until the deadline.
        const milliseconds remaining = std::chrono::ceil<milliseconds>(deadline - now);
        const milliseconds wait = std::min(remaining, call_timeout);
        pollfd descriptor{socket, events, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(wait.count()));
        if (ready > 0)
            return FrameStatus::ok;
        if (ready == 0) {
            // A full call time-out passed in silence. With 10 s remaining and a 30 s call time-out
            // the wait is 10 s, so this test fails and the deadline check ends the loop.
            if (wait == call_timeout)
                return FrameStatus::timed_out;
            continue;  // the deadline has come; the next round says so
        }
        if (errno == EINTR)
            continue;
        error_number = errno;
        return FrameStatus::failed;
    }
}

// One receive of at most `length` bytes once data is there; `received` is set
// on FrameStatus::ok and is never 0 then.
FrameStatus receive_some(int socket, char* buffer, std::size_t length, Clock::time_point deadline,
                         milliseconds call_timeout, std::size_t& received, int& error_number) {
    for (;;) {
        const FrameStatus ready = wait_ready(socket, POLLIN, deadline, call_timeout, error_number);
        if (ready != FrameStatus::ok)
            return ready;
        const ssize_t n = ::recv(socket, buffer, length, MSG_DONTWAIT);
        if (n > 0) {
            received = static_cast<std::size_t>(n);
            return FrameStatus::ok;
        }
        if (n == 0)
            return FrameStatus::closed;
        // Poll can report data that recv then does not find. Waiting again is right, and the
        // deadline still bounds the loop because it is an absolute time.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        error_number = errno;
        return errno == ECONNRESET ? FrameStatus::closed : FrameStatus::failed;
    }
}

}  // namespace

// The length goes out most significant byte first, each byte with its top bit flipped. For n = 300
// (0x0000012C) the header is 80 80 81 AC. When n is too large the header is left untouched.
bool encode_frame_length(std::uint64_t n, unsigned char* header) {
    if (n > kLargestFrameLength)
        return false;
    for (int k = 0; k < 4; ++k)
        header[3 - k] = static_cast<unsigned char>(((n >> (8 * k)) & 0xFFu) ^ 0x80u);
    return true;
}

// Flipping the same bit again undoes the encoding: 80 80 81 AC gives 00 00 01 2C, which is 300.
// Every four-byte pattern decodes to some length, so the caller must check the limit.
std::uint32_t decode_frame_length(const unsigned char* header) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value = (value << 8) | static_cast<std::uint32_t>(header[k] ^ 0x80u);
    return value;
}

const char* frame_status_text(FrameStatus status) {
    switch (status) {
    case FrameStatus::ok:
        return "ok";
    case FrameStatus::closed:
        return "connection closed";
    case FrameStatus::timed_out:
        return "timed out";
    case FrameStatus::too_large:
        return "too large";
    case FrameStatus::failed:
        return "socket error";
    }
    // Reached only by a value outside the named cases. Having no default label lets a compiler
    // warn when a new status lacks its text.
    return "socket error";
}

// On any failure the payload is empty, but a frame that declares length 0 also gives an empty
// payload with status ok, so callers must look at the status. `header_bytes` tells a peer that
// closed before sending anything (0) from one cut off within the header (1 to 3).
ReceivedFrame receive_frame(int socket, const FrameLimits& limits) {
    ReceivedFrame frame;
    const Clock::time_point deadline = Clock::now() + limits.frame_deadline;
    unsigned char header[kFrameHeaderSize];
    while (frame.header_bytes < kFrameHeaderSize) {
        std::size_t received = 0;
        frame.status = receive_some(socket, reinterpret_cast<char*>(header) + frame.header_bytes,
                                    kFrameHeaderSize - frame.header_bytes, deadline, limits.call_timeout, received,
                                    frame.error_number);
        if (frame.status != FrameStatus::ok)
            return frame;
        frame.header_bytes += received;
    }
    frame.declared_length = decode_frame_length(header);
    // Tested before any payload is read, so the refused bytes are still unread on the socket.
    if (frame.declared_length > limits.max_length) {
        frame.status = FrameStatus::too_large;
        return frame;
    }
    // The buffer follows the bytes that arrive (doubling, capped at the
    // declared length), so a header alone never makes the server reserve
    // what the client may never send.
    const std::size_t length = frame.declared_length;
    constexpr std::size_t kFirstPiece = 64 * 1024;
    std::size_t got = 0;
    while (got < length) {
        // Grows only when the buffer is full. For a declared 200000 bytes the sizes are 65536,
        // 131072 and then 200000, not 262144.
        if (frame.payload.size() == got)
            frame.payload.resize(std::min(length, got + std::max(got, kFirstPiece)));
        std::size_t received = 0;
        frame.status = receive_some(socket, &frame.payload[got], frame.payload.size() - got, deadline,
                                    limits.call_timeout, received, frame.error_number);
        if (frame.status != FrameStatus::ok) {
            frame.payload.clear();
            // clear() alone would usually keep the capacity, and a failed frame would go on
            // holding that memory while the caller has it.
            frame.payload.shrink_to_fit();
            return frame;
        }
        got += received;
    }
    frame.status = FrameStatus::ok;
    return frame;
}

namespace {

// Sends all of `data`, waiting (within the limits) while the peer's window is
// full; ok, or how it failed.
FrameStatus send_all(int socket, const char* data, std::size_t n, Clock::time_point deadline,
                     milliseconds call_timeout, int& error_number) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it SIGPIPE would
        // by default end the whole process.
        const ssize_t sent = ::send(socket, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                const FrameStatus ready = wait_ready(socket, POLLOUT, deadline, call_timeout, error_number);
                if (ready != FrameStatus::ok)
                    return ready;
                continue;
            }
            error_number = errno;
            return (errno == EPIPE || errno == ECONNRESET) ? FrameStatus::closed : FrameStatus::failed;
        }
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return FrameStatus::ok;
}

}  // namespace

// Sends a payload that need not be in memory whole: `read` fills the buffer from a given offset
// and may give fewer bytes than asked. The one deadline covers the time spent in `read` as well as
// the sending.
SentFrame send_frame(int socket, std::uint64_t size, const PayloadReader& read, const FrameLimits& limits) {
    SentFrame sent;
    unsigned char header[kFrameHeaderSize];
    if (!encode_frame_length(size, header)) {
        sent.status = FrameStatus::too_large;
        return sent;
    }
    const Clock::time_point deadline = Clock::now() + limits.frame_deadline;
    sent.status = send_all(socket, reinterpret_cast<const char*>(header), kFrameHeaderSize, deadline,
                           limits.call_timeout, sent.error_number);
    // At most 256 KiB is held at once, so a payload of 600 KiB goes in pieces of 256, 256 and 88
    // when each read is full.
    std::string buffer(std::min<std::uint64_t>(size, 256 * 1024), '\0');
    for (std::uint64_t offset = 0; sent.status == FrameStatus::ok && offset < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - offset));
        const std::size_t got = read(offset, buffer.data(), want);
        // The header has already promised `size` bytes, so a source that ends early cannot be
        // passed off as a shorter frame. `error_number` is not set here, since no socket call
        // failed.
        if (got == 0) {
            sent.status = FrameStatus::failed;
            break;
        }
        sent.status = send_all(socket, buffer.data(), got, deadline, limits.call_timeout, sent.error_number);
        offset += got;
    }
    return sent;
}

// Header and payload are offered to the kernel in one call, so a small frame need not leave as a
// lone header followed by its data. The payload is not copied; the const_cast only satisfies
// iovec, as sendmsg does not write to it.
SentFrame send_frame(int socket, const std::string& payload, const FrameLimits& limits) {
    SentFrame sent;
    unsigned char header[kFrameHeaderSize];
    if (!encode_frame_length(payload.size(), header)) {
        sent.status = FrameStatus::too_large;
        return sent;
    }
    const Clock::time_point deadline = Clock::now() + limits.frame_deadline;
    iovec pieces[2] = {{header, kFrameHeaderSize}, {const_cast<char*>(payload.data()), payload.size()}};
    iovec* next = pieces;
    std::size_t left = 2;
    while (left > 0) {
        if (next->iov_len == 0) {
            ++next;
            --left;
            continue;
        }
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = left;
        const ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                sent.status = wait_ready(socket, POLLOUT, deadline, limits.call_timeout, sent.error_number);
                if (sent.status != FrameStatus::ok)
                    return sent;
                continue;
            }
            sent.error_number = errno;
            sent.status = (errno == EPIPE || errno == ECONNRESET) ? FrameStatus::closed : FrameStatus::failed;
            return sent;
        }
        std::size_t written = static_cast<std::size_t>(n);
        // A send may stop anywhere, even inside the header. With a payload of 10 bytes and n = 6,
        // the 4 header bytes are used up, `written` falls to 2, and the next call starts at
        // payload byte 2 with 8 left. Testing `left` first keeps `next` from being read past the
        // last piece.
        while (left > 0 && written >= next->iov_len) {
            written -= next->iov_len;
            ++next;
            --left;
        }
        if (left > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + written;
            next->iov_len -= written;
        }
    }
    sent.status = FrameStatus::ok;
    return sent;
}

}  // namespace quillan
