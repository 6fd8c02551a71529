// Parser settings for XML read from files or clients: entity references stay
// references, no external DTD or entity is loaded, nothing is fetched from
// the network, and no validation runs. Every reader of XML files or client
// requests parses through it.
//
// A document whose DTD declares an entity (general or parameter, internal or
// external) is refused outright, with an error naming the file: libxml2
// expands internal entities whenever an attribute value or a text is read,
// whatever the settings, and one entity referenced a few thousand times makes
// a small file expand to gigabytes. Our own files never declare entities; the
// predefined ones (&amp; &lt; ...) and character references are no
// declarations and read as usual.
//
// DOM readers parse with parse_safe_xml_file or parse_safe_xml_memory; SAX
// readers derive from SafeSaxParser.
#pragma once

#include <libxml++/document.h>
#include <libxml++/parsers/domparser.h>
#include <libxml++/parsers/parser.h>
#include <libxml++/parsers/saxparser.h>
#include <libxml/parser.h>

#include <istream>
#include <string>

namespace log4cpp {
class Category;
}

namespace quillan {

inline void configure_safe_xml_parser(xmlpp::Parser& parser) {
    parser.set_validate(false);
    parser.set_substitute_entities(false);
    parser.set_parser_options(XML_PARSE_NONET, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                                   XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
}

// The name of an entity the document's DTD declares; "" when it declares none.
std::string declared_entity(const xmlpp::Document& document);

// Parses the file `path` into `parser` with the safe settings. A document
// whose DTD declares an entity is refused with xmlpp::parse_error naming the
// file and the entity, before anything of it is read; a file that is not
// well-formed XML throws libxml++'s own error.
void parse_safe_xml_file(xmlpp::DomParser& parser, const std::string& path);
// The same for a document in memory; `source` names it in the error.
void parse_safe_xml_memory(xmlpp::DomParser& parser, const std::string& text, const std::string& source);

// A SAX handler base whose parses always run with the safe settings, whatever
// a caller switched on before (set_substitute_entities(true) included), so
// that a handler lent to other code stays safe. A document that declares an
// entity is refused at the declaration, before any reference to it is read:
// the parse stops with xmlpp::parse_error.
class SafeSaxParser : public xmlpp::SaxParser {
public:
    explicit SafeSaxParser(bool use_get_entity = false) : xmlpp::SaxParser(use_get_entity) {}

    void parse_file(const Glib::ustring& filename) override;
    void parse_memory(const Glib::ustring& contents) override;
    void parse_stream(std::istream& in) override;

protected:
    void on_entity_declaration(const Glib::ustring& name, xmlpp::XmlEntityType type, const Glib::ustring& publicId,
                               const Glib::ustring& systemId, const Glib::ustring& content) override;
};

// Parses one file with `parser` under the safe settings and catches what the
// XML library throws. Gives "" on success, otherwise one line naming the
// file: why it cannot be read (missing, a directory, no permission) or the
// parser's reason and position when it is not well-formed XML (a document
// that declares entities included, when `parser` is a SafeSaxParser).
std::string parse_xml_file(xmlpp::SaxParser& parser, const std::string& filename);

// The XML library's error text on one line, for messages that already name
// the file: without its "Document not well-formed." line and without a
// leading "File <name>, ", so that what remains starts with the line
// ("line 4, column 1 (fatal): ..."); "not well-formed" when nothing remains.
std::string xml_error_text(const std::string& what);

// How a SAX handler that keeps a log reports what the parser calls an error:
// "Error occurred during parsing! " and then the text at ERROR, or "Fatal
// error occurred during parsing! " and then the text at FATAL; nothing when
// `log` is null.
void log_sax_error(log4cpp::Category* log, const Glib::ustring& text);
void log_sax_fatal_error(log4cpp::Category* log, const Glib::ustring& text);

// The text of an attribute value as a SAX handler receives it. With entity
// substitution off, libxml2 hands over every '&' of an attribute value as the
// reference "&#38;" (an entity reference it did not expand stays "&name;"),
// while character data arrives decoded. Replacing each "&#38;" by "&" gives
// the value's text exactly.
std::string sax_attribute_text(const Glib::ustring& value);

// Text a parser handed over (character data, or an attribute value through
// sax_attribute_text), written back as XML: every '&' (none of them begins a
// reference any more), '<', '>', '"', '\'' and a carriage return (which a
// parser reads back as a line feed) escaped, so that the text reads
// back exactly as it was parsed. (xml_escape keeps what looks like a
// reference, which is right for text that may hold references, and wrong
// for parsed text: "&amp;lt;" would come back as "&lt;".) Appends to `out`.
void append_parsed_text_escaped(std::string& out, const std::string& text);

// The same for an attribute value written between double quotes: a parser
// reads a TAB, line feed or carriage return of a value back as a blank, so
// these are written as character references too ("&#9;", "&#10;", "&#13;").
// Also the escape for any other text that must come back exactly from an
// attribute value.
void append_parsed_attribute_escaped(std::string& out, const std::string& value);

}  // namespace quillan
