#include "PelmoraServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <log4cpp/Category.hh>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <thread>

#include "request_dispatch.h"

namespace quillan {

namespace {

// The per-call wait of the protocol; the deadline setting bounds the sum.
constexpr std::chrono::milliseconds kCallTimeout{30000};
// Connections the system queues for the server while it accepts others.
constexpr int kListenBacklog = 128;

// The stack of a connection thread. Such a thread reads one frame, waits for
// the engine (which runs on the serving thread) and writes one frame: its
// deepest path (a refused request answered and logged, a long reply read
// back from the work folder) touched under 10 KiB of stack in the release
// build, measured over the server's tests; the rest leaves room for the
// larger frames of a sanitizer build. The default stack, the size of the
// main thread's (8 MiB), would reserve most of a small machine's address
// space for a few dozen idle clients.
constexpr std::size_t kConnectionStackBytes = 256 * 1024;

// Runs `work` on a detached thread with a stack of kConnectionStackBytes;
// false, with nothing started, when the system cannot make the thread (no
// address space or thread left).
bool start_connection_thread(std::function<void()> work) {
    std::unique_ptr<std::function<void()>> task;
    try {
        task = std::make_unique<std::function<void()>>(std::move(work));
    } catch (const std::bad_alloc&) {
        return false;
    }
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, kConnectionStackBytes);
    pthread_t thread;
    const int error = ::pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(argument));
            (*owned)();
            return nullptr;
        },
        task.get());
    ::pthread_attr_destroy(&attributes);
    if (error != 0)
        return false;
    task.release();  // the thread owns it now
    return true;
}

// Tells a client at once that the server cannot take it: a short frame that
// the system takes without waiting, then the connection is closed.
void refuse_busy(int client, const std::string& why) {
    const std::string reply = "Error: the server is busy (" + why + "); try again later";
    unsigned char header[kFrameHeaderSize];
    encode_frame_length(reply.size(), header);
    const std::string frame = std::string(reinterpret_cast<char*>(header), kFrameHeaderSize) + reply;
    [[maybe_unused]] const ssize_t n = ::send(client, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
}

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

// Accept failures that come from a shortage rather than from the listening
// socket: a new socket would need a descriptor too, so the loop waits instead.
bool is_resource_shortage(int error_number) {
    return error_number == EMFILE || error_number == ENFILE || error_number == ENOBUFS || error_number == ENOMEM;
}

// Accept "failures" that are none of the listening socket's: an interruption,
// nothing there after all, a client that gave up while it waited in the queue.
bool is_passing(int error_number) {
    return error_number == EINTR || error_number == EAGAIN || error_number == EWOULDBLOCK ||
           error_number == ECONNABORTED;
}

std::string seconds_text(double seconds) {
    std::string text = std::to_string(seconds);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Listens on `server_socket`, replacing it by a new one bound to the same
// address and port while listening fails (the Part's way); false, with the
// message printed, when no socket can be bound.
bool listen_or_replace(int& server_socket, const PelmoraServerSettings& settings, TraceWriter& trace) {
    while (true) {
        trace.write("listen\n");
        if (::listen(server_socket, kListenBacklog) == 0) {
            trace.write("done\n");
            // Accepting never waits: poll says when a client is there.
            ::fcntl(server_socket, F_SETFL, ::fcntl(server_socket, F_GETFL) | O_NONBLOCK);
            return true;
        }
        print_socket_error("Connection to socket failed!\n", errno);
        ::close(server_socket);
        std::string error;
        server_socket = open_server_socket(settings.internet_address, settings.port_number, error);
        if (server_socket < 0) {
            std::cerr << "pelmora: " << error << std::endl;
            return false;
        }
    }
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
                             std::ostream& trace, std::string spool_directory)
    : m_roads(roads),
      m_settings(settings),
      m_limits(limits_of(settings)),
      m_log(log),
      m_trace(trace),
      m_spool_directory(std::move(spool_directory)) {
    if (::pipe2(m_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake_pipe[0] = m_wake_pipe[1] = -1;
}

PelmoraServer::~PelmoraServer() {
    for (int fd : m_wake_pipe)
        if (fd >= 0)
            ::close(fd);
}

void PelmoraServer::log_info(const std::string& message) {
    if (m_log == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_log_mutex);
    m_log->info(message);
}

void PelmoraServer::log_error(const std::string& message) {
    if (m_log == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_log_mutex);
    m_log->error(message);
}

void PelmoraServer::trace_line(const std::string& line) { m_trace.write(line + "\n"); }

void PelmoraServer::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_wake_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake_pipe[1], &byte, 1);
    }
}

int PelmoraServer::serve(int& server_socket, long max_connections) {
    if (!listen_or_replace(server_socket, m_settings, m_trace))
        return 1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_accepting = true;
        m_status = 0;
    }
    std::thread acceptor([this, &server_socket, max_connections] { accept_loop(server_socket, max_connections); });

    // The engine's loop: one request at a time, in the order they came.
    TraceLineBuffer trace_buffer(m_trace);
    std::ostream trace(&trace_buffer);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping || (!m_accepting && m_open.empty()); });
        if (m_stopping || m_queue.empty())
            break;
        Job* job = m_queue.front();
        m_queue.pop_front();
        job->taken = true;
        lock.unlock();
        const RequestAnswer answer = answer_request(job->payload, m_roads, job->reply, trace);
        if (answer.dispatched)
            log_info("Writing response to socket!");
        // What a large request took goes back to the system now, not when the
        // next large one comes.
        std::string().swap(job->payload);
        ::malloc_trim(0);
        lock.lock();
        job->done = true;
        m_delivering.insert(job->client_socket);
        m_changed.notify_all();
    }
    // Stopping: the connections still open are cut, so that their threads
    // end; those with a reply the engine has finished send it first (within
    // the deadline).
    for (int client : m_open)
        if (m_delivering.count(client) == 0)
            ::shutdown(client, SHUT_RDWR);
    lock.unlock();
    stop();
    acceptor.join();
    lock.lock();
    m_changed.wait(lock, [this] { return m_open.empty() && m_connection_threads == 0; });
    lock.unlock();
    m_trace.flush();
    return m_status;
}

void PelmoraServer::accept_loop(int& server_socket, long max_connections) {
    long accepted = 0;
    while (max_connections < 0 || accepted < max_connections) {
        pollfd ready[2] = {{server_socket, POLLIN, 0}, {m_wake_pipe[0], POLLIN, 0}};
        if (::poll(ready, m_wake_pipe[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            print_socket_error("client connection failed!", errno);
            break;
        }
        if ((ready[1].revents & POLLIN) != 0)
            break;  // stop()
        log_info("Connection to socket successful");
        sockaddr_in client_address{};
        socklen_t address_length = sizeof(client_address);
        const int client =
            ::accept4(server_socket, reinterpret_cast<sockaddr*>(&client_address), &address_length, SOCK_CLOEXEC);
        if (client < 0) {
            const int error_number = errno;
            if (is_passing(error_number))
                continue;
            print_socket_error("client connection failed!", error_number);
            if (is_resource_shortage(error_number)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            // The listening socket is broken: a new one on the same address and port.
            ::close(server_socket);
            std::string error;
            server_socket = open_server_socket(m_settings.internet_address, m_settings.port_number, error);
            if (server_socket < 0) {
                std::cerr << "pelmora: " << error << std::endl;
            }
            if (server_socket < 0 || !listen_or_replace(server_socket, m_settings, m_trace)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_status = 1;
                m_stopping = true;
                break;
            }
            continue;
        }
        log_info("Client connection to socket successful");
        log_info(" using port: " + std::to_string(ntohs(client_address.sin_port)));
        ++accepted;
        bool busy = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_open.size() >= static_cast<std::size_t>(std::max<std::int64_t>(1, m_settings.max_connections))) {
                busy = true;
            } else {
                m_open.insert(client);
                ++m_connection_threads;
            }
        }
        if (busy) {
            refuse_busy(client, std::to_string(m_settings.max_connections) + " connections are open");
            log_error("Connection refused: " + std::to_string(m_settings.max_connections) + " connections are open");
            continue;
        }
        if (!start_connection_thread([this, client] { serve_connection(client); })) {
            // Out of threads or address space: this client is turned away, and
            // the server goes on with the connections it holds.
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_open.erase(client);
                --m_connection_threads;
                m_changed.notify_all();
            }
            refuse_busy(client, "no thread can be started for another connection");
            log_error("Connection refused: no thread can be started for it");
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accepting = false;
    m_changed.notify_all();
}

std::string PelmoraServer::unread_request_reply(const ReceivedFrame& received) const {
    switch (received.status) {
    case FrameStatus::too_large:
        return "Error: the request is too large (" + std::to_string(received.declared_length) +
               " bytes; the limit is " + std::to_string(m_limits.max_length) + ")";
    case FrameStatus::timed_out:
        return "Error: timed out waiting for the request (a whole frame must come within " +
               seconds_text(m_settings.request_deadline_seconds) + " s, and a part of it within " +
               std::to_string(kCallTimeout.count() / 1000) + " s)";
    default:
        // Cut off (the client closed its side early) or broken: the empty
        // request, which is no valid request.
        return kInvalidInputReply;
    }
}

void PelmoraServer::serve_connection(int client_socket) {
    log_info("Reading string from socket");
    ReceivedFrame received;
    std::string request = receive_string(client_socket, &received);
    if (received.status != FrameStatus::ok) {
        // The client may have closed only its sending side: it can still read.
        send_string(client_socket, unread_request_reply(received));
        connection_ended(client_socket);
        return;
    }
    Job job(m_spool_directory);
    job.payload = std::move(request);
    job.client_socket = client_socket;
    bool answered = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            m_queue.push_back(&job);
            m_changed.notify_all();
            // A request the engine has taken is answered before the server
            // stops; one still waiting leaves the queue.
            m_changed.wait(lock, [this, &job] { return job.done || (m_stopping && !job.taken); });
            answered = job.done;
            if (!answered) {
                for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                    if (*it == &job) {
                        m_queue.erase(it);
                        break;
                    }
                }
            }
        }
    }
    if (answered)
        send_reply(client_socket, job.reply);
    connection_ended(client_socket);
}

void PelmoraServer::connection_ended(int client_socket) {
    ::shutdown(client_socket, SHUT_RDWR);
    std::lock_guard<std::mutex> lock(m_mutex);
    ::close(client_socket);
    m_open.erase(client_socket);
    m_delivering.erase(client_socket);
    --m_connection_threads;
    m_changed.notify_all();
}

bool PelmoraServer::encode_length(unsigned long n, char* header) {
    if (!encode_frame_length(n, reinterpret_cast<unsigned char*>(header)))
        return false;
    std::string lines;
    for (int k = 0; k < 4; ++k)
        lines += std::to_string(k) + ": " +
                 std::to_string(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(header[k])))) +
                 "\n";
    m_trace.write(lines);
    return true;
}

std::uint32_t PelmoraServer::decode_length(const char* header) {
    return decode_frame_length(reinterpret_cast<const unsigned char*>(header));
}

bool PelmoraServer::send_string(int socket, const std::string& text) {
    ReplySpool reply("");
    reply.assign(text);
    return send_reply(socket, reply);
}

bool PelmoraServer::send_reply(int socket, ReplySpool& reply) {
    char header[kFrameHeaderSize];
    SentFrame sent;
    if (encode_length(static_cast<unsigned long>(reply.size()), header)) {
        sent = send_frame(socket, reply.size(),
                          [&reply](std::uint64_t offset, char* buffer, std::size_t n) {
                              return reply.read(offset, buffer, n);
                          },
                          m_limits);
    } else {
        log_error("Reply of " + std::to_string(reply.size()) + " bytes does not fit one frame");
        const std::string too_large = "Error: the reply is too large for one frame";
        encode_length(too_large.size(), header);
        sent = send_frame(socket, too_large, m_limits);
    }
    if (sent.status != FrameStatus::ok) {
        log_error(std::string("Socket error, the reply could not be sent: ") + frame_status_text(sent.status) +
                  (sent.error_number != 0 ? std::string(" (") + std::strerror(sent.error_number) + ")" : ""));
        return false;
    }
    return true;
}

std::string PelmoraServer::receive_string(int socket, ReceivedFrame* details) {
    trace_line("receive string start");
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
