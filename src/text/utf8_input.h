// UTF-8 checks and decoding shared by the segmentation classes. Text enters
// the system through them, so they refuse malformed bytes with a message that
// says where, and then walk the text once, code point by code point.
#pragma once

#include <glib.h>

#include <cstddef>
#include <string>

namespace quillan {
namespace text_detail {

// The byte offset of the first byte of `bytes` that is not part of a valid
// UTF-8 character (a NUL byte counts as invalid, as for
// Glib::ustring::validate); std::string::npos when the text is valid.
std::size_t invalid_utf8_offset(const std::string& bytes);

// Why `bytes` is refused as text, at `offset` as invalid_utf8_offset gives
// it, worded to follow the text's name: "holds a NUL byte (byte 2), which
// text may not contain" (a NUL is valid UTF-8, but no text to tag holds one)
// or "is not valid UTF-8 (byte 8)".
std::string invalid_text_reason(const std::string& bytes, std::size_t offset);

// Throws std::invalid_argument naming `where` and the byte offset of the first
// byte that is not part of a valid UTF-8 character (a NUL byte counts as
// invalid, as for Glib::ustring::validate) when `bytes` is not valid UTF-8.
void require_utf8(const std::string& bytes, const char* where);

// Decodes the character at byte `i` of valid UTF-8 text into `c` and gives the
// byte index of the next character. A carriage return directly followed by a
// line feed is read as one line feed (CRLF is taken as LF).
inline std::size_t next_char(const std::string& s, std::size_t i, gunichar& c) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        if (b0 == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            c = '\n';
            return i + 2;
        }
        c = b0;
        return i + 1;
    }
    if (b0 < 0xE0) {
        c = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        return i + 2;
    }
    if (b0 < 0xF0) {
        c = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        return i + 3;
    }
    c = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
        ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
    return i + 4;
}

// Appends the UTF-8 form of `c` to `out`.
inline void append_char(std::string& out, gunichar c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    char buf[6];
    const int n = g_unichar_to_utf8(c, buf);
    out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace text_detail
}  // namespace quillan
