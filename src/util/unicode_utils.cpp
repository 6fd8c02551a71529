#include "util/unicode_utils.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "util/string_utils.h"

namespace quillan {

namespace {

const char* const TRIM_SET = "\t \r\n\f\v";

// Byte length of the first character of a non-empty text.
size_t first_char_length(const std::string& s) {
    gunichar cp;
    return utf8_step(s, 0, cp);
}

Glib::ustring change_first(const std::string& raw, bool upper) {
    if (raw.empty())
        return Glib::ustring();
    Glib::ustring whole(raw);
    if (!whole.validate())
        return whole;  // malformed text is left as it is rather than guessed at
    const size_t n = first_char_length(raw);
    Glib::ustring first(raw.substr(0, n));
    return (upper ? first.uppercase() : first.lowercase()) + Glib::ustring(raw.substr(n));
}

// The UTF-8 sequence at s[i]: its length in bytes and its code point, or 0
// where no sequence begins (a byte that cannot lead one, a cut sequence, a
// byte that does not continue it). The strict form also refuses overlong
// three- and four-byte forms, surrogates and values beyond U+10FFFF (the lead
// bytes C0, C1 and F5 to FF are refused in both forms).
template <bool strict>
inline std::size_t decode_sequence(const std::string& s, std::size_t i, gunichar& cp) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    size_t len;
    gunichar value;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (b & 0x3F);
    }
    if (strict && ((len == 3 && value < 0x800) || (len == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
                   (value >= 0xD800 && value <= 0xDFFF)))
        return 0;
    cp = value;
    return len;
}

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8 decoding and encoding
// ---------------------------------------------------------------------------

// A byte that does not begin a well-formed sequence counts as one character
// of its own, with a value that no real character has (0xDC00 plus the byte,
// a lone surrogate), so that malformed text never reads past the end and
// never compares equal to a real character.
std::size_t utf8_step(const std::string& s, std::size_t i, gunichar& cp) {
    const std::size_t len = decode_sequence<false>(s, i, cp);
    if (len != 0)
        return len;
    cp = 0xDC00 + static_cast<unsigned char>(s[i]);
    return 1;
}

std::size_t utf8_step_strict(const std::string& s, std::size_t i, gunichar& cp) {
    const std::size_t len = decode_sequence<true>(s, i, cp);
    if (len == 0)
        cp = 0;
    return len;
}

bool decode_utf8(std::string_view s, std::u32string& out) {
    out.resize(s.size());
    std::size_t n = 0;
    for (; n < s.size() && static_cast<unsigned char>(s[n]) < 0x80 && s[n] != '\0'; ++n)
        out[n] = static_cast<char32_t>(s[n]);
    if (n == s.size())
        return true;
    const char* rest = s.data() + n;
    const char* end = s.data() + s.size();
    if (!g_utf8_validate(rest, static_cast<gssize>(end - rest), nullptr)) {
        out.clear();
        return false;
    }
    for (const char* p = rest; p < end; p = g_utf8_next_char(p))
        out[n++] = static_cast<char32_t>(g_utf8_get_char(p));
    out.resize(n);
    return true;
}

void append_utf8(std::string& out, gunichar c) {
    char buf[8];
    const int n = g_unichar_to_utf8(c, buf);
    out.append(buf, static_cast<size_t>(n));
}

// ---------------------------------------------------------------------------
// Case changes
// ---------------------------------------------------------------------------

std::string capitalize_first_unicode(const std::string& s) {
    return change_first(s, true).raw();
}

Glib::ustring capitalize_first_unicode_glib(const Glib::ustring& ustr) {
    return change_first(ustr.raw(), true);
}

std::string downcase_first_unicode(const std::string& s) {
    return change_first(s, false).raw();
}

Glib::ustring downcase_first_unicode_glib(const Glib::ustring& s) {
    return change_first(s.raw(), false);
}

Glib::ustring downcase_rest_unicode(const Glib::ustring& s) {
    const std::string& raw = s.raw();
    if (raw.empty() || !s.validate())
        return s;
    const size_t n = first_char_length(raw);
    if (is_ascii(std::string_view(raw).substr(n))) {
        std::string out = raw;
        ascii_lowercase(out, n);
        return Glib::ustring(std::move(out));
    }
    return Glib::ustring(raw.substr(0, n)) + Glib::ustring(raw.substr(n)).lowercase();
}

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void ascii_lowercase(std::string& s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] >= 'A' && s[i] <= 'Z')
            s[i] = static_cast<char>(s[i] - 'A' + 'a');
}

std::string convert_lowercase(std::string s) {
    if (is_ascii(s)) {
        ascii_lowercase(s);
        return s;
    }
    Glib::ustring u(s);
    if (u.validate())
        return u.lowercase().raw();
    ascii_lowercase(s);
    return s;
}

Glib::ustring capitalize_multi_token_expression(const Glib::ustring& str) {
    std::vector<std::string> words;
    tokenize_arg(str.raw(), " ", words);
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += capitalize_first_unicode(words[i]);
    }
    return Glib::ustring(out);
}

// ---------------------------------------------------------------------------
// Trimming, character classes and code points
// ---------------------------------------------------------------------------

Glib::ustring utrim(Glib::ustring s) {
    // The trim set is ASCII, so the bytes can be trimmed directly.
    const std::string& raw = s.raw();
    const size_t first = raw.find_first_not_of(TRIM_SET);
    if (first == std::string::npos)
        return Glib::ustring();
    const size_t last = raw.find_last_not_of(TRIM_SET);
    return Glib::ustring(raw.substr(first, last - first + 1));
}

bool is_number_or_letter(gunichar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool all_alphanum(Glib::ustring s) {
    // Every ASCII letter or digit is one byte, and no byte of a longer
    // sequence is one of them.
    for (char c : s.raw())
        if (!is_number_or_letter(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool contains_alpha(const Glib::ustring& s) {
    const std::string& raw = s.raw();
    for (size_t i = 0; i < raw.size();) {
        gunichar cp;
        i += utf8_step(raw, i, cp);
        if (g_unichar_isalpha(cp))
            return true;
    }
    return false;
}

bool decode_code_points(const Glib::ustring& s, std::u32string& out) {
    return decode_utf8(s.raw(), out);
}

Glib::ustring revert(const Glib::ustring& str) {
    const std::string& raw = str.raw();
    std::string out(raw.size(), '\0');
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size();) {
        gunichar cp;
        const size_t n = utf8_step(raw, i, cp);
        end -= n;
        raw.copy(&out[end], n, i);
        i += n;
    }
    return Glib::ustring(out);
}

void replace(Glib::ustring& s, gunichar c1, gunichar c2) {
    const std::string& raw = s.raw();
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        gunichar cp;
        const size_t n = utf8_step(raw, i, cp);
        if (cp == c1 && (n > 1 || cp < 0x80))
            append_utf8(out, c2);
        else
            out.append(raw, i, n);
        i += n;
    }
    s = out;
}

int find(Glib::ustring s, gunichar c, Glib::ustring::size_type start_index, Glib::ustring::size_type end_index) {
    const std::string& raw = s.raw();
    Glib::ustring::size_type index = 0;
    for (size_t i = 0; i < raw.size() && index < end_index; ++index) {
        gunichar cp;
        i += utf8_step(raw, i, cp);
        if (index >= start_index && cp == c)
            return static_cast<int>(index);
    }
    return -1;
}

}  // namespace quillan
