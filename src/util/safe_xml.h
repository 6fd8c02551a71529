// Parser settings for XML read from files or clients: entity references stay
// references, no external DTD or entity is loaded, nothing is fetched from
// the network, and no validation runs. Every reader of XML files or client
// requests parses through it.
#pragma once

#include <libxml++/parsers/parser.h>
#include <libxml/parser.h>

namespace quillan {

inline void configure_safe_xml_parser(xmlpp::Parser& parser) {
    parser.set_validate(false);
    parser.set_substitute_entities(false);
    parser.set_parser_options(XML_PARSE_NONET, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                                   XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
}

}  // namespace quillan
