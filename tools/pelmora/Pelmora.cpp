#include "Pelmora.h"

#include <unistd.h>

#include <libconfig.h++>
#include <log4cpp/Category.hh>

#include <iostream>

#include "PelmoraServer.h"
#include "engine/engine_names.h"
#include "util/config_file.h"
#include "util/logging_utils.h"

namespace quillan {

std::string QuillanRoads::tag_text(const std::string& text, bool debug_info) {
    int current_sentence_index = -1;
    return m_engine.tag(text, debug_info, true, current_sentence_index);
}

std::string QuillanRoads::tag_xml(const std::string& xml, bool debug_info) {
    return m_engine.tag_xml(xml, debug_info);
}

std::string QuillanRoads::tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns) {
    return m_engine.tag_json(json, use_lemmatizer, lemmatize_only_unknowns);
}

Pelmora::Pelmora() = default;

Pelmora::~Pelmora() = default;

int Pelmora::tag_socket(PelmoraParams& params) {
    // The socket is bound before the engine loads, which can take long: a
    // port that is taken is reported at once. Clients can connect only once
    // the engine is ready and the socket listens.
    std::string error;
    int server_socket = open_server_socket(params.internet_address, params.port_number, error);
    if (server_socket < 0) {
        std::cerr << "pelmora: " << error << std::endl;
        return 1;
    }
    try {
        Quillan::read_config(params.language, params);
        if (!m_tagger.init(params)) {
            std::cerr << "pelmora: the engine could not load its resources:\n" << m_tagger.get_init_error() << std::endl;
            ::close(server_socket);
            return 1;
        }
    } catch (const libconfig::ParseException& e) {
        std::cerr << "pelmora: " << config_parse_error_text(e.getFile() != nullptr ? e.getFile() : "", e) << std::endl;
        ::close(server_socket);
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "pelmora: the engine could not be loaded: " << e.what() << std::endl;
        ::close(server_socket);
        return 1;
    }

    m_pmain_cat = &setup_logger("pelmora_" + engine_detail::safe_file_name_part(params.language) + ".log", "pelmora");
    m_pmain_cat->setPriority(params.loglevel);
    m_pmain_cat->info("port: " + std::to_string(params.port_number));
    m_pmain_cat->info("ip address: " + params.internet_address);
    std::cout << "bind done" << std::endl;

    QuillanRoads roads(m_tagger);
    PelmoraServer server(roads, params, m_pmain_cat, std::cout);
    const int status = server.serve(server_socket);
    if (server_socket >= 0)
        ::close(server_socket);
    return status;
}

}  // namespace quillan
