#include "PelmoraServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <log4cpp/Category.hh>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <thread>

#include "request_dispatch.h"

namespace quillan {

namespace {

// The per-call wait of the protocol; the deadline setting bounds the sum.
constexpr std::chrono::milliseconds kCallTimeout{30000};

FrameLimits limits_of(const PelmoraServerSettings& settings) {
    FrameLimits limits;
    limits.max_length = settings.max_request_bytes < 0 ? 0 : static_cast<std::uint64_t>(settings.max_request_bytes);
    const double ms = std::ceil(settings.request_deadline_seconds * 1000.0);
    limits.frame_deadline = std::chrono::milliseconds(ms >= 1 ? static_cast<long long>(std::min(ms, 1e15)) : 1);
    limits.call_timeout = kCallTimeout;
    return limits;
}

void print_socket_error(const char* what, int error_number) {
    std::cerr << what << "\n";
    std::cerr << "error: " << error_number << "\n";
    std::cerr << std::strerror(error_number) << std::endl;
}

// Accept failures that come from a shortage rather than from one client:
// retrying at once would only spin.
bool is_resource_shortage(int error_number) {
    return error_number == EMFILE || error_number == ENFILE || error_number == ENOBUFS || error_number == ENOMEM;
}

}  // namespace

int open_server_socket(const std::string& address, int port, std::string& error) {
    sockaddr_in socket_address{};
    socket_address.sin_family = AF_INET;
    socket_address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &socket_address.sin_addr) != 1) {
        error = "\"" + address + "\" is not an IPv4 address";
        return -1;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return -1;
    }
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&socket_address), sizeof(socket_address)) != 0) {
        error = "cannot bind " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

PelmoraServer::PelmoraServer(TaggingRoads& roads, const PelmoraServerSettings& settings, log4cpp::Category* log,
                             std::ostream& trace)
    : m_roads(roads), m_settings(settings), m_limits(limits_of(settings)), m_log(log), m_trace(trace) {}

void PelmoraServer::log_info(const std::string& message) {
    if (m_log != nullptr)
        m_log->info(message);
}

void PelmoraServer::log_error(const std::string& message) {
    if (m_log != nullptr)
        m_log->error(message);
}

int PelmoraServer::serve(int& server_socket, long max_connections) {
    for (long served = 0; max_connections < 0 || served < max_connections;) {
        m_trace << "listen" << std::endl;
        if (::listen(server_socket, 1) != 0) {
            print_socket_error("Connection to socket failed!\n", errno);
            ::close(server_socket);
            std::string error;
            server_socket = open_server_socket(m_settings.internet_address, m_settings.port_number, error);
            if (server_socket < 0) {
                std::cerr << "pelmora: " << error << std::endl;
                return 1;
            }
            continue;
        }
        m_trace << "done" << std::endl;
        log_info("Connection to socket successful");

        sockaddr_in client_address{};
        socklen_t address_length = sizeof(client_address);
        const int client =
            ::accept4(server_socket, reinterpret_cast<sockaddr*>(&client_address), &address_length, SOCK_CLOEXEC);
        if (client < 0) {
            const int error_number = errno;
            if (error_number == EINTR)
                continue;
            print_socket_error("client connection failed!", error_number);
            if (is_resource_shortage(error_number))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        log_info("Client connection to socket successful");
        log_info(" using port: " + std::to_string(ntohs(client_address.sin_port)));
        serve_connection(client);
        ++served;
    }
    return 0;
}

void PelmoraServer::serve_connection(int client_socket) {
    log_info("Reading string from socket");
    ReceivedFrame received;
    const std::string request = receive_string(client_socket, &received);
    std::string reply;
    if (received.status == FrameStatus::too_large) {
        reply = "Error: the request is too large (" + std::to_string(received.declared_length) +
                " bytes; the limit is " + std::to_string(m_limits.max_length) + ")";
    } else {
        // A request that could not be read whole is the empty request, which
        // draws the invalid-format reply.
        RequestAnswer answer = answer_request(request, m_roads, m_trace);
        if (answer.dispatched)
            log_info("Writing response to socket!");
        reply = std::move(answer.reply);
    }
    if (received.status != FrameStatus::closed)
        send_string(client_socket, reply);
    ::shutdown(client_socket, SHUT_RDWR);
    ::close(client_socket);
}

bool PelmoraServer::encode_length(unsigned long n, char* header) {
    if (!encode_frame_length(n, reinterpret_cast<unsigned char*>(header)))
        return false;
    for (int k = 0; k < 4; ++k)
        m_trace << k << ": " << static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(header[k])))
                << "\n";
    return true;
}

std::uint32_t PelmoraServer::decode_length(const char* header) {
    return decode_frame_length(reinterpret_cast<const unsigned char*>(header));
}

bool PelmoraServer::send_string(int socket, const std::string& text) {
    char header[kFrameHeaderSize];
    const std::string too_large = "Error: the reply is too large for one frame";
    const std::string& payload = encode_length(text.size(), header) ? text : too_large;
    if (&payload == &too_large)
        log_error("Reply of " + std::to_string(text.size()) + " bytes does not fit one frame");
    m_trace.flush();
    const SentFrame sent = send_frame(socket, payload, m_limits);
    if (sent.status != FrameStatus::ok) {
        log_error(std::string("Socket error, the reply could not be sent: ") + frame_status_text(sent.status) +
                  (sent.error_number != 0 ? std::string(" (") + std::strerror(sent.error_number) + ")" : ""));
        return false;
    }
    return true;
}

std::string PelmoraServer::receive_string(int socket, ReceivedFrame* details) {
    m_trace << "receive string start" << std::endl;
    ReceivedFrame frame = receive_frame(socket, m_limits);
    if (frame.header_bytes < kFrameHeaderSize) {
        log_error(std::string("Socket error, recv failed! (") + frame_status_text(frame.status) + ")");
    } else {
        log_info("received string");
        log_info("num bytes received: " + std::to_string(frame.header_bytes));
        if (frame.status == FrameStatus::too_large)
            log_error("Request refused: it declares " + std::to_string(frame.declared_length) +
                      " bytes, the limit is " + std::to_string(m_limits.max_length));
        else if (frame.status != FrameStatus::ok)
            log_error(std::string("Socket error (2), recv failed! (") + frame_status_text(frame.status) + ")");
        else
            log_info("read completed");
    }
    std::string payload = frame.status == FrameStatus::ok ? std::move(frame.payload) : std::string();
    if (details != nullptr) {
        details->status = frame.status;
        details->declared_length = frame.declared_length;
        details->header_bytes = frame.header_bytes;
        details->error_number = frame.error_number;
        details->payload.clear();
    }
    return payload;
}

}  // namespace quillan
