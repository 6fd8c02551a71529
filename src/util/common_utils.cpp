#include "util/common_utils.h"
#include "util/library_output.h"

#include <glib.h>
#include <iconv.h>
#include <sys/time.h>

#include <libxml++/libxml++.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iostream>
#include <limits>

namespace quillan {

namespace {

const char* const TRIM_SET = "\t \r\n\f\v";

// Decodes the UTF-8 sequence at s[i]: gives its length in bytes and its code
// point. A byte that does not begin a well-formed sequence counts as one
// character of its own, with a value that no real character has (0xDC00 plus
// the byte, a lone surrogate), so that malformed text never reads past the end
// and never compares equal to a real character.
size_t utf8_step(const std::string& s, size_t i, gunichar& cp) {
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
        cp = 0xDC00 + b0;
        return 1;
    }
    if (i + len > s.size()) {
        cp = 0xDC00 + b0;
        return 1;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            cp = 0xDC00 + b0;
            return 1;
        }
        value = (value << 6) | (b & 0x3F);
    }
    cp = value;
    return len;
}

std::vector<gunichar> decode(const std::string& s) {
    std::vector<gunichar> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        gunichar cp;
        i += utf8_step(s, i, cp);
        out.push_back(cp);
    }
    return out;
}

void append_utf8(std::string& out, gunichar c) {
    char buf[8];
    const int n = g_unichar_to_utf8(c, buf);
    out.append(buf, static_cast<size_t>(n));
}

// Byte length of the first character of a non-empty text.
size_t first_char_length(const std::string& s) {
    gunichar cp;
    return utf8_step(s, 0, cp);
}

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads sign and digits the way strtol does, saturating at [min_value, max_value].
long long parse_saturating(const std::string& s, long long min_value, long long max_value) {
    size_t i = 0;
    while (i < s.size() && is_ascii_space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate towards the limit of the sign, so that the most negative
    // value is reachable and nothing overflows.
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int digit = s[i] - '0';
        if (negative) {
            if (value < (min_value + digit) / 10)
                return min_value;
            value = value * 10 - digit;
            if (value < min_value)
                return min_value;
        } else {
            if (value > (max_value - digit) / 10)
                return max_value;
            value = value * 10 + digit;
        }
    }
    return value;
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

}  // namespace

// ---------------------------------------------------------------------------
// Prefix, suffix and splitting
// ---------------------------------------------------------------------------

bool vstarts_with(const std::string& str, const std::string& prefix) {
    return str.size() >= prefix.size() && str.compare(0, prefix.size(), prefix) == 0;
}

bool vends_with(const std::string& str, const std::string& suffix) {
    return str.size() >= suffix.size() && str.compare(str.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool vstarts_with_ustring(const Glib::ustring& str, const Glib::ustring& prefix) {
    // Equal code point sequences are equal byte sequences.
    return vstarts_with(str.raw(), prefix.raw());
}

namespace {
template <typename Add>
void split_at_any(const std::string& s, const std::string& sep, Add add) {
    if (sep.empty()) {
        if (!s.empty())
            add(s);
        return;
    }
    size_t start = 0;
    while (start < s.size()) {
        size_t pos = s.find_first_of(sep, start);
        if (pos == std::string::npos)
            pos = s.size();
        if (pos > start)
            add(s.substr(start, pos - start));
        start = pos + 1;
    }
}
}  // namespace

void tokenize_arg(const std::string& s, const std::string& sep, std::vector<std::string>& tokens) {
    split_at_any(s, sep, [&tokens](std::string piece) { tokens.push_back(std::move(piece)); });
}

void tokenize_arg_set(const std::string& s, const std::string& sep, std::set<std::string>& tokens) {
    split_at_any(s, sep, [&tokens](std::string piece) { tokens.insert(std::move(piece)); });
}

std::shared_ptr<std::vector<std::string>> tokenize(const std::string& s, const std::string& sep) {
    auto result = std::make_shared<std::vector<std::string>>();
    tokenize_arg(s, sep, *result);
    return result;
}

void parse_numbers(const std::string& numbers, const std::string& sep, std::vector<int>& output_numbers) {
    split_at_any(numbers, sep,
                 [&output_numbers](const std::string& piece) { output_numbers.push_back(parse_int_saturating(piece)); });
}

void parse_numbers_set(const std::string& numbers, const std::string& sep, std::set<int>& output_numbers) {
    split_at_any(numbers, sep,
                 [&output_numbers](const std::string& piece) { output_numbers.insert(parse_int_saturating(piece)); });
}

void tokenize_ustring(const Glib::ustring& word, const Glib::ustring& separator,
                      std::vector<Glib::ustring>& target_segments, bool allow_empty_segments) {
    const std::string& raw = word.raw();
    const std::string& sep = separator.raw();
    auto add = [&](size_t from, size_t to) {
        if (to > from || allow_empty_segments)
            target_segments.push_back(Glib::ustring(raw.substr(from, to - from)));
    };
    if (sep.empty()) {
        add(0, raw.size());
        return;
    }
    // Works on the UTF-8 bytes: a separator made of whole characters can only
    // match at a character boundary. The next piece begins after the whole
    // separator.
    size_t start = 0;
    for (size_t pos = raw.find(sep); pos != std::string::npos; pos = raw.find(sep, start)) {
        add(start, pos);
        start = pos + sep.size();
    }
    add(start, raw.size());
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

int parse_int_saturating(const std::string& s) {
    return static_cast<int>(parse_saturating(s, INT_MIN, INT_MAX));
}

long long parse_long_saturating(const std::string& s) {
    return parse_saturating(s, LLONG_MIN, LLONG_MAX);
}

int hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

// "-12.5", "7": an optional minus, digits, and optionally a point followed
// by digits. Every correctly rounding reader gives such a text one value.
bool is_plain_decimal(const std::string& s) {
    std::size_t i = s.empty() || s[0] != '-' ? 0 : 1;
    const std::size_t integer_start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == integer_start)
        return false;
    if (i == s.size())
        return true;
    if (s[i] != '.' || ++i == s.size())
        return false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    return i == s.size();
}

}  // namespace

double convert_string_to_double(const std::string& s) {
    // Scores in candidate lines are read many times per request; a stream is
    // slow to make. Both roads round correctly, so they agree.
    if (is_plain_decimal(s)) {
        double value = 0.0;
        const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
        if (result.ec == std::errc() && result.ptr == s.data() + s.size())
            return value;
    }
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double value = 0.0;
    if (!(in >> value))
        return 0.0;
    return value;
}

double convert_ustring_to_double(const Glib::ustring& s) {
    return convert_string_to_double(s.raw());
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
    return Glib::ustring(raw.substr(0, n)) + Glib::ustring(raw.substr(n)).lowercase();
}

std::string convert_lowercase(std::string s) {
    // ASCII text lower-cases alike by the Unicode rules and byte by byte.
    if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    }
    Glib::ustring u(s);
    if (u.validate())
        return u.lowercase().raw();
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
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
    out.clear();
    if (!s.validate())
        return false;
    out.reserve(s.bytes());
    for (auto it = s.begin(); it != s.end(); ++it)
        out.push_back(static_cast<char32_t>(*it));
    return true;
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

std::string concatenate_duplicate(std::string str, int len) {
    std::string out;
    if (len <= 0)
        return out;
    out.reserve(str.size() * static_cast<size_t>(len));
    for (int i = 0; i < len; ++i)
        out += str;
    return out;
}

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
// Comparison through diff
// ---------------------------------------------------------------------------

bool equivalent(const std::string& s1, const std::string& s2, const std::string& temp_directory) {
    const std::string file1 = temp_directory + "/file1.txt";
    const std::string file2 = temp_directory + "/file2.txt";
    {
        std::ofstream out1(file1, std::ios::trunc);
        out1 << s1 << "\n";
        std::ofstream out2(file2, std::ios::trunc);
        out2 << s2 << "\n";
    }
    const ExecResult result =
        exec_with_status("diff --brief -b -B " + shell_quote(file1) + " " + shell_quote(file2));
    library_output() << result.output << std::endl;
    // diff says "same" with status 0 and no output; a diff that could not run
    // (or could not read a file) must not count as "same".
    return result.ok() && result.output.empty();
}

// ---------------------------------------------------------------------------
// XML and request text
// ---------------------------------------------------------------------------

namespace {

bool is_legal_xml_char(unsigned long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// True when s[amp] == '&' begins a reference an XML parser accepts without a
// DTD: one of the five predefined entities, or a character reference to a
// legal XML character.
bool is_well_formed_reference(const std::string& s, size_t amp) {
    size_t i = amp + 1;
    if (i < s.size() && s[i] == '#') {
        ++i;
        const bool hex = i < s.size() && s[i] == 'x';
        if (hex)
            ++i;
        const size_t digits_start = i;
        unsigned long value = 0;
        for (; i < s.size(); ++i) {
            const int d = hex ? hex_digit_value(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
            if (d < 0)
                break;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            if (value > 0x10FFFF)
                value = 0x110000;  // stays beyond every legal character
        }
        return i > digits_start && i < s.size() && s[i] == ';' && is_legal_xml_char(value);
    }
    static const char* const predefined[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (const char* name : predefined)
        if (s.compare(i, std::char_traits<char>::length(name), name) == 0)
            return true;
    return false;
}

}  // namespace

Glib::ustring xml_escape(const Glib::ustring& s) {
    // The five characters are ASCII and never part of a longer UTF-8
    // sequence, so the bytes are escaped directly, in one pass.
    const std::string& raw = s.raw();
    if (raw.find_first_of("&<>\"'") == std::string::npos)
        return s;
    std::string out;
    out.reserve(raw.size() + raw.size() / 4 + 16);
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                // A kept reference is copied as it stands: its name, digits and
                // ';' need no escaping.
                out += is_well_formed_reference(raw, i) ? "&" : "&amp;";
                break;
            default:
                out += c;
        }
    }
    return Glib::ustring(out);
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

void parse_arguments(const std::string& str, std::map<std::string, std::string>& map_parameters) {
    std::vector<std::string> pieces;
    tokenize_arg(str, "&", pieces);
    for (const std::string& piece : pieces) {
        std::vector<std::string> parts;
        tokenize_arg(piece, "=", parts);
        if (parts.size() >= 2)
            map_parameters.insert(std::make_pair(parts[0], parts[1]));
    }
}

std::string get_text_node_contents(xmlpp::Element* pelement) {
    std::string contents;
    if (!pelement)
        return contents;
    for (xmlpp::Node* child : pelement->get_children()) {
        if (const auto* text = dynamic_cast<const xmlpp::TextNode*>(child))
            contents += text->get_content().raw();
    }
    return contents;
}

// ---------------------------------------------------------------------------
// Distance, search and replacement
// ---------------------------------------------------------------------------

int levenshtein_distance(const Glib::ustring& s1, const Glib::ustring& s2, bool allow_exchanges) {
    const std::vector<gunichar> a = decode(s1.raw());
    const std::vector<gunichar> b = decode(s2.raw());
    const size_t n = a.size();
    const size_t m = b.size();
    // The table is filled column by column and a cell reads at most two
    // columns back, so three columns suffice: memory stays linear even for
    // long texts.
    std::vector<int> before_last(n + 1), last(n + 1), current(n + 1);
    for (size_t i = 0; i <= n; ++i)
        last[i] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
        current[0] = static_cast<int>(j);
        for (size_t i = 1; i <= n; ++i) {
            if (a[i - 1] == b[j - 1]) {
                current[i] = last[i - 1];
                continue;
            }
            int best = std::min(last[i], std::min(current[i - 1], last[i - 1])) + 1;
            if (allow_exchanges && i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, before_last[i - 2] + 1);
            current[i] = best;
        }
        std::swap(before_last, last);
        std::swap(last, current);
    }
    return last[n];
}

std::string::size_type search_string(const std::string& str, const std::string& search_str, int start, int end) {
    size_t limit = str.size();
    if (end >= 0 && static_cast<size_t>(end) < limit)
        limit = static_cast<size_t>(end);
    size_t pos = start > 0 ? static_cast<size_t>(start) : 0;
    for (; pos + search_str.size() <= limit; ++pos)
        if (str.compare(pos, search_str.size(), search_str) == 0)
            return pos;
    return std::string::npos;
}

int search_string_last(const std::string& str, const std::string& search_str) {
    if (search_str.size() > str.size())
        return -1;
    const size_t pos = str.rfind(search_str);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

namespace {
// The scan of string_replace_vec over the UTF-8 bytes: patterns made of whole
// characters only match at character boundaries, so byte positions serve.
Glib::ustring replace_scan(const std::string& raw,
                           const std::vector<std::pair<const std::string*, const std::string*>>& pairs) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();) {
        bool matched = false;
        for (const auto& p : pairs) {
            const std::string& pattern = *p.first;
            if (!pattern.empty() && raw.compare(i, pattern.size(), pattern) == 0) {
                out += *p.second;
                i += pattern.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            gunichar cp;
            const size_t n = utf8_step(raw, i, cp);
            out.append(raw, i, n);
            i += n;
        }
    }
    return Glib::ustring(out);
}
}  // namespace

Glib::ustring string_replace(const Glib::ustring& s, const Glib::ustring& s1, const Glib::ustring& s2) {
    if (s1.empty())
        return s;
    return replace_scan(s.raw(), {{&s1.raw(), &s2.raw()}});
}

Glib::ustring string_replace_vec(const Glib::ustring& s,
                                 const std::vector<std::pair<Glib::ustring, Glib::ustring>>& replacements) {
    std::vector<std::pair<const std::string*, const std::string*>> pairs;
    pairs.reserve(replacements.size());
    for (const auto& r : replacements)
        pairs.emplace_back(&r.first.raw(), &r.second.raw());
    return replace_scan(s.raw(), pairs);
}

// ---------------------------------------------------------------------------
// Small utilities
// ---------------------------------------------------------------------------

std::string get_substr(const std::string& s, unsigned int max_length) {
    if (s.size() < max_length)
        return s;
    return s.substr(0, max_length) + "...";
}

std::string text_excerpt(const std::string& text, std::size_t max_bytes) {
    if (text.size() <= max_bytes)
        return text;
    std::size_t cut = max_bytes;
    // Back to the start of the sequence the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string head(const std::string& s, unsigned int len) {
    return get_substr(s, len);
}

void print_set(const std::set<std::string>& s) {
    for (const std::string& element : s)
        library_output() << element << " ";
    library_output() << std::endl;
}

namespace {
struct timeval& timer_start() {
    static struct timeval start = {0, 0};
    return start;
}
}  // namespace

void start_time() {
    gettimeofday(&timer_start(), nullptr);
}

long stop_time() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    const struct timeval& start = timer_start();
    return (now.tv_sec - start.tv_sec) * 1000000L + (now.tv_usec - start.tv_usec);
}

void increase_hash_value(std::map<std::string, int>* pmap, const std::string& str, int increase) {
    if (!pmap)
        return;
    auto it = pmap->find(str);
    if (it == pmap->end())
        pmap->insert(std::make_pair(str, increase));
    else
        it->second += increase;
}

}  // namespace quillan
