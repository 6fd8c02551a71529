#include "util/encodings.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace quillan {

// ---------------------------------------------------------------------------
// Byte and character-set conversions
// ---------------------------------------------------------------------------

unsigned char convert_to_unsigned(char c) {
    return static_cast<unsigned char>(c);
}

char convert_to_signed(unsigned char c) {
    return static_cast<char>(c);
}

void convert_latin1_to_utf8(const char* in, char* out) {
    while (*in) {
        const unsigned char b = static_cast<unsigned char>(*in++);
        if (b < 0x80) {
            *out++ = static_cast<char>(b);
        } else {
            *out++ = static_cast<char>(b < 0xC0 ? 0xC2 : 0xC3);
            *out++ = static_cast<char>((b & 0x3F) | 0x80);
        }
    }
    *out = '\0';
}

std::string convert_latin1_to_utf8(const std::string& s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0)
            break;  // a zero byte ends Latin-1 text, as in the char* form
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(b < 0xC0 ? 0xC2 : 0xC3);
            out += static_cast<char>((b & 0x3F) | 0x80);
        }
    }
    return out;
}

std::string convert_encoding(const std::string& s, const std::string& encoding1, const std::string& encoding2) {
    iconv_t cd = iconv_open(encoding1.c_str(), encoding2.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();

    std::string input = s;  // iconv wants a non-const input pointer
    char* in_ptr = input.empty() ? nullptr : &input[0];
    size_t in_left = input.size();
    std::string result;
    // Grow the output as needed: a target character set may need more than
    // twice the input's bytes (UTF-16, UTF-32), and cutting the text short
    // would lose it silently.
    std::vector<char> buffer(2 * input.size() + 16);
    while (in_left > 0) {
        char* out_ptr = buffer.data();
        size_t out_left = buffer.size();
        const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        result.append(buffer.data(), buffer.size() - out_left);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno != E2BIG)
            break;  // invalid or incomplete input: keep what was converted
    }
    // Let stateful encodings write their closing shift sequence.
    char* out_ptr = buffer.data();
    size_t out_left = buffer.size();
    if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) != static_cast<size_t>(-1))
        result.append(buffer.data(), buffer.size() - out_left);
    iconv_close(cd);
    return result;
}

// ---------------------------------------------------------------------------
// Latin-1 case changes
// ---------------------------------------------------------------------------

// The accented letters of Latin-1 that have a case partner 32 below
// (224-230, 232-239, 242-246, 249-252). The C library does the same for
// ASCII letters; where a Latin-1 locale is missing it leaves every other byte
// alone, and that is what these helpers give, without touching the process
// locale.
namespace {
bool is_latin1_lower_accented(unsigned char b) {
    return (b >= 224 && b <= 230) || (b >= 232 && b <= 239) || (b >= 242 && b <= 246) || (b >= 249 && b <= 252);
}
}  // namespace

char capitalize_char_latin1(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    if (is_latin1_lower_accented(b))
        return static_cast<char>(b - 32);
    return c;
}

char downcase_char_latin1(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 32);
    if (b >= 192 && b <= 223 && is_latin1_lower_accented(static_cast<unsigned char>(b + 32)))
        return static_cast<char>(b + 32);
    return c;
}

std::string capitalize_first_latin1(const std::string& s) {
    if (s.empty())
        return s;
    std::string out = s;
    out[0] = capitalize_char_latin1(out[0]);
    return out;
}

}  // namespace quillan
