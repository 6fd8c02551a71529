// Parser settings for XML read from files or clients: entity references stay
// references, no external DTD or entity is loaded, nothing is fetched from
// the network, and no validation runs. Every reader of XML files or client
// requests parses through it.
#pragma once

#include <libxml++/parsers/parser.h>
#include <libxml++/parsers/saxparser.h>
#include <libxml/parser.h>

#include <istream>
#include <string>

namespace quillan {

inline void configure_safe_xml_parser(xmlpp::Parser& parser) {
    parser.set_validate(false);
    parser.set_substitute_entities(false);
    parser.set_parser_options(XML_PARSE_NONET, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                                   XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
}

// A SAX handler base whose parses always run with the safe settings, whatever
// a caller switched on before (set_substitute_entities(true) included), so
// that a handler lent to other code stays safe.
class SafeSaxParser : public xmlpp::SaxParser {
public:
    explicit SafeSaxParser(bool use_get_entity = false) : xmlpp::SaxParser(use_get_entity) {}

    void parse_file(const Glib::ustring& filename) override;
    void parse_memory(const Glib::ustring& contents) override;
    void parse_stream(std::istream& in) override;
};

// Parses one file with `parser` under the safe settings and catches what the
// XML library throws. Gives "" on success, otherwise one line naming the
// file: why it cannot be read (missing, a directory, no permission) or the
// parser's reason and position when it is not well-formed XML.
std::string parse_xml_file(xmlpp::SaxParser& parser, const std::string& filename);

// The text of an attribute value as a SAX handler receives it. With entity
// substitution off, libxml2 hands over every '&' of an attribute value as the
// reference "&#38;" (an entity reference it did not expand stays "&name;"),
// while character data arrives decoded. Replacing each "&#38;" by "&" gives
// the value's text exactly.
std::string sax_attribute_text(const Glib::ustring& value);

}  // namespace quillan
