/*
 * Performs one exchange with the server: check the address, connect, send the request frame, read
 * the reply frame and return its payload. Both transfers use one descriptor held by a guard, so a
 * throw at any later step still closes it. The transfers report a status, which is turned here
 * into an exception that names the peer.
 */
#include "pelmora_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "frame_protocol.h"

namespace quillan {

namespace {

// Closes the socket on every way out.
class SocketGuard {
public:
    explicit SocketGuard(int fd) : m_fd(fd) {}
    ~SocketGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

std::string pelmora_request(const std::string& address, int port, const std::string& request,
                            double timeout_seconds) {
    const std::string where = address + ":" + std::to_string(port);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    // The cast wraps a port out of range (70000 becomes 4464), but the next check tests the uncast
    // value before the address is used.
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &server.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address and port: " + where);
    SocketGuard socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        throw std::runtime_error(std::string("cannot create a socket: ") + std::strerror(errno));
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0)
        throw std::runtime_error("cannot connect to " + where + ": " + std::strerror(errno));

    FrameLimits limits;
    // Raised to the most a header can declare, since the default of 64 MiB would refuse a longer
    // reply.
    limits.max_length = kLargestFrameLength;
    // Rounded up so that a small positive time-out, such as 0.0004 s, becomes 1 ms and not 0.
    limits.frame_deadline = std::chrono::milliseconds(static_cast<long long>(std::ceil(timeout_seconds * 1000.0)));
    // One wait may use the whole allowance; the 30-second default could give up while the server
    // is still tagging.
    limits.call_timeout = limits.frame_deadline;
    const SentFrame sent = send_frame(socket.get(), request, limits);
    if (sent.status != FrameStatus::ok)
        throw std::runtime_error("cannot send the request to " + where + ": " + frame_status_text(sent.status) +
                                 (sent.error_number != 0 ? std::string(" (") + std::strerror(sent.error_number) + ")"
                                                         : std::string()));
    ReceivedFrame reply = receive_frame(socket.get(), limits);
    if (reply.status != FrameStatus::ok)
        throw std::runtime_error("no whole reply from " + where + ": " + frame_status_text(reply.status) +
                                 (reply.error_number != 0 ? std::string(" (") + std::strerror(reply.error_number) + ")"
                                                          : std::string()));
    return std::move(reply.payload);
}

}  // namespace quillan
