// Logger set-up: one log4cpp category per component, each writing to its own
// file in the log directory, and two writers that guard a log call with an
// optional mutex.
#pragma once

#include <pthread.h>

#include <log4cpp/Category.hh>

#include <string>

namespace quillan {

// The log directory: $QUILLAN_LOG_DIR when set and not empty, else
// "/var/log/quillan". Read once, on the first call of this function or of
// setup_logger, and the same for the rest of the process.
std::string get_log_directory();

// Makes the category `logger_name` write to get_log_directory()/log_filename
// (the file name may hold a subdirectory such as "logs/"): prints
// "log path: <path>" (to library_output()), creates missing directories, opens the file (truncated
// the first time this process opens it, mode 0644) with the basic layout,
// switches additivity off, sets the priority to INFO and returns the category.
// A second set-up of the category with another file makes it write to both
// files. When the file cannot be opened, one warning goes to standard error
// and the category is returned without that file.
// Safe to call from static initialisers of other translation units.
log4cpp::Category& setup_logger(const std::string& log_filename, const std::string& logger_name);

// setup_logger for the library's components, whose categories are made when
// the library is loaded, before its user can choose where the library's lines
// go (util/library_output.h): the same category and file, but the file is
// opened (truncated the first time, as above) and "log path: <path>" printed
// when the first message reaches the file, not now. A component that logs
// nothing at its priority makes no file and prints nothing.
log4cpp::Category& setup_deferred_logger(const std::string& log_filename, const std::string& logger_name);

// When `pcat` accepts INFO (DEBUG) messages: locks `pmutex` if it is not null,
// writes `message` at that priority and unlocks. Otherwise does nothing.
void lu_lock_info_pthread(std::string message, log4cpp::Category* pcat, pthread_mutex_t* pmutex);
void lu_lock_debug_pthread(std::string message, log4cpp::Category* pcat, pthread_mutex_t* pmutex);

// A warning of a component that may run without a logger: written at WARN to
// `log`, or as "warning: <message>" to standard error when `log` is null, so
// that it is never lost.
void log_warning(log4cpp::Category* log, const std::string& message);

// A warning the user must see even when nobody reads the log: written as
// "warning: <message>" to standard error and, when `log` is not null, at WARN
// to `log`.
void warn_everywhere(log4cpp::Category* log, const std::string& message);

}  // namespace quillan
