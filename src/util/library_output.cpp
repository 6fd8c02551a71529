#include "util/library_output.h"

#include <atomic>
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

}  // namespace quillan
