#include "crf/data_reader.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "crf/escape.h"

namespace quillan::crf {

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
        if (field[i] == '\\')
            ++i;
        else if (field[i] == ':')
            colon = i;
    }
    double weight = 1.0;
    if (colon != std::string_view::npos && parse_weight(field.substr(colon + 1), weight)) {
        out.attr = unescape_field(field.substr(0, colon));
        out.value = weight;
    } else {
        out.attr = unescape_field(field);
        out.value = 1.0;
    }
}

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

ReadSummary DataReader::read(std::istream& in, const SequenceHandler& handler) {
    ReadSummary summary;
    CRFSuite::StringList labels;
    CRFSuite::ItemSequence items;
    std::string line;
    std::string label;
    CRFSuite::Item item;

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
        if (line.empty()) {
            end_sequence();
            continue;
        }
        parse_item_line(line, label, item);
        bool ends = false;
        for (const auto& a : item)
            if (a.attr == kEndOfSequenceAttribute)
                ends = true;
        labels.push_back(label);
        items.push_back(std::move(item));
        if (ends)
            end_sequence();
    }
    end_sequence();
    return summary;
}

}  // namespace quillan::crf
