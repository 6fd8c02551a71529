/*
 * Turns the parse events of one TEI document into sentence text and a set of tokens, both held in
 * members until the caller asks for them. The start tag of a token empties the buffer, character
 * events fill it, and the end tag passes it through write_token() into the held text and set. The
 * caller parses first and calls commit() only when the parse succeeded; the next parse discards
 * whatever was not committed.
 */
#include "WordOutputTeiSaxParser.h"

namespace quillan {

WordOutputTeiSaxParser::WordOutputTeiSaxParser(log4cpp::Category* logger, std::ostream* out,
                                               std::set<std::string>* vocabulary)
    : m_logger(logger), m_out(out), m_vocabulary(vocabulary) {}

WordOutputTeiSaxParser::~WordOutputTeiSaxParser() = default;

void WordOutputTeiSaxParser::commit() {
    // The emptiness test guards back(), which is undefined on an empty string; a document without
    // text adds no line.
    if (!m_document_text.empty() && m_document_text.back() != '\n')
        m_document_text += '\n';
    m_out->write(m_document_text.data(), static_cast<std::streamsize>(m_document_text.size()));
    // merge() moves over only tokens the vocabulary lacks; duplicates stay behind, hence the clear
    // below.
    m_vocabulary->merge(m_document_tokens);
    m_document_text.clear();
    m_document_tokens.clear();
}

void WordOutputTeiSaxParser::on_start_document() {
    // A parse broken off inside a token leaves this flag set.
    m_in_token = false;
    m_document_text.clear();
    m_document_tokens.clear();
}

// Element names are compared as bytes: Glib::ustring's own comparison
// collates, at a cost far above the rest of the handler.
void WordOutputTeiSaxParser::on_start_element(const Glib::ustring& name, const AttributeList&) {
    if (name.raw() == "w" || name.raw() == "c") {
        m_in_token = true;
        m_text.clear();
    }
}

void WordOutputTeiSaxParser::on_characters(const Glib::ustring& characters) {
    // The parser may deliver one token's text in several pieces, so they are appended.
    if (m_in_token)
        m_text += characters.raw();
}

void WordOutputTeiSaxParser::write_token() {
    m_document_text += m_text;
    m_document_text += ' ';
    m_document_tokens.insert(m_text);
}

void WordOutputTeiSaxParser::on_end_element(const Glib::ustring& name_text) {
    const std::string& name = name_text.raw();
    if (name == "w") {
        write_token();
        m_in_token = false;
        m_text.clear();
    } else if (name == "c") {
        if (m_text != " " && m_text != "\n" && m_text != "\t" && m_text != "\r")
            write_token();
        m_text.clear();
        m_in_token = false;
    } else if (name == "s") {
        m_document_text += '\n';
    }
}

void WordOutputTeiSaxParser::on_error(const Glib::ustring& text) {
    log_sax_error(m_logger, text);
}

void WordOutputTeiSaxParser::on_fatal_error(const Glib::ustring& text) {
    log_sax_fatal_error(m_logger, text);
}

}  // namespace quillan
