// The request loop of the tagging server: one IPv4 TCP socket, one connection
// at a time, one framed request and one framed reply per connection (frames:
// frame_protocol.h; requests and replies: request_dispatch.h).
//
// Nothing a client does ends the loop: a request that is too large, too slow,
// cut off, not UTF-8 or not understood by the engine gets an "Error: ..."
// reply (when the client is still there to read it), and the next connection
// is served. The protocol has no access control: whoever can reach the port
// can use the engine, so the server belongs on the loopback address or a
// trusted network.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "PelmoraServerSettings.h"
#include "TaggingRoads.h"
#include "frame_protocol.h"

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
    // that the program prints to standard output.
    PelmoraServer(TaggingRoads& roads, const PelmoraServerSettings& settings, log4cpp::Category* log,
                  std::ostream& trace);

    // Listens on the bound `server_socket` and serves one connection after
    // another: for ever when `max_connections` is negative, else that many.
    // A listen failure closes the socket and binds a new one to the same
    // address and port (never another); when that fails too, the loop ends
    // with the message printed and gives 1. Gives 0 after max_connections.
    int serve(int& server_socket, long max_connections = -1);

    // Reads one request from a connected client, answers it, and shuts the
    // connection down and closes it.
    void serve_connection(int client_socket);

    // The frame operations, with the server's limits and log lines.
    // Writes the header for n (and prints its four bytes as the trace shows
    // them); false when n does not fit the header.
    bool encode_length(unsigned long n, char* header);
    static std::uint32_t decode_length(const char* header);
    // Sends one frame; gives false when the client could not take it all.
    bool send_string(int socket, const std::string& text);
    // Reads one frame; "" when it could not be read whole. `details`, when
    // given, receives the status and the declared length (not the payload).
    std::string receive_string(int socket, ReceivedFrame* details = nullptr);

private:
    void log_info(const std::string& message);
    void log_error(const std::string& message);

    TaggingRoads& m_roads;
    PelmoraServerSettings m_settings;
    FrameLimits m_limits;
    log4cpp::Category* m_log;
    std::ostream& m_trace;
};

}  // namespace quillan
