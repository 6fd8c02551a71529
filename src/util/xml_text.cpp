#include "util/xml_text.h"

#include <libxml++/libxml++.h>

#include <string>

#include "util/string_utils.h"

namespace quillan {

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

}  // namespace quillan
