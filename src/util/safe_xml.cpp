#include "util/safe_xml.h"

#include <exception>

#include "util/file_utils.h"

namespace quillan {

void SafeSaxParser::parse_file(const Glib::ustring& filename) {
    configure_safe_xml_parser(*this);
    xmlpp::SaxParser::parse_file(filename);
}

void SafeSaxParser::parse_memory(const Glib::ustring& contents) {
    configure_safe_xml_parser(*this);
    xmlpp::SaxParser::parse_memory(contents);
}

void SafeSaxParser::parse_stream(std::istream& in) {
    configure_safe_xml_parser(*this);
    xmlpp::SaxParser::parse_stream(in);
}

std::string parse_xml_file(xmlpp::SaxParser& parser, const std::string& filename) {
    // Checked first: libxml2 would otherwise print its own I/O error and then
    // report an empty document.
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        return filename + ": " + problem;
    configure_safe_xml_parser(parser);
    try {
        parser.parse_file(filename);
    } catch (const std::exception& e) {
        std::string reason = e.what();
        // The library's text spans several lines; a message is one.
        for (char& c : reason)
            if (c == '\n')
                c = ' ';
        while (!reason.empty() && reason.back() == ' ')
            reason.pop_back();
        return filename + ": not read as XML: " + reason;
    }
    return "";
}

std::string sax_attribute_text(const Glib::ustring& value) {
    const std::string& raw = value.raw();
    static const std::string kAmpersand = "&#38;";
    std::string::size_type hit = raw.find(kAmpersand);
    if (hit == std::string::npos)
        return raw;
    std::string text;
    text.reserve(raw.size());
    std::string::size_type from = 0;
    for (; hit != std::string::npos; hit = raw.find(kAmpersand, from)) {
        text.append(raw, from, hit - from);
        text += '&';
        from = hit + kAmpersand.size();
    }
    text.append(raw, from, std::string::npos);
    return text;
}

}  // namespace quillan
