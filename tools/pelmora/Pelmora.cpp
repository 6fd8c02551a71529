#include "Pelmora.h"

#include <malloc.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <libconfig.h++>
#include <log4cpp/Category.hh>

#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "PelmoraServer.h"
#include "engine/engine_names.h"
#include "lemmatizer/work_directory.h"
#include "util/config_file.h"
#include "util/library_output.h"
#include "util/logging_utils.h"
#include "util/process.h"

namespace quillan {

namespace {

// SIGTERM and SIGINT, blocked in the thread that makes this and in every
// thread made after it, and taken by a thread of its own: it removes the
// process's private work folders (their exit handler would not run) and lets
// the signal end the process as it would have.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_before);
        m_signal_fd = ::signalfd(-1, &m_signals, SFD_CLOEXEC);
        if (::pipe2(m_stop, O_CLOEXEC) != 0)
            m_stop[0] = m_stop[1] = -1;
        m_thread = std::thread([this] { watch(); });
    }
    ~StopSignals() {
        if (m_stop[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_stop[1], &byte, 1);
        }
        m_thread.join();
        for (int fd : {m_signal_fd, m_stop[0], m_stop[1]})
            if (fd >= 0)
                ::close(fd);
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // What to do when a signal came, before the process ends (empty: nothing).
    void before_stop(std::function<void()> action) {
        std::lock_guard<std::mutex> lock(m_action_mutex);
        m_before_stop = std::move(action);
    }

private:
    void watch() {
        if (m_signal_fd < 0)
            return;
        pollfd ready[2] = {{m_signal_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        while (::poll(ready, m_stop[0] >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
        }
        if ((ready[0].revents & POLLIN) == 0)
            return;
        signalfd_siginfo info{};
        if (::read(m_signal_fd, &info, sizeof(info)) != static_cast<ssize_t>(sizeof(info)))
            return;
        const int signal_number = static_cast<int>(info.ssi_signo);
        std::cerr << "pelmora: " << strsignal(signal_number) << "; the server stops" << std::endl;
        {
            std::lock_guard<std::mutex> lock(m_action_mutex);
            if (m_before_stop)
                m_before_stop();
        }
        remove_private_temp_dirs_for_exit();
        ::signal(signal_number, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal_number);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(signal_number);
    }

    sigset_t m_signals{};
    sigset_t m_before{};
    int m_signal_fd = -1;
    int m_stop[2] = {-1, -1};
    std::mutex m_action_mutex;
    std::function<void()> m_before_stop;
    std::thread m_thread;
};

// Sends the lines the engine prints (library_output) through the server's
// trace writer, so that a reader of standard output that stops reading cannot
// stop the engine; the stream they went to before comes back at the end.
class EngineOutput {
public:
    explicit EngineOutput(TraceWriter& writer) : m_lines(writer), m_stream(&m_lines), m_before(&library_output()) {
        set_library_output(&m_stream);
    }
    ~EngineOutput() {
        m_stream.flush();
        set_library_output(m_before);
    }
    EngineOutput(const EngineOutput&) = delete;
    EngineOutput& operator=(const EngineOutput&) = delete;

private:
    TraceLineBuffer m_lines;
    std::ostream m_stream;
    std::ostream* m_before;
};

}  // namespace

void QuillanRoads::tag_text(const std::string& text, bool debug_info, bool use_lemmatizer, std::ostream& out) {
    int current_sentence_index = -1;
    m_engine.tag_to(text, debug_info, true, current_sentence_index, out, use_lemmatizer);
}

std::string QuillanRoads::tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer) {
    return m_engine.tag_xml(xml, debug_info, use_lemmatizer);
}

std::string QuillanRoads::tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns) {
    return m_engine.tag_json(json, use_lemmatizer, lemmatize_only_unknowns);
}

Pelmora::Pelmora() : m_roads(m_tagger) {}

Pelmora::~Pelmora() = default;

std::string Pelmora::receive_string(int socket) {
    if (!m_server)
        m_server = std::make_unique<PelmoraServer>(m_roads, PelmoraServerSettings(), m_pmain_cat, std::cout);
    return m_server->receive_string(socket);
}

bool Pelmora::send_string(int socket, const std::string& text) {
    if (!m_server)
        m_server = std::make_unique<PelmoraServer>(m_roads, PelmoraServerSettings(), m_pmain_cat, std::cout);
    return m_server->send_string(socket, text);
}

void Pelmora::encode_length(unsigned long n, char* header) {
    if (!m_server)
        m_server = std::make_unique<PelmoraServer>(m_roads, PelmoraServerSettings(), m_pmain_cat, std::cout);
    m_server->encode_length(n, header);
}

std::uint32_t Pelmora::decode_length(char* header) { return PelmoraServer::decode_length(header); }

int Pelmora::tag_socket(PelmoraParams& params) {
    // Each thread that allocates would get a malloc arena of its own, and
    // each arena reserves 64 MiB of address space: a few dozen connection
    // threads would take what the engine needs under an address-space
    // limit. They allocate little, so they share one arena; the engine keeps
    // the main one.
    ::mallopt(M_ARENA_MAX, 2);
    // Before anything else: a stop during loading cleans up as well.
    StopSignals stop_signals;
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

    // Long replies wait in the private work folder that the outside programs
    // use too (removed when the server ends).
    const std::string spool_directory = private_work_directory(params.temp_directory);
    // The trace goes to standard output as it is, the engine's lines through
    // the trace (EngineOutput). Kept to the end of the process: a trace
    // writer stuck on an output nobody reads outlives the server.
    static std::ostream standard_output(std::cout.rdbuf());
    m_server = std::make_unique<PelmoraServer>(m_roads, params, m_pmain_cat, standard_output, spool_directory);
    // A stop by signal ends the process at once: the trace lines already
    // queued (those of the requests answered last) are written first.
    TraceWriter& trace_writer = m_server->trace_writer();
    stop_signals.before_stop([&trace_writer] {
        trace_writer.flush(1.0);
        standard_output.flush();
    });
    int status = 0;
    {
        EngineOutput engine_output(m_server->trace_writer());
        status = m_server->serve(server_socket);
    }
    stop_signals.before_stop(nullptr);
    m_server.reset();
    if (server_socket >= 0)
        ::close(server_socket);
    return status;
}

}  // namespace quillan
