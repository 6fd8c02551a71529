/*
 * Checks the server's settings one at a time and gives the message for the first that fails, so a
 * caller who mends one may then meet the next. An empty string means that every check passed.
 */
#include "PelmoraServerSettings.h"

#include <arpa/inet.h>

#include <cmath>

namespace quillan {

std::string check_server_settings(const PelmoraServerSettings& settings) {
    // The default of -1 fails here, so a port must have been given.
    if (settings.port_number < 1 || settings.port_number > 65535)
        return "port " + std::to_string(settings.port_number) +
               " is outside 1-65535 (option -r or key pelmora.port_number)";
    if (settings.internet_address.empty())
        return "no internet address given (option -i or key pelmora.internet_address)";
    in_addr address{};
    if (::inet_pton(AF_INET, settings.internet_address.c_str(), &address) != 1)
        return "internet address \"" + settings.internet_address +
               "\" is not an IPv4 address in dotted form (option -i or key pelmora.internet_address)";
    if (settings.max_request_bytes < 1 || settings.max_request_bytes > 0xFFFFFFFFll)
        return "pelmora.max_request_bytes " + std::to_string(settings.max_request_bytes) +
               " is outside 1-4294967295";
    // Written as a negated comparison because NaN compares false with everything: `<= 0` would let
    // it through. Infinity is greater than 0 and needs the second test.
    if (!(settings.request_deadline_seconds > 0) || !std::isfinite(settings.request_deadline_seconds))
        return "pelmora.request_deadline_seconds must be a positive number of seconds";
    if (settings.max_connections < 1 || settings.max_connections > kMaxConnectionsLimit)
        return "pelmora.max_connections " + std::to_string(settings.max_connections) + " is outside 1-" +
               std::to_string(kMaxConnectionsLimit);
    return "";
}

}  // namespace quillan
