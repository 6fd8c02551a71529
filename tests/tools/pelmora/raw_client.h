// Clients that misbehave on purpose: a raw TCP connection to a test server on
// 127.0.0.1 that sends exactly the bytes a test chooses.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "pelmora/frame_protocol.h"

namespace quillan::test {

// The frame header of a payload of n bytes, as bytes.
inline std::string frame_header(std::uint64_t n) {
    unsigned char header[4];
    encode_frame_length(n, header);
    return std::string(reinterpret_cast<char*>(header), 4);
}

// A whole frame holding `payload`.
inline std::string frame(const std::string& payload) { return frame_header(payload.size()) + payload; }

class RawConnection {
public:
    // `receive_buffer` > 0 makes the connection's receive buffer that small
    // (a client that reads little).
    explicit RawConnection(int port, int receive_buffer = 0) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receive_buffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port;
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False when the server has already gone away.
    bool send(const std::string& bytes) {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The reply frame (status ok with its payload, or how it failed).
    ReceivedFrame reply(std::chrono::milliseconds within = std::chrono::milliseconds(20000)) {
        FrameLimits limits;
        limits.max_length = kLargestFrameLength;
        limits.frame_deadline = within;
        limits.call_timeout = within;
        return receive_frame(m_fd, limits);
    }
    void close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes the sending side only: the server sees the end of the request,
    // and the reply can still be read.
    void shutdown_send() { ::shutdown(m_fd, SHUT_WR); }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// A request framed and sent whole; gives the reply payload, or a text that
// says why there was none.
inline std::string request_reply(int port, const std::string& request) {
    RawConnection connection(port);
    connection.send(frame_header(request.size()) + request);
    const ReceivedFrame frame = connection.reply();
    return frame.status == FrameStatus::ok ? frame.payload : std::string("<no reply: ") + frame_status_text(frame.status) + ">";
}

// A socket that listens on 127.0.0.1:port for as long as it lives.
class RawListener {
public:
    explicit RawListener(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_fd, 1) != 0)
            ADD_FAILURE() << "cannot listen on 127.0.0.1:" << port;
    }
    ~RawListener() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

private:
    int m_fd = -1;
};

// A port on 127.0.0.1 that nothing listened on a moment ago.
inline int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace quillan::test
