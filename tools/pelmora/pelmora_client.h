// A client of the tagging server: one connection, one request, one reply.
#pragma once

#include <string>

namespace quillan {

// Connects to address:port (IPv4), sends `request` ("parameters:contents")
// as one frame and gives the payload of the reply frame. Throws
// std::runtime_error saying what failed when it cannot connect, the request
// cannot be sent, or the reply does not arrive whole within
// `timeout_seconds`.
std::string pelmora_request(const std::string& address, int port, const std::string& request,
                            double timeout_seconds = 120.0);

}  // namespace quillan
