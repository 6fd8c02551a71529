#include "util/logging_utils.h"

#include <fcntl.h>
#include <unistd.h>

#include <log4cpp/AppenderSkeleton.hh>
#include <log4cpp/BasicLayout.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/Priority.hh>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <utility>

#include "util/library_output.h"

namespace quillan {

namespace {

// Loggers are set up from static initialisers of other translation units, in
// an order nobody controls, and may log from static destructors: the state is
// made on first use and never destroyed.
struct LogState {
    std::string directory;
    // Files this process has opened: only the first opening truncates, so two
    // categories sharing a file do not wipe each other's lines.
    std::set<std::string> opened_paths;
    // (category, file) pairs already connected, so that setting up the same
    // category on the same file again does not write every message twice.
    std::set<std::pair<std::string, std::string>> connections;
    bool warned = false;
};

LogState& log_state() {
    static LogState* state = [] {
        auto* s = new LogState;
        const char* dir = std::getenv("QUILLAN_LOG_DIR");
        s->directory = (dir && *dir) ? dir : "/var/log/quillan";
        return s;
    }();
    return *state;
}

void create_directories(const std::string& path) {
    if (path.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);  // a failure shows when the file is opened
}

}  // namespace

std::string get_log_directory() {
    return log_state().directory;
}

namespace {

// Opens the log file `path` for appending, creating the folders it needs; the
// first opening in this process truncates it. -1 after one warning (for the
// whole process) when it cannot be opened.
int open_log_file(const std::string& path) {
    LogState& state = log_state();
    create_directories(state.directory);
    create_directories(state.directory + "/logs");
    create_directories(std::filesystem::path(path).parent_path().string());

    // The file is opened here rather than by the appender, which would drop
    // every message silently when the open fails.
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    if (!state.opened_paths.count(path))
        flags |= O_TRUNC;
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (!state.warned) {
            state.warned = true;
            std::cerr << "Warning: cannot open log file " << path << " (" << std::strerror(errno)
                      << "); its messages are lost" << std::endl;
        }
        return -1;
    }
    state.opened_paths.insert(path);
    return fd;
}

// A file appender with the basic layout on `fd`, which it owns.
log4cpp::Appender* file_appender(int fd) {
    log4cpp::Appender* appender = new log4cpp::FileAppender("FileAppender", fd);
    appender->setLayout(new log4cpp::BasicLayout());
    return appender;
}

// Opens its file, and says so, when the first message reaches it.
class DeferredFileAppender : public log4cpp::AppenderSkeleton {
public:
    explicit DeferredFileAppender(std::string path)
        : log4cpp::AppenderSkeleton("DeferredFileAppender"), m_path(std::move(path)) {}
    ~DeferredFileAppender() override { close(); }

    bool reopen() override { return m_file ? m_file->reopen() : true; }
    void close() override {
        if (m_file)
            m_file->close();
    }
    bool requiresLayout() const override { return false; }
    void setLayout(log4cpp::Layout* layout) override { delete layout; }

protected:
    void _append(const log4cpp::LoggingEvent& event) override {
        if (!m_opened) {
            m_opened = true;
            library_output() << "log path: " << m_path << std::endl;
            const int fd = open_log_file(m_path);
            if (fd >= 0)
                m_file.reset(file_appender(fd));
        }
        if (m_file)
            m_file->doAppend(event);
    }

private:
    std::string m_path;
    bool m_opened = false;
    std::unique_ptr<log4cpp::Appender> m_file;
};

// The category `logger_name` with additivity off and priority INFO, and
// whether it is already connected to `path`.
log4cpp::Category& prepared_category(const std::string& logger_name, const std::string& path, bool& connected) {
    log4cpp::Category& category = log4cpp::Category::getInstance(logger_name);
    category.setAdditivity(false);
    category.setPriority(log4cpp::Priority::INFO);
    connected = !log_state().connections.insert(std::make_pair(logger_name, path)).second;
    return category;
}

}  // namespace

log4cpp::Category& setup_logger(const std::string& log_filename, const std::string& logger_name) {
    // std::cerr may not be constructed yet when this runs from another file's
    // static initialiser; this object guarantees it is.
    static std::ios_base::Init ios_init;
    const std::string path = log_state().directory + "/" + log_filename;
    library_output() << "log path: " << path << std::endl;

    bool connected = false;
    log4cpp::Category& category = prepared_category(logger_name, path, connected);
    if (connected)
        return category;
    const int fd = open_log_file(path);
    if (fd < 0) {
        // Not connected after all: a later set-up may try again.
        log_state().connections.erase(std::make_pair(logger_name, path));
        return category;
    }
    // The category owns the appender, the appender its layout and descriptor.
    category.addAppender(file_appender(fd));
    return category;
}

log4cpp::Category& setup_deferred_logger(const std::string& log_filename, const std::string& logger_name) {
    static std::ios_base::Init ios_init;
    const std::string path = log_state().directory + "/" + log_filename;
    bool connected = false;
    log4cpp::Category& category = prepared_category(logger_name, path, connected);
    if (!connected)
        category.addAppender(new DeferredFileAppender(path));
    return category;
}

void lu_lock_info_pthread(std::string message, log4cpp::Category* pcat, pthread_mutex_t* pmutex) {
    if (!pcat || !pcat->isInfoEnabled())
        return;
    if (pmutex)
        pthread_mutex_lock(pmutex);
    pcat->info(message);
    if (pmutex)
        pthread_mutex_unlock(pmutex);
}

void lu_lock_debug_pthread(std::string message, log4cpp::Category* pcat, pthread_mutex_t* pmutex) {
    if (!pcat || !pcat->isDebugEnabled())
        return;
    if (pmutex)
        pthread_mutex_lock(pmutex);
    pcat->debug(message);
    if (pmutex)
        pthread_mutex_unlock(pmutex);
}

void log_warning(log4cpp::Category* log, const std::string& message) {
    if (log)
        log->warn(message);
    else
        std::cerr << "warning: " << message << std::endl;
}

void warn_everywhere(log4cpp::Category* log, const std::string& message) {
    std::cerr << "warning: " << message << std::endl;
    if (log)
        log->warn(message);
}

}  // namespace quillan
