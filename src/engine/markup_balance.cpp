#include "engine/markup_balance.h"

#include <cstdint>
#include <set>
#include <utility>

namespace quillan {

namespace {

enum class TagKind { none, start, end, empty };

struct ParsedTag {
    TagKind kind = TagKind::none;
    std::string name;
};

bool is_name_start(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool is_name_char(unsigned char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads a name at `i`; "" when none starts there.
std::string read_name(const std::string& s, std::size_t& i) {
    if (i >= s.size() || !is_name_start(static_cast<unsigned char>(s[i])))
        return "";
    const std::size_t begin = i;
    while (i < s.size() && is_name_char(static_cast<unsigned char>(s[i])))
        ++i;
    return s.substr(begin, i - begin);
}

bool skip_spaces(const std::string& s, std::size_t& i) {
    const std::size_t begin = i;
    while (i < s.size() && is_space(static_cast<unsigned char>(s[i])))
        ++i;
    return i > begin;
}

bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// A well-formed reference at `i` (which holds '&'); `i` moves past it.
bool read_reference(const std::string& s, std::size_t& i) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && s[j] == 'x';
        if (hex)
            ++j;
        std::uint32_t value = 0;
        std::size_t digits = 0;
        for (; j < s.size() && s[j] != ';'; ++j, ++digits) {
            const char c = s[j];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digits > 8)
                return false;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        if (j >= s.size() || digits == 0 || !is_xml_char(value))
            return false;
        i = j + 1;
        return true;
    }
    const std::string name = read_name(s, j);
    if (j >= s.size() || s[j] != ';')
        return false;
    static const std::set<std::string> predefined{"amp", "lt", "gt", "quot", "apos"};
    if (predefined.count(name) == 0)
        return false;
    i = j + 1;
    return true;
}

ParsedTag parse_tag(const std::string& t) {
    ParsedTag result;
    const std::size_t last = t.size() - 1;
    if (t.size() < 3 || t[0] != '<' || t[last] != '>')
        return result;
    std::size_t i = 1;
    if (t[1] == '/') {
        i = 2;
        std::string name = read_name(t, i);
        skip_spaces(t, i);
        if (name.empty() || i != last)
            return result;
        result.kind = TagKind::end;
        result.name = std::move(name);
        return result;
    }
    std::string name = read_name(t, i);
    if (name.empty())
        return result;
    std::set<std::string> attributes;
    while (true) {
        const bool spaced = skip_spaces(t, i);
        if (i == last) {
            result.kind = TagKind::start;
            break;
        }
        if (t[i] == '/' && i + 1 == last) {
            result.kind = TagKind::empty;
            break;
        }
        if (!spaced)
            return result;
        std::string attribute = read_name(t, i);
        if (attribute == "xml" && i < t.size() && t[i] == ':') {
            ++i;
            const std::string local = read_name(t, i);
            if (local.empty())
                return result;
            attribute += ":" + local;
        }
        if (attribute.empty() || !attributes.insert(attribute).second)
            return result;
        skip_spaces(t, i);
        if (i >= last || t[i] != '=')
            return result;
        ++i;
        skip_spaces(t, i);
        if (i >= last || (t[i] != '"' && t[i] != '\''))
            return result;
        const char quote = t[i++];
        while (i < last && t[i] != quote) {
            if (t[i] == '<')
                return result;
            if (t[i] == '&') {
                if (!read_reference(t, i))
                    return result;
                continue;
            }
            ++i;
        }
        if (i >= last)
            return result;
        ++i;
    }
    result.name = std::move(name);
    return result;
}

}  // namespace

bool is_well_formed_tag(const std::string& token) { return parse_tag(token).kind != TagKind::none; }

std::vector<bool> markup_in_balance(const std::vector<std::string>& tokens) {
    std::vector<bool> result(tokens.size(), false);
    std::vector<std::pair<std::string, std::size_t>> open;  // name, token index
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].empty())
            continue;
        ParsedTag tag = parse_tag(tokens[i]);
        switch (tag.kind) {
        case TagKind::empty:
            result[i] = true;
            break;
        case TagKind::start:
            open.emplace_back(std::move(tag.name), i);
            break;
        case TagKind::end:
            // The nearest open element of that name closes; elements opened
            // inside it and never closed are left as text.
            for (std::size_t j = open.size(); j-- > 0;) {
                if (open[j].first == tag.name) {
                    result[open[j].second] = true;
                    result[i] = true;
                    open.resize(j);
                    break;
                }
            }
            break;
        case TagKind::none:
            break;
        }
    }
    return result;
}

}  // namespace quillan
