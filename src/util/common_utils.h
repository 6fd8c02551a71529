// String, Unicode and number helpers, the crash handler, XML escaping, request
// parameters, edit distance, search and replacement, and small utilities that
// every part of the system uses.
//
// Two text types meet here: std::string (bytes holding UTF-8) and
// Glib::ustring (UTF-8, lengths and indexes in code points). Helpers that scan
// text work on the UTF-8 bytes or walk code points with iterators, so their
// cost stays linear in the length of the text.
#pragma once

#include <glibmm/ustring.h>

#include <csignal>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Shell commands (exec, exec_with_status, shell_quote) and private temporary
// directories live in their own header; they belong to the same family.
#include "util/process.h"

namespace xmlpp {
class Element;
}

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

// ---------------------------------------------------------------------------
// Case changes
// ---------------------------------------------------------------------------

std::string capitalize_first_unicode(const std::string& s);
Glib::ustring capitalize_first_unicode_glib(const Glib::ustring& ustr);
std::string downcase_first_unicode(const std::string& s);
Glib::ustring downcase_first_unicode_glib(const Glib::ustring& s);
// First code point unchanged, every following one lower-cased.
Glib::ustring downcase_rest_unicode(const Glib::ustring& s);
std::string convert_lowercase(std::string s);
// Every space-separated word capitalised, joined by single spaces.
Glib::ustring capitalize_multi_token_expression(const Glib::ustring& str);

// Latin-1 case change of one byte: ASCII letters and the accented letters
// 224-230/192-198, 232-239/200-207, 242-246/210-214, 249-252/217-220.
// Every other byte is returned unchanged. No locale is involved.
char capitalize_char_latin1(char c);
char downcase_char_latin1(char c);
std::string capitalize_first_latin1(const std::string& s);

// ---------------------------------------------------------------------------
// Trimming, character classes and code points
// ---------------------------------------------------------------------------

// `s` without leading and trailing TAB, space, CR, LF, form feed, vertical tab.
Glib::ustring utrim(Glib::ustring s);
// ASCII letters and digits only.
bool is_number_or_letter(gunichar c);
bool all_alphanum(Glib::ustring s);
bool contains_alpha(const Glib::ustring& s);
Glib::ustring revert(const Glib::ustring& str);
// The code points of `s` in `out` (replacing its contents), for operations
// that index text: a Glib::ustring indexed by position is read from its start
// on every access. False, with `out` empty, when `s` is not valid UTF-8.
bool decode_code_points(const Glib::ustring& s, std::u32string& out);
void replace(Glib::ustring& s, gunichar c1, gunichar c2);
std::string concatenate_duplicate(std::string str, int len);

// ---------------------------------------------------------------------------
// Byte and character-set conversions
// ---------------------------------------------------------------------------

unsigned char convert_to_unsigned(char c);
char convert_to_signed(unsigned char c);
// `out` must hold at least 2 * strlen(in) + 1 bytes.
void convert_latin1_to_utf8(const char* in, char* out);
std::string convert_latin1_to_utf8(const std::string& s);
// `s` converted from the character set `encoding2` into `encoding1` (names as
// iconv knows them). Stops quietly at the first invalid or incomplete input
// sequence; an unknown character set gives "".
std::string convert_encoding(const std::string& s, const std::string& encoding1, const std::string& encoding2);

// ---------------------------------------------------------------------------
// Comparison through diff
// ---------------------------------------------------------------------------

// True when the two texts are equal up to white space and blank lines, as
// "diff --brief -b -B" judges; the texts go through temp_directory/file1.txt
// and temp_directory/file2.txt. False when diff cannot be run.
bool equivalent(const std::string& s1, const std::string& s2, const std::string& temp_directory);

// ---------------------------------------------------------------------------
// Crash handler
// ---------------------------------------------------------------------------

// Installs crit_err_hdlr for SIGSEGV, on an alternate signal stack so that a
// stack overflow is reported too.
void install_error_handler();
// Prints the signal, the faulting addresses and a backtrace to standard error
// and ends the process with status 1. Does not return.
void crit_err_hdlr(int sig_num, siginfo_t* info, void* ucontext);

// ---------------------------------------------------------------------------
// XML and request text
// ---------------------------------------------------------------------------

// `s` made safe as XML character data and attribute value: '<', '>', '"' and
// '\'' become references; an '&' that begins a well-formed reference (one of
// the five predefined entities, or &#N; / &#xH; naming a legal XML character)
// is kept, every other '&' becomes "&amp;".
Glib::ustring xml_escape(const Glib::ustring& s);

// The first index i with start_index <= i < end_index and i < s.length()
// holding `c`, or -1.
int find(Glib::ustring s, gunichar c, Glib::ustring::size_type start_index, Glib::ustring::size_type end_index);

// Adds the pairs of "key=value&key=value" to the map; pieces without both a
// key and a value are ignored; a key already present keeps its value.
void parse_arguments(const std::string& str, std::map<std::string, std::string>& map_parameters);

// The contents of the element's direct text-node children, in document order.
std::string get_text_node_contents(xmlpp::Element* pelement);

// ---------------------------------------------------------------------------
// Distance, search and replacement
// ---------------------------------------------------------------------------

// Edit distance on code points; with `allow_exchanges` a swap of two
// neighbouring characters costs 1 (optimal string alignment distance).
int levenshtein_distance(const Glib::ustring& s1, const Glib::ustring& s2, bool allow_exchanges);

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
// A process-wide stopwatch: stop_time gives the microseconds since start_time.
void start_time();
long stop_time();
void increase_hash_value(std::map<std::string, int>* pmap, const std::string& str, int increase);

// Reads "key=value" lines (split at the last '='; value read as an integer);
// the first value of a key is kept; lines without '=' are skipped.
void read_string_int_hashtable(const std::string& filename, std::map<std::string, int>& map_string_int);

}  // namespace quillan
