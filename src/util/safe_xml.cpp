#include "util/safe_xml.h"

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <log4cpp/Category.hh>

#include <climits>
#include <exception>
#include <sstream>

#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

void take_first_name(void* /*payload*/, void* data, const xmlChar* name) {
    auto* first = static_cast<std::string*>(data);
    if (first->empty() && name != nullptr)
        *first = reinterpret_cast<const char*>(name);
}

std::string refusal(const std::string& source, const std::string& entity) {
    return source + " declares the entity \"" + entity +
           "\" in its DTD; documents that declare entities are refused (they could expand without bound)";
}

// The prolog of a document read on its own before the real parse, with
// handlers that only watch for entity declarations: the first one, or the
// root element (after which no declaration can come), stops the scan. So a
// declaring document is refused before libxml2 has expanded anything, and
// the scan costs the prolog alone.
void scan_entity_declaration(void* context, const xmlChar* name, int /*type*/, const xmlChar* /*public_id*/,
                             const xmlChar* /*system_id*/, xmlChar* /*content*/) {
    auto* parser_context = static_cast<xmlParserCtxtPtr>(context);
    auto* found = static_cast<std::string*>(parser_context->_private);
    if (found->empty())
        *found = name != nullptr ? reinterpret_cast<const char*>(name) : "(unnamed)";
    xmlStopParser(parser_context);
}

void scan_root_element_ns(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                          int, const xmlChar**) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

void scan_root_element(void* context, const xmlChar*, const xmlChar**) {
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// The entity the prolog declares first; "" when it declares none or the
// context could not be made (the real parse then reports the problem).
std::string entity_declared_in_prolog(xmlParserCtxtPtr context) {
    if (context == nullptr)
        return "";
    std::string found;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    context->_private = &found;
    context->sax->entityDecl = scan_entity_declaration;
    context->sax->startElementNs = scan_root_element_ns;
    context->sax->startElement = scan_root_element;
    xmlParseDocument(context);
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    return found;
}

void refuse_declared_entities(xmlpp::DomParser& parser, const std::string& source) {
    const xmlpp::Document* document = parser.get_document();
    if (document == nullptr)
        return;
    const std::string entity = declared_entity(*document);
    if (!entity.empty())
        throw xmlpp::parse_error(refusal(source, entity));
}

}  // namespace

std::string declared_entity(const xmlpp::Document& document) {
    const xmlDoc* doc = const_cast<xmlpp::Document&>(document).cobj();
    if (doc == nullptr)
        return "";
    for (const xmlDtd* dtd : {doc->intSubset, doc->extSubset}) {
        if (dtd == nullptr)
            continue;
        for (void* table : {dtd->entities, dtd->pentities}) {
            auto* hash = static_cast<xmlHashTablePtr>(table);
            if (hash == nullptr || xmlHashSize(hash) <= 0)
                continue;
            std::string name;
            xmlHashScan(hash, take_first_name, &name);
            return name.empty() ? "(unnamed)" : name;
        }
    }
    return "";
}

void parse_safe_xml_file(xmlpp::DomParser& parser, const std::string& path) {
    const std::string entity = entity_declared_in_prolog(xmlCreateFileParserCtxt(path.c_str()));
    if (!entity.empty())
        throw xmlpp::parse_error(refusal(path, entity));
    configure_safe_xml_parser(parser);
    parser.parse_file(path);
    // The file may have changed between the two reads.
    refuse_declared_entities(parser, path);
}

void parse_safe_xml_memory(xmlpp::DomParser& parser, const std::string& text, const std::string& source) {
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        throw xmlpp::parse_error(source + ": document too large");
    const std::string entity =
        entity_declared_in_prolog(xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size())));
    if (!entity.empty())
        throw xmlpp::parse_error(refusal(source, entity));
    configure_safe_xml_parser(parser);
    parser.parse_memory_raw(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    refuse_declared_entities(parser, source);
}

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

void SafeSaxParser::on_entity_declaration(const Glib::ustring& name, xmlpp::XmlEntityType /*type*/,
                                          const Glib::ustring& /*publicId*/, const Glib::ustring& /*systemId*/,
                                          const Glib::ustring& /*content*/) {
    throw xmlpp::parse_error(refusal("the document", name.raw()));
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

void log_sax_error(log4cpp::Category* log, const Glib::ustring& text) {
    if (log == nullptr)
        return;
    log->error("Error occurred during parsing! ");
    log->error(text.raw());
}

void log_sax_fatal_error(log4cpp::Category* log, const Glib::ustring& text) {
    if (log == nullptr)
        return;
    log->fatal("Fatal error occurred during parsing! ");
    log->fatal(text.raw());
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

namespace {

// Appends `text` with every markup character and carriage return escaped
// and, for an attribute value, also the TAB and line feed that a parser
// would read back as blanks.
void append_escaped(std::string& out, const std::string& text, bool attribute_value) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* reference = nullptr;
        switch (text[i]) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&apos;"; break;
        case '\t': reference = attribute_value ? "&#9;" : nullptr; break;
        case '\n': reference = attribute_value ? "&#10;" : nullptr; break;
        case '\r': reference = "&#13;"; break;  // read back as a line feed even in text
        default: continue;
        }
        if (reference == nullptr)
            continue;
        out.append(text, from, i - from);
        out += reference;
        from = i + 1;
    }
    out.append(text, from, std::string::npos);
}

}  // namespace

void append_parsed_text_escaped(std::string& out, const std::string& text) { append_escaped(out, text, false); }

void append_parsed_attribute_escaped(std::string& out, const std::string& value) { append_escaped(out, value, true); }

std::string xml_error_text(const std::string& what) {
    std::istringstream in(what);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line == "Document not well-formed.")
            continue;
        if (line.rfind("File ", 0) == 0) {
            const std::string::size_type at = line.find(", line ");
            if (at != std::string::npos)
                line.erase(0, at + 2);
        } else if (line.rfind("Line ", 0) == 0) {
            line[0] = 'l';
        }
        if (!text.empty())
            text += ' ';
        text += line;
    }
    return text.empty() ? "not well-formed" : text;
}

}  // namespace quillan
