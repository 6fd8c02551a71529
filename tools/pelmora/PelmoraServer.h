// The request loop of the tagging server: one IPv4 TCP socket, one framed
// request and one framed reply per connection (frames: frame_protocol.h;
// requests and replies: request_dispatch.h).
//
// One engine tags one request at a time, on the thread that calls serve().
// Every connection has a thread of its own (with a small stack: it only reads
// and writes frames) that reads its request and writes its reply, each within
// the deadline and the frame limit, so a client that is idle, sends a byte a
// second or never reads its reply holds up nobody but itself. When no thread
// can be made for a connection, that client is told the server is busy and
// the server goes on. Whole requests wait in a queue for the engine, in the order they
// were read; at most `max_connections` connections are held open at once,
// and a client beyond that is told the server is busy.
//
// Nothing a client does ends the loop: a request that is too large, too slow,
// cut off, not UTF-8 or not understood by the engine gets an "Error: ..."
// reply (when the client is still there to read it), and the next request is
// served. The protocol has no access control: whoever can reach the port
// can use the engine, so the server belongs on the loopback address or a
// trusted network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "PelmoraServerSettings.h"
#include "TaggingRoads.h"
#include "frame_protocol.h"
#include "reply_spool.h"
#include "trace_writer.h"

namespace log4cpp {
class Category;
}

namespace quillan {

// An IPv4 stream socket with SO_REUSEADDR, bound to address:port (close-on-exec,
// so that programs the engine starts do not inherit it). -1 with `error` set
// when the address does not parse or the socket cannot be made or bound.
int open_server_socket(const std::string& address, int port, std::string& error);

class PelmoraServer {
public:
    // `log` may be null (nothing logged); `trace` receives the trace lines
    // that the program prints to standard output (through a thread of their
    // own, see TraceWriter). Replies that grow long are kept in nameless
    // files in `spool_directory` ("" keeps them in memory).
    PelmoraServer(TaggingRoads& roads, const PelmoraServerSettings& settings, log4cpp::Category* log,
                  std::ostream& trace, std::string spool_directory = "");
    ~PelmoraServer();
    PelmoraServer(const PelmoraServer&) = delete;
    PelmoraServer& operator=(const PelmoraServer&) = delete;

    // Listens on the bound `server_socket` and serves: for ever when
    // `max_connections` is negative, else until that many connections have
    // been accepted and served, or until stop(). A listen or accept failure
    // closes the socket and binds a new one to the same address and port
    // (never another); when that fails too, the loop ends with the message
    // printed and gives 1. Gives 0 otherwise. `server_socket` holds the
    // socket in use when it returns.
    int serve(int& server_socket, long max_connections = -1);
    // Makes serve() return once the request the engine is tagging is
    // answered and its reply sent (within the deadline); the other
    // connections still open are closed. Any thread.
    void stop();

    // Where the trace lines go; the program sends the engine's standard
    // output here too.
    TraceWriter& trace_writer() { return m_trace; }

    // The frame operations, with the server's limits and log lines.
    // Writes the header for n (and traces its four bytes as the Part's lines
    // show them); false when n does not fit the header.
    bool encode_length(unsigned long n, char* header);
    static std::uint32_t decode_length(const char* header);
    // Sends one frame; gives false when the client could not take it all.
    bool send_string(int socket, const std::string& text);
    // Reads one frame; "" when it could not be read whole. `details`, when
    // given, receives the status and the declared length (not the payload).
    std::string receive_string(int socket, ReceivedFrame* details = nullptr);

private:
    // A request on its way through the engine.
    struct Job {
        explicit Job(const std::string& spool_directory) : reply(spool_directory) {}
        std::string payload;
        int client_socket = -1;
        ReplySpool reply;
        bool taken = false;  // the engine has begun it
        bool done = false;
    };

    void accept_loop(int& server_socket, long max_connections);
    void serve_connection(int client_socket);
    // The reply a connection gets when its request could not be read whole.
    std::string unread_request_reply(const ReceivedFrame& received) const;
    bool send_reply(int socket, ReplySpool& reply);
    void connection_ended(int client_socket);
    void log_info(const std::string& message);
    void log_error(const std::string& message);
    void trace_line(const std::string& line);

    TaggingRoads& m_roads;
    PelmoraServerSettings m_settings;
    FrameLimits m_limits;
    log4cpp::Category* m_log;
    std::mutex m_log_mutex;
    TraceWriter m_trace;
    std::string m_spool_directory;

    // The queue of whole requests and the engine's wake-up.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job*> m_queue;
    std::set<int> m_open;     // client sockets held open
    std::set<int> m_delivering;  // of those, the ones whose reply is ready to send
    int m_connection_threads = 0;
    bool m_accepting = false;  // the accept loop runs
    bool m_stopping = false;
    int m_status = 0;
    int m_wake_pipe[2] = {-1, -1};  // written to wake the accept loop
};

}  // namespace quillan
