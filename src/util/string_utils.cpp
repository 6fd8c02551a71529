#include "util/string_utils.h"

#include <charconv>
#include <climits>

#include "util/library_output.h"
#include "util/unicode_utils.h"

namespace quillan {

namespace {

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

std::string concatenate_duplicate(std::string str, int len) {
    std::string out;
    if (len <= 0)
        return out;
    out.reserve(str.size() * static_cast<size_t>(len));
    for (int i = 0; i < len; ++i)
        out += str;
    return out;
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

// ---------------------------------------------------------------------------
// Search and replacement
// ---------------------------------------------------------------------------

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
