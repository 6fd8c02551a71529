// The frame codec and the bounded frame transfers, over socket pairs.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "pelmora/Pelmora.h"
#include "pelmora/frame_protocol.h"

namespace {

using quillan::FrameLimits;
using quillan::FrameStatus;

// These tests drive the frame codec and the bounded transfers over a local stream socket pair,
// with the code under test on `ours` and the test playing the peer on `theirs`. Raw bytes made
// from header_of go in at one end, so frames can be cut, paused or mislabelled, and quick_limits
// bounds the wait at the other. Cases that need both ends busy at once run one end in a thread,
// which is joined before its results are read or the pair closes. The last test repeats the codec
// and transfer checks through a Pelmora object.
struct SocketPair {
    int ours = -1;
    int theirs = -1;
    SocketPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            ours = fds[0];
            theirs = fds[1];
        }
    }
    ~SocketPair() {
        close_theirs();
        if (ours >= 0)
            ::close(ours);
    }
    // Resetting to -1 lets a test hang up early and the destructor call this again without closing
    // a descriptor number that may since have been reused.
    void close_theirs() {
        if (theirs >= 0)
            ::close(theirs);
        theirs = -1;
    }
    // An ASSERT leaves only this function, so the calling test goes on after a failed send.
    // Nothing reads meanwhile, so the bytes have to fit in the socket buffer.
    void send_raw(const std::string& bytes) const {
        ASSERT_EQ(::send(theirs, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
};

std::string header_of(std::uint64_t n) {
    unsigned char h[4];
    EXPECT_TRUE(quillan::encode_frame_length(n, h));
    // The explicit length keeps all four bytes even if one is zero, where a plain C string would
    // end early.
    return std::string(reinterpret_cast<char*>(h), 4);
}

// Both waits get the same value, so a test about one of them must change that field afterwards.
FrameLimits quick_limits(std::uint64_t max_length = 1024, long deadline_ms = 300) {
    FrameLimits limits;
    limits.max_length = max_length;
    limits.frame_deadline = std::chrono::milliseconds(deadline_ms);
    limits.call_timeout = std::chrono::milliseconds(deadline_ms);
    return limits;
}

TEST(PelmoraFrameCodec, HeadersOfTheTable) {
    struct Case {
        std::uint64_t length;
        unsigned char bytes[4];
    };
    // Each header byte is the big-endian length byte with its top bit flipped: 300 is 00 00 01 2C,
    // which becomes 80 80 81 AC.
    const Case cases[] = {
        {0, {0x80, 0x80, 0x80, 0x80}},
        {5, {0x80, 0x80, 0x80, 0x85}},
        {300, {0x80, 0x80, 0x81, 0xAC}},
        {0x12345678, {0x92, 0xB4, 0xD6, 0xF8}},
        {quillan::kLargestFrameLength, {0x7F, 0x7F, 0x7F, 0x7F}},
    };
    for (const Case& c : cases) {
        unsigned char header[4] = {0, 0, 0, 0};
        ASSERT_TRUE(quillan::encode_frame_length(c.length, header)) << c.length;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(header[k], c.bytes[k]) << "length " << c.length << ", byte " << k;
        EXPECT_EQ(quillan::decode_frame_length(header), c.length);
    }
    // A length that does not fit in four bytes is refused, and the caller's buffer keeps its old
    // contents.
    unsigned char untouched[4] = {1, 2, 3, 4};
    EXPECT_FALSE(quillan::encode_frame_length(quillan::kLargestFrameLength + 1, untouched));
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[3], 4);
}

TEST(PelmoraFrameTransfer, LengthAtTheLimitIsReadOneAboveIsRefusedUnread) {
    const std::string at_limit(1000, 'a');
    {
        SocketPair pair;
        pair.send_raw(header_of(at_limit.size()) + at_limit);
        const auto frame = quillan::receive_frame(pair.ours, quick_limits(1000));
        EXPECT_EQ(frame.status, FrameStatus::ok);
        EXPECT_EQ(frame.payload, at_limit);
    }
    {
        SocketPair pair;
        // The payload is there to be read, but the header alone decides.
        pair.send_raw(header_of(1001) + at_limit + "b");
        const auto frame = quillan::receive_frame(pair.ours, quick_limits(1000));
        EXPECT_EQ(frame.status, FrameStatus::too_large);
        EXPECT_EQ(frame.declared_length, 1001u);
        EXPECT_LT(frame.payload.capacity(), 1000u);  // nothing reserved for it
        char next = 0;
        // Reading 'a' here shows that exactly the four header bytes were consumed and the refused
        // payload still waits in the socket.
        EXPECT_EQ(::recv(pair.ours, &next, 1, MSG_DONTWAIT), 1);
        EXPECT_EQ(next, 'a');
    }
    {
        // The largest header the codec allows, against the default limit.
        SocketPair pair;
        pair.send_raw(header_of(quillan::kLargestFrameLength));
        const auto frame = quillan::receive_frame(pair.ours, FrameLimits{});
        EXPECT_EQ(frame.status, FrameStatus::too_large);
        EXPECT_EQ(frame.declared_length, quillan::kLargestFrameLength);
    }
}

TEST(PelmoraFrameTransfer, PiecesWithPausesMakeOneMultibytePayload) {
    SocketPair pair;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "ā";  // two bytes each
    ASSERT_EQ(text.size(), 200u);
    std::thread writer([&] {
        const std::string frame = header_of(text.size()) + text;
        // The 204 bytes go out as five pieces of 37 and one of 19. The first holds the header and
        // 33 payload bytes, so it ends in the middle of a two-byte character; the reader must join
        // bytes, not characters.
        for (std::size_t at = 0; at < frame.size(); at += 37) {
            const std::string piece = frame.substr(at, 37);
            ::send(pair.theirs, piece.data(), piece.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto frame = quillan::receive_frame(pair.ours, quick_limits(1024, 5000));
    writer.join();
    EXPECT_EQ(frame.status, FrameStatus::ok);
    EXPECT_EQ(frame.payload, text);
}

TEST(PelmoraFrameTransfer, CutOffSilentAndDrippingPeersEndTheReadPromptly) {
    using Clock = std::chrono::steady_clock;
    {
        SocketPair pair;  // half a header, then gone
        pair.send_raw(header_of(10).substr(0, 2));
        pair.close_theirs();
        const auto start = Clock::now();
        const auto frame = quillan::receive_frame(pair.ours, quick_limits(1024, 5000));
        EXPECT_EQ(frame.status, FrameStatus::closed);
        EXPECT_EQ(frame.header_bytes, 2u);
        // Finishing far below the 5 s limits shows that the hang-up itself ended the read, not a
        // timeout.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
    {
        SocketPair pair;  // a whole header, part of the payload, then gone
        pair.send_raw(header_of(10) + "abc");
        pair.close_theirs();
        const auto frame = quillan::receive_frame(pair.ours, quick_limits());
        EXPECT_EQ(frame.status, FrameStatus::closed);
        // The three bytes that did arrive are not handed out as a payload.
        EXPECT_TRUE(frame.payload.empty());
    }
    {
        SocketPair pair;  // a header and then silence: the per-call wait ends it
        pair.send_raw(header_of(10));
        FrameLimits limits = quick_limits(1024, 5000);
        limits.call_timeout = std::chrono::milliseconds(100);
        const auto frame = quillan::receive_frame(pair.ours, limits);
        EXPECT_EQ(frame.status, FrameStatus::timed_out);
    }
    {
        // One byte every 20 ms never trips the per-call wait, long enough
        // that a busy machine's late byte does not trip it either; the
        // 300 ms deadline for the whole frame ends it (the whole frame
        // would take two seconds).
        SocketPair pair;
        std::thread dripper([&] {
            const std::string frame = header_of(100) + std::string(100, 'x');
            for (char c : frame) {
                // The send fails once the reading side is shut down, which ends this thread early
                // instead of after all 104 bytes.
                if (::send(pair.theirs, &c, 1, MSG_NOSIGNAL) != 1)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        FrameLimits limits = quick_limits(1024, 300);
        limits.call_timeout = std::chrono::milliseconds(1000);
        const auto start = Clock::now();
        const auto frame = quillan::receive_frame(pair.ours, limits);
        const auto took = Clock::now() - start;
        ::shutdown(pair.ours, SHUT_RDWR);
        dripper.join();
        EXPECT_EQ(frame.status, FrameStatus::timed_out);
        // The lower bound shows that the dripped bytes kept the read going up to the deadline; the
        // upper one lies below the roughly 2.08 s the whole frame needs.
        EXPECT_GE(took, std::chrono::milliseconds(290));
        EXPECT_LT(took, std::chrono::milliseconds(1500));
    }
}

TEST(PelmoraFrameTransfer, SendingToAGonePeerFailsWithoutASignal) {
    SocketPair pair;
    // The peer is closed before the first write, so the send meets a broken connection at once.
    pair.close_theirs();
    // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
    const auto sent = quillan::send_frame(pair.ours, std::string(100000, 'x'), quick_limits());
    EXPECT_EQ(sent.status, FrameStatus::closed);
}

TEST(PelmoraFrameTransfer, LargeFrameCrossesInPartialWritesAndAReaderThatStopsTimesOut) {
    const std::string big(3 * 1024 * 1024, 'q');
    {
        SocketPair pair;
        quillan::ReceivedFrame received;
        // The reader needs its own thread, because 3 MiB does not fit in the socket buffer and the
        // sender would wait for ever-missing room. Its limit equals the payload size, which is
        // still accepted.
        std::thread reader([&] { received = quillan::receive_frame(pair.theirs, quick_limits(big.size(), 10000)); });
        // A max_length of 0 does not hold back this send; only the time limits matter here.
        const auto sent = quillan::send_frame(pair.ours, big, quick_limits(0, 10000));
        reader.join();
        EXPECT_EQ(sent.status, FrameStatus::ok);
        EXPECT_EQ(received.status, FrameStatus::ok);
        EXPECT_EQ(received.payload, big);
    }
    {
        SocketPair pair;  // nobody reads: the socket buffer fills and the deadline ends the send
        const auto sent = quillan::send_frame(pair.ours, big, quick_limits(0, 200));
        EXPECT_EQ(sent.status, FrameStatus::timed_out);
    }
}

}  // namespace

// The server object offers the frame operations under their own names; they
// reach the same frame code.
TEST(PelmoraFrameOperations, EncodeDecodeSendAndReceiveOnTheServerObject) {
    quillan::Pelmora pelmora;
    // The same headers as in the codec table, but through char buffers, so bytes above 0x7F must
    // survive the signedness of char.
    const struct {
        unsigned long n;
        std::string header;
    } cases[] = {
        {0, "\x80\x80\x80\x80"},
        {5, "\x80\x80\x80\x85"},
        {300, "\x80\x80\x81\xAC"},
        {4294967295ul, "\x7F\x7F\x7F\x7F"},
    };
    for (const auto& c : cases) {
        char header[4] = {0, 0, 0, 0};
        pelmora.encode_length(c.n, header);
        EXPECT_EQ(std::string(header, 4), c.header) << c.n;
        EXPECT_EQ(pelmora.decode_length(header), c.n);
    }

    SocketPair pair;
    const std::string text = "Gallia est omnis divisa in partes tres. \u0101";
    // One thread can send and then receive because this short frame fits in the socket buffer.
    ASSERT_TRUE(pelmora.send_string(pair.theirs, text));
    EXPECT_EQ(pelmora.receive_string(pair.ours), text);
    // The header announces five bytes but only two follow before the hang-up.
    pair.send_raw(std::string("\x80\x80\x80\x85", 4) + "ab");
    pair.close_theirs();
    EXPECT_EQ(pelmora.receive_string(pair.ours), "");  // cut off: the empty string
}
