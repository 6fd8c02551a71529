// The tagging server: loads the engine once for one language, then serves it
// over one TCP socket until the process is stopped (PelmoraServer.h has the
// request loop, request_dispatch.h the requests, frame_protocol.h the wire
// format).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PelmoraParams.h"
#include "TaggingRoads.h"
#include "engine/Quillan.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class PelmoraServer;

// The engine's three roads as the request loop calls them.
class QuillanRoads : public TaggingRoads {
public:
    explicit QuillanRoads(Quillan& engine) : m_engine(engine) {}
    void tag_text(const std::string& text, bool debug_info, bool use_lemmatizer, std::ostream& out) override;
    std::string tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer) override;
    std::string tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns) override;

private:
    Quillan& m_engine;
};

class Pelmora {
public:
    Pelmora();
    ~Pelmora();
    Pelmora(const Pelmora&) = delete;
    Pelmora& operator=(const Pelmora&) = delete;

    // Binds the socket (port and address must have passed
    // check_server_settings), overlays the engine's configuration file onto
    // `params`, loads the engine, listens and serves for ever. Returns only
    // when it cannot start (the socket cannot be bound, the configuration
    // cannot be read, the engine cannot be loaded) or cannot go on listening,
    // with the message printed to standard error and the exit status.
    // SIGTERM and SIGINT stop it: the server's private work folder (the
    // outside programs' files, the replies being sent) is removed, and the
    // signal ends the process as it would have.
    int tag_socket(PelmoraParams& params);

    // The frame operations of the server (PelmoraServer, frame_protocol.h),
    // with the limits and the log of the server this object runs.
    std::string receive_string(int socket);
    bool send_string(int socket, const std::string& text);
    void encode_length(unsigned long n, char* header);
    std::uint32_t decode_length(char* header);

private:
    log4cpp::Category* m_pmain_cat = nullptr;
    Quillan m_tagger;
    QuillanRoads m_roads;
    std::unique_ptr<PelmoraServer> m_server;
};

}  // namespace quillan
