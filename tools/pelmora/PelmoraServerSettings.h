// The tagging server's own settings. PelmoraParams holds them after the
// engine's settings; the request loop needs nothing else.
#pragma once

#include <cstdint>
#include <string>

namespace quillan {

constexpr std::int64_t kMaxConnectionsLimit = 65535;

struct PelmoraServerSettings {
    // -r; key pelmora.port_number (the key, when the file sets it, wins over
    // -r). Must be 1-65535.
    int port_number = -1;
    // -i; key pelmora.internet_address (-i wins over the key). IPv4, dotted.
    std::string internet_address;
    // Key pelmora.max_request_bytes: a request frame that declares more is
    // refused before anything is allocated. 1 to 2^32 - 1. A request is held
    // whole while it waits for the engine, so the connections held open at
    // once (max_connections) times this bounds what requests take; the
    // default, 16 MiB, keeps that at half a gigabyte.
    std::int64_t max_request_bytes = 16ll * 1024 * 1024;
    // Key pelmora.request_deadline_seconds: the time a client has to deliver
    // its whole request, and the server to deliver its whole reply, on top of
    // the 30 seconds that any single wait may take.
    double request_deadline_seconds = 60.0;
    // Key pelmora.max_connections: connections held open at once (reading a
    // request, waiting for the engine, or writing a reply); a client beyond
    // them is told the server is busy. 1 to kMaxConnectionsLimit (each
    // connection holds a thread and a descriptor; a larger number is a typo).
    std::int64_t max_connections = 32;
};

// "" when the port, address and limits can serve; otherwise the message that
// says which setting is wrong and where it comes from.
std::string check_server_settings(const PelmoraServerSettings& settings);

}  // namespace quillan
