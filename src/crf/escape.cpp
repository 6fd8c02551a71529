#include "crf/escape.h"

namespace quillan::crf {

std::string escape_field(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    append_escaped_field(out, text);
    return out;
}

namespace {

// The bytes append_escaped_field escapes: '\\', ':', tab, line feed, return.
struct EscapeTable {
    bool escapes[256] = {};
    constexpr EscapeTable() {
        escapes[static_cast<unsigned char>('\\')] = true;
        escapes[static_cast<unsigned char>(':')] = true;
        escapes['\t'] = true;
        escapes['\n'] = true;
        escapes['\r'] = true;
    }
};

constexpr EscapeTable kEscapes;

// The position of the first byte of `text` to escape, or its size.
std::size_t first_to_escape(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && !kEscapes.escapes[static_cast<unsigned char>(text[first])])
        ++first;
    return first;
}

}  // namespace

bool field_needs_escape(std::string_view text) { return first_to_escape(text) != text.size(); }

void append_escaped_field(std::string& out, std::string_view text) {
    // Most fields need no escape: one table look-up a byte finds the first
    // that does, and a field without one is copied in one piece.
    const std::size_t first = first_to_escape(text);
    if (first == text.size()) {
        out.append(text.data(), text.size());
        return;
    }
    // Copied in runs between the bytes that need an escape.
    std::size_t run = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
        case '\\': escaped = "\\\\"; break;
        case ':': escaped = "\\:"; break;
        case '\t': escaped = "\\t"; break;
        case '\n': escaped = "\\n"; break;
        case '\r': escaped = "\\r"; break;
        default: continue;
        }
        out.append(text.data() + run, i - run);
        out.append(escaped, 2);
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string escape_label_line(std::string_view label) {
    if (label.empty())
        return "\\e";
    std::string out;
    out.reserve(label.size());
    for (char c : label) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string unescape_field(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        char next = field[i + 1];
        switch (next) {
        case '\\': out += '\\'; break;
        case ':': out += ':'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default:
            out += c;
            out += next;
            break;
        }
        ++i;
    }
    return out;
}

}  // namespace quillan::crf
