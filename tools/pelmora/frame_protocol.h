// The frame that carries every message between a tagging client and pelmora,
// the request and the reply alike:
//
//   bytes 0-3    the payload length n, an unsigned 32-bit number, most
//                significant byte first, every byte stored as its value minus
//                128 modulo 256 (its top bit inverted): 0 is 80 80 80 80,
//                5 is 80 80 80 85, 300 is 80 80 81 AC, 2^32 - 1 is 7F 7F 7F 7F
//   bytes 4..    the n payload bytes (UTF-8 text, no terminator)
//
// One connection carries one request frame and then one reply frame.
//
// The socket transfers below never trust the peer: a declared length over the
// limit is refused before anything is allocated (the buffer then grows with
// the bytes that really arrive), every wait is bounded both per call and for
// the whole frame, so a peer that sends or reads one byte at a time cannot
// hold the server, and a peer that has gone gives an error, never SIGPIPE.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quillan {

constexpr std::size_t kFrameHeaderSize = 4;
// The longest payload a header can declare.
constexpr std::uint64_t kLargestFrameLength = 0xFFFFFFFFull;

// Writes the header of a payload of n bytes into header[0..3]. False, with
// nothing written, when n is over kLargestFrameLength.
bool encode_frame_length(std::uint64_t n, unsigned char* header);
// The payload length a header declares.
std::uint32_t decode_frame_length(const unsigned char* header);

// Bounds of one frame transfer.
struct FrameLimits {
    // Longest payload accepted by receive_frame; longer ones are refused unread.
    std::uint64_t max_length = 64ull * 1024 * 1024;
    // Time for the whole frame, from the first wait to the last byte.
    std::chrono::milliseconds frame_deadline{60000};
    // Longest wait for any single piece of the frame.
    std::chrono::milliseconds call_timeout{30000};
};

enum class FrameStatus {
    ok,
    closed,     // the peer closed the connection before the frame was complete
    timed_out,  // a per-call time-out or the frame deadline ran out
    too_large,  // the declared length is over the limit; the payload was not read
    failed,     // the socket reported an error (see error_number)
};

// Short English words for a status ("ok", "connection closed", ...), for logs
// and messages.
const char* frame_status_text(FrameStatus status);

struct ReceivedFrame {
    FrameStatus status = FrameStatus::failed;
    std::string payload;              // complete only with FrameStatus::ok
    std::uint32_t declared_length = 0;  // valid once the header has been read
    std::size_t header_bytes = 0;       // header bytes that arrived
    int error_number = 0;               // errno for FrameStatus::failed
};

// Reads one frame from a connected stream socket (blocking or not).
ReceivedFrame receive_frame(int socket, const FrameLimits& limits);

struct SentFrame {
    FrameStatus status = FrameStatus::failed;  // ok, timed_out, failed or too_large
    int error_number = 0;
};

// Writes one frame holding `payload`, looping over partial writes. A payload
// over kLargestFrameLength is not sent (FrameStatus::too_large); the limit's
// max_length does not apply to sending.
SentFrame send_frame(int socket, const std::string& payload, const FrameLimits& limits);

// Copies up to `n` bytes of a payload, from byte `offset` on, into `buffer`;
// gives how many (fewer only at the payload's end or on a failure).
using PayloadReader = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t n)>;

// The same for a payload of `size` bytes read piece by piece (a reply too
// long to hold in memory); a reader that gives out too early is a failure.
SentFrame send_frame(int socket, std::uint64_t size, const PayloadReader& read, const FrameLimits& limits);

}  // namespace quillan
