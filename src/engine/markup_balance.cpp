#include "engine/markup_balance.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "util/unicode_utils.h"

namespace quillan {

namespace {

enum class TagKind { none, start, end, empty };

struct ParsedTag {
    TagKind kind = TagKind::none;
    std::string name;
    // The prefixes the tag's names use ("" for none), the element's first.
    std::vector<std::string> prefixes;
    // The prefixes the tag declares (xmlns:p="..." with a value).
    std::vector<std::string> declared;
};

// XML 1.0 (fifth edition), NameStartChar without ':', which namespaces keep
// for the prefix.
bool is_name_start(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_name_char(std::uint32_t c) {
    return is_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Reads a name without ':' at `i`; "" when none starts there. A byte that
// begins no well-formed UTF-8 sequence ends the name.
std::string read_ncname(const std::string& s, std::size_t& i) {
    const std::size_t begin = i;
    gunichar c = 0;
    std::size_t length = i < s.size() ? utf8_step_strict(s, i, c) : 0;
    if (length == 0 || !is_name_start(c))
        return "";
    i += length;
    while (i < s.size()) {
        length = utf8_step_strict(s, i, c);
        if (length == 0 || !is_name_char(c))
            break;
        i += length;
    }
    return s.substr(begin, i - begin);
}

// Reads a name at `i`: a name without ':', or a prefix, ':' and such a name
// (`prefix` is then the prefix, else ""); "" when none starts there.
std::string read_name(const std::string& s, std::size_t& i, std::string& prefix) {
    const std::size_t begin = i;
    prefix.clear();
    std::string local = read_ncname(s, i);
    if (local.empty())
        return "";
    if (i < s.size() && s[i] == ':') {
        std::size_t j = i + 1;
        if (read_ncname(s, j).empty()) {
            i = begin;
            return "";
        }
        prefix = local;
        i = j;
    }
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
    const std::string name = read_ncname(s, j);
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
    if (t.size() < 3 || t[0] != '<' || t[t.size() - 1] != '>')
        return result;
    const std::size_t last = t.size() - 1;
    std::size_t i = 1;
    std::string prefix;
    if (t[1] == '/') {
        i = 2;
        std::string name = read_name(t, i, prefix);
        skip_spaces(t, i);
        if (name.empty() || i != last)
            return result;
        result.kind = TagKind::end;
        result.name = std::move(name);
        result.prefixes.push_back(prefix);
        return result;
    }
    std::string name = read_name(t, i, prefix);
    if (name.empty())
        return result;
    result.prefixes.push_back(prefix);
    std::set<std::string> attributes;
    TagKind kind = TagKind::none;
    while (true) {
        const bool spaced = skip_spaces(t, i);
        if (i == last) {
            kind = TagKind::start;
            break;
        }
        if (t[i] == '/' && i + 1 == last) {
            kind = TagKind::empty;
            break;
        }
        if (!spaced)
            return result;
        std::string attribute_prefix;
        std::string attribute = read_name(t, i, attribute_prefix);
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
        const std::size_t value_begin = i;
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
        const bool has_value = i > value_begin;
        ++i;
        if (attribute_prefix == "xmlns") {
            // xmlns:p="" undeclares nothing in XML 1.0 namespaces: an error.
            if (!has_value)
                return result;
            result.declared.push_back(attribute.substr(attribute.find(':') + 1));
        } else if (!attribute_prefix.empty()) {
            result.prefixes.push_back(attribute_prefix);
        }
    }
    if (prefix == "xmlns")
        return result;  // no element may have this prefix
    result.kind = kind;
    result.name = std::move(name);
    return result;
}

// Whether every prefix the tag uses is "xml", declared by the tag itself or
// in `scope` (the declarations of the copied elements around it).
bool prefixes_bound(const ParsedTag& tag, const std::vector<std::vector<std::string>>& scope) {
    for (const std::string& prefix : tag.prefixes) {
        if (prefix.empty() || prefix == "xml")
            continue;
        bool bound = std::find(tag.declared.begin(), tag.declared.end(), prefix) != tag.declared.end();
        for (auto level = scope.rbegin(); !bound && level != scope.rend(); ++level)
            bound = std::find(level->begin(), level->end(), prefix) != level->end();
        if (!bound)
            return false;
    }
    return true;
}

}  // namespace

bool is_well_formed_tag(const std::string& token) { return parse_tag(token).kind != TagKind::none; }

std::vector<bool> markup_in_balance(const std::vector<std::string>& tokens, PrefixScope scope) {
    std::vector<bool> result(tokens.size(), false);
    MarkupBalance balance(scope);
    std::vector<std::size_t> added;  // index of each token given to the balance
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].empty())
            continue;
        balance.add(tokens[i]);
        added.push_back(i);
    }
    const std::vector<bool> decisions = balance.decisions();
    for (std::size_t k = 0; k < added.size(); ++k)
        result[added[k]] = decisions[k];
    return result;
}

MarkupBalance::MarkupBalance(PrefixScope scope) : m_scope(scope) {}

void MarkupBalance::add(const std::string& token) {
    const std::size_t index = m_balanced.size();
    m_balanced.push_back(false);
    m_end_of.push_back(0);
    ParsedTag tag = parse_tag(token);
    m_kinds.push_back(static_cast<unsigned char>(tag.kind));
    // Only tags that use or declare a prefix are kept for the prefix pass.
    bool uses_prefix = !tag.declared.empty();
    for (const std::string& prefix : tag.prefixes)
        uses_prefix = uses_prefix || !prefix.empty();
    if (uses_prefix && m_scope == PrefixScope::tokens)
        m_prefixed.emplace(index, PrefixUse{tag.prefixes, tag.declared});
    switch (tag.kind) {
    case TagKind::empty:
        m_balanced[index] = true;
        break;
    case TagKind::start:
        m_open.emplace_back(std::move(tag.name), index);
        break;
    case TagKind::end:
        // The nearest open element of that name closes; elements opened
        // inside it and never closed are left as text.
        for (std::size_t j = m_open.size(); j-- > 0;) {
            if (m_open[j].first == tag.name) {
                m_balanced[m_open[j].second] = true;
                m_balanced[index] = true;
                m_end_of[m_open[j].second] = index;
                m_open.resize(j);
                break;
            }
        }
        break;
    case TagKind::none:
        break;
    }
}

std::vector<bool> MarkupBalance::decisions() const {
    std::vector<bool> result = m_balanced;
    if (m_scope == PrefixScope::enclosing_document || m_prefixed.empty())
        return result;

    // A tag whose prefix is bound nowhere is written as text, and so is the
    // end tag of such a start tag; the declarations of a start tag that is
    // copied hold until its end tag.
    std::vector<std::vector<std::string>> declarations;
    ParsedTag tag;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (!result[i])
            continue;
        const auto kind = static_cast<TagKind>(m_kinds[i]);
        if (kind == TagKind::end) {
            declarations.pop_back();
            continue;
        }
        const auto prefixed = m_prefixed.find(i);
        tag.prefixes.clear();
        tag.declared.clear();
        if (prefixed != m_prefixed.end()) {
            tag.prefixes = prefixed->second.prefixes;
            tag.declared = prefixed->second.declared;
        }
        if (!prefixes_bound(tag, declarations)) {
            result[i] = false;
            if (kind == TagKind::start)
                result[m_end_of[i]] = false;
        } else if (kind == TagKind::start) {
            declarations.push_back(tag.declared);
        }
    }
    return result;
}

}  // namespace quillan
