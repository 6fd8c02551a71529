/*
 * Checks text with GLib and turns a failure into a byte offset, from which either a worded reason
 * or an exception is built.
 */
#include "text/utf8_input.h"

#include <stdexcept>

namespace quillan {
namespace text_detail {

std::size_t invalid_utf8_offset(const std::string& bytes) {
    const gchar* end = nullptr;
    if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &end))
        return std::string::npos;
    // GLib leaves end at the first bad byte, so two ASCII letters followed by a byte FF give 2.
    // Because a length is passed, a NUL byte stops it too.
    return static_cast<std::size_t>(end - bytes.data());
}

std::string invalid_text_reason(const std::string& bytes, std::size_t offset) {
    const std::string at = "(byte " + std::to_string(offset) + ")";
    // The bounds test comes first, so an offset past the end gets the general wording.
    if (offset < bytes.size() && bytes[offset] == '\0')
        return "holds a NUL byte " + at + ", which text may not contain";
    return "is not valid UTF-8 " + at;
}

void require_utf8(const std::string& bytes, const char* where) {
    const std::size_t offset = invalid_utf8_offset(bytes);
    if (offset == std::string::npos)
        return;
    throw std::invalid_argument(std::string(where) + ": text is not valid UTF-8 (byte offset " +
                                std::to_string(offset) + " of " + std::to_string(bytes.size()) + ")");
}

}  // namespace text_detail
}  // namespace quillan
