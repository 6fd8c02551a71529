/*
 * Turns CRF training text into labelled item sequences, handing each to a callback as soon as it
 * ends. `DataReader::read` drives the rest: it takes a line, drops a trailing CR, checks the bytes
 * with `invalid_text_offset`, then has `parse_item_line` split it at its tabs and
 * `parse_attribute` separate each name from its weight. Splitting comes before unescaping, so an
 * escaped character can't be mistaken for a separator. One sequence is held in memory at a time,
 * and a refused line throws before its unfinished sequence reaches the callback.
 */
#include "crf/data_reader.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "crf/escape.h"

namespace quillan::crf {

// Leaves `value` untouched on failure. The sign is taken off by hand because from_chars accepts no
// leading '+'; a second sign, as in "+-1", then fails the first-character test.
bool parse_weight(std::string_view text, double& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars also takes "inf", "nan" and hexadecimal forms; a weight is written
    // in decimal, so the first character must already be part of a decimal number.
    if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9')))
        return false;
    double v = 0.0;
    // `end` must reach the end of the text, so "1.5x" and "0x10" (which stops after the 0) are
    // refused, and `ec` catches a number out of range such as "1e999".
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

void parse_attribute(std::string_view field, CRFSuite::Attribute& out) {
    // The weight separator is the last ':' that no backslash protects.
    size_t colon = std::string_view::npos;
    for (size_t i = 0; i < field.size(); ++i) {
        // Skips the character after a backslash, so neither an escaped ':' nor the second of two
        // backslashes is examined.
        if (field[i] == '\\')
            ++i;
        else if (field[i] == ':')
            colon = i;
    }
    double weight = 1.0;
    // The field `a\:b:2` splits at its last colon into the name "a:b" and weight 2. In "time:noon"
    // the suffix is no weight, so the colon stays part of the name.
    if (colon != std::string_view::npos && parse_weight(field.substr(colon + 1), weight)) {
        out.attr = unescape_field(field.substr(0, colon));
        out.value = weight;
    } else {
        out.attr = unescape_field(field);
        out.value = 1.0;
    }
}

// A line without a tab is all label and yields an item with no attributes. `item` is cleared
// first, so the caller may pass the same one for each line.
void parse_item_line(std::string_view line, std::string& label, CRFSuite::Item& item) {
    item.clear();
    size_t tab = line.find('\t');
    label = unescape_field(line.substr(0, tab));
    while (tab != std::string_view::npos) {
        size_t start = tab + 1;
        tab = line.find('\t', start);
        std::string_view field = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (field.empty())
            continue;
        item.emplace_back();
        parse_attribute(field, item.back());
    }
}

DataError::DataError(size_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), m_line(line), m_reason(reason) {}

size_t invalid_text_offset(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = bytes[i];
        if (b >= 0x01 && b < 0x80) {
            ++i;
            continue;
        }
        // The length of the character and the range its second byte must lie
        // in (which rules out overlong forms, surrogates and values beyond
        // U+10FFFF); the bytes after the second are 0x80-0xBF.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;  // NUL, a continuation byte, or a byte no UTF-8 uses
        }
        // The length test must come first: it keeps the reads of the following bytes inside the
        // text when a character is cut off at its end.
        if (n - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (size_t k = 2; k < length; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return i;
        i += length;
    }
    return std::string_view::npos;
}

ReadSummary DataReader::read(std::istream& in, const SequenceHandler& handler) {
    ReadSummary summary;
    CRFSuite::StringList labels;
    CRFSuite::ItemSequence items;
    std::string line;
    std::string label;
    CRFSuite::Item item;

    // Does nothing when no items are pending, so repeated blank lines, or a blank line after an
    // end-of-sequence item, produce no empty sequence.
    auto end_sequence = [&]() {
        if (items.empty())
            return;
        handler(labels, items);
        ++summary.sequences;
        summary.items += items.size();
        labels.clear();
        items.clear();
    };

    while (std::getline(in, line)) {
        ++summary.lines;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            end_sequence();
            continue;
        }
        const size_t bad = invalid_text_offset(line);
        if (bad != std::string_view::npos)
            throw DataError(summary.lines, line[bad] == '\0' ? "the line holds a NUL byte"
                                                             : "the line is not valid UTF-8 (byte " +
                                                                   std::to_string(bad + 1) + ")");
        // The bytes are checked before this, so names and labels are cut only from valid text.
        parse_item_line(line, label, item);
        bool ends = false;
        for (const auto& a : item)
            if (a.attr == kEndOfSequenceAttribute)
                ends = true;
        labels.push_back(label);
        // The moved-from item is reused by the next line, which `parse_item_line` clears before
        // filling. The closing item stays in its sequence with its end marker among the
        // attributes.
        items.push_back(std::move(item));
        if (ends)
            end_sequence();
    }
    // Hands on the last sequence when the input doesn't end in a blank line.
    end_sequence();
    return summary;
}

}  // namespace quillan::crf
