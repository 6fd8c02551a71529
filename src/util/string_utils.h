// Helpers on strings: prefixes and splitting, conversion to text, reading
// numbers, search and replacement, request parameters, and short excerpts of
// text for messages.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillan {

// ---------------------------------------------------------------------------
// Prefix, suffix and splitting
// ---------------------------------------------------------------------------

// True when `str` begins with `prefix` (an empty prefix always matches).
bool vstarts_with(const std::string& str, const std::string& prefix);
// True when `str` ends with `suffix` (an empty suffix always matches).
bool vends_with(const std::string& str, const std::string& suffix);
// As vstarts_with, on code points.
bool vstarts_with_ustring(const Glib::ustring& str, const Glib::ustring& prefix);

// Every byte of `sep` separates on its own; separators are dropped and empty
// pieces are not produced. An empty `sep` gives `s` as the only piece. The
// pieces are appended: the container is not cleared first.
void tokenize_arg(const std::string& s, const std::string& sep, std::vector<std::string>& tokens);
void tokenize_arg_set(const std::string& s, const std::string& sep, std::set<std::string>& tokens);
std::shared_ptr<std::vector<std::string>> tokenize(const std::string& s, const std::string& sep);

// The pieces of tokenize_arg, each read as a saturating decimal integer
// (see parse_int_saturating), appended or inserted.
void parse_numbers(const std::string& numbers, const std::string& sep, std::vector<int>& output_numbers);
void parse_numbers_set(const std::string& numbers, const std::string& sep, std::set<int>& output_numbers);

// Appends the pieces of `word` between occurrences of `separator`; empty
// pieces are kept only when `allow_empty_segments` is true.
void tokenize_ustring(const Glib::ustring& word, const Glib::ustring& separator,
                      std::vector<Glib::ustring>& target_segments, bool allow_empty_segments);

// ---------------------------------------------------------------------------
// Conversion to text
// ---------------------------------------------------------------------------

namespace detail {
template <typename T>
inline void write_element(std::ostream& os, const T& value) {
    os << value;
}
// Glib::ustring's own stream operator converts to the locale's character set
// and throws on non-ASCII text in the C locale: write the UTF-8 bytes as they are.
inline void write_element(std::ostream& os, const Glib::ustring& value) {
    os << value.raw();
}
}  // namespace detail

// `data` as an output string stream writes it (classic locale): decimal
// integers, six significant digits for floating point, the pointer form for
// pointers.
template <typename T>
std::string convert_to_string(const T& data) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    detail::write_element(os, data);
    return os.str();
}

template <>
inline std::string convert_to_string<bool>(const bool& data) {
    return data ? "true" : "false";
}

template <>
inline std::string convert_to_string<std::string>(const std::string& data) {
    return data;
}

template <>
inline std::string convert_to_string<Glib::ustring>(const Glib::ustring& data) {
    return data.raw();
}

template <>
inline std::string convert_to_string<std::pair<std::string, std::string>>(
    const std::pair<std::string, std::string>& data) {
    return "(" + data.first + "," + data.second + ")";
}

// The elements of [first, last) with `separator` between neighbours and
// nowhere else; "" for an empty range.
template <typename InputIterator>
std::string convert_list_to_string(InputIterator first, InputIterator last, std::string separator) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    bool first_element = true;
    for (; first != last; ++first) {
        if (!first_element)
            os << separator;
        first_element = false;
        detail::write_element(os, *first);
    }
    return os.str();
}

// Appends the values (strings or string views), in their order, to `out`
// with `separator` between neighbours; empty values are left out (they add
// no separator either).
template <typename Container>
void append_joined(std::string& out, const Container& values, std::string_view separator) {
    bool first = true;
    for (const auto& value : values) {
        const std::string_view text(value);
        if (text.empty())
            continue;
        if (!first)
            out.append(separator);
        first = false;
        out.append(text);
    }
}

// The same as a new string: "" when no value is non-empty.
template <typename Container>
std::string joined(const Container& values, std::string_view separator) {
    std::string out;
    append_joined(out, values, separator);
    return out;
}

// The first `max_entries` entries of the map (all of them for -1 or any
// negative count), in map order, each written as "<key>:<value>" and a
// newline, keys and values as convert_to_string writes them.
template <typename Key, typename Value>
std::string convert_map_to_string(const std::map<Key, Value>& map, int max_entries) {
    std::string text;
    int written = 0;
    for (const auto& entry : map) {
        if (max_entries >= 0 && written >= max_entries)
            break;
        text += convert_to_string(entry.first) + ":" + convert_to_string(entry.second) + "\n";
        ++written;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// Reads a decimal integer the way atoi does (leading white space, optional
// sign, digits up to the first non-digit; no digits gives 0), but a value
// beyond the range of the result type gives the nearest limit instead of
// undefined behaviour. The empty string reads as 0.
int parse_int_saturating(const std::string& s);
long long parse_long_saturating(const std::string& s);

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int hex_digit_value(char c);

// One floating-point number read from the start of `s` in the classic "C"
// locale (decimal point '.'); text that does not begin with a number gives 0.0.
double convert_string_to_double(const std::string& s);
double convert_ustring_to_double(const Glib::ustring& s);


// Every `len` copies of `str`, one after another ("" for len <= 0).


// Adds the pairs of "key=value&key=value" to the map; pieces without both a
// key and a value are ignored; a key already present keeps its value.
void parse_arguments(const std::string& str, std::map<std::string, std::string>& map_parameters);

// ---------------------------------------------------------------------------
// Search and replacement
// ---------------------------------------------------------------------------

// First position p >= start with p + search_str.size() <= end where
// `search_str` occurs; a negative `end` or one beyond the text means the end.
std::string::size_type search_string(const std::string& str, const std::string& search_str, int start, int end);
// Last position of `search_str` in `str`, or -1.
int search_string_last(const std::string& str, const std::string& search_str);

// Every occurrence of `s1` replaced by `s2`, left to right, no overlaps; an
// empty pattern never matches.
Glib::ustring string_replace(const Glib::ustring& s, const Glib::ustring& s1, const Glib::ustring& s2);
// At each position the first pair (in vector order) whose pattern occurs there
// is replaced.
Glib::ustring string_replace_vec(const Glib::ustring& s,
                                 const std::vector<std::pair<Glib::ustring, Glib::ustring>>& replacements);


// ---------------------------------------------------------------------------
// Small utilities
// ---------------------------------------------------------------------------

// `s` when shorter than max_length bytes, else its first max_length bytes and "...".
std::string get_substr(const std::string& s, unsigned int max_length);
std::string head(const std::string& s, unsigned int len);
// For messages and traces that quote input of any size: `text` itself when it
// has at most `max_bytes` bytes; otherwise its first bytes up to `max_bytes`
// (not cutting a UTF-8 sequence), "... (", its length in bytes and " bytes)".
std::string text_excerpt(const std::string& text, std::size_t max_bytes = 1000);
// Every element followed by " ", then a newline, to standard output.
void print_set(const std::set<std::string>& s);
void increase_hash_value(std::map<std::string, int>* pmap, const std::string& str, int increase);

}  // namespace quillan
