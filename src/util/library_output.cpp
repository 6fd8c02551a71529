#include "util/library_output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace quillan {

namespace {

// A stream without a buffer: it is in a failed state from the start, so every
// write to it does nothing.
std::ostream& silent_stream() {
    static std::ostream* stream = new std::ostream(nullptr);
    return *stream;
}

std::atomic<std::ostream*>& chosen_stream() {
    static std::atomic<std::ostream*> stream{&std::cout};
    return stream;
}

}  // namespace

std::ostream& library_output() {
    // Standard output may not be constructed yet when a static initialiser of
    // another file asks first; this object guarantees it is.
    static std::ios_base::Init ios_init;
    return *chosen_stream().load();
}

void set_library_output(std::ostream* stream) {
    chosen_stream().store(stream != nullptr ? stream : &silent_stream());
}

bool flush_standard_output(std::string& reason) {
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good())
        return true;
    // An error met by an earlier flush leaves its mark on the file but no
    // errno of its own.
    reason = !flushed && error != 0 ? std::strerror(error) : "";
    return false;
}

}  // namespace quillan
