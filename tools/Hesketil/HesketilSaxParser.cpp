/*
 * Passes the parser's events to m_treebank, which calls back into m_text_writer for words and
 * sentence ends, and that prints them to the stream set beforehand.
 */
#include "HesketilSaxParser.h"

// The writer only stores the reference to the parser, which is not fully built at this point.
HesketilSaxParser::HesketilSaxParser() : quillan::SafeSaxParser(false), m_text_writer(*this) {}

HesketilSaxParser::~HesketilSaxParser() = default;

void HesketilSaxParser::set_output_stream(std::ostream* out) { m_pout = out; }

void HesketilSaxParser::on_start_document() { m_treebank.reset(); }

void HesketilSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    m_treebank.start_element(name.raw(), attributes, m_text_writer);
}

void HesketilSaxParser::on_end_element(const Glib::ustring& /*name*/) {
    m_treebank.end_element(m_text_writer);
}

void HesketilSaxParser::on_error(const Glib::ustring&) {}

void HesketilSaxParser::on_fatal_error(const Glib::ustring&) {}

// Every word and every sentence end, wherever it stands; a word without a
// form writes nothing.
void HesketilSaxParser::TextWriter::treebank_word(const quillan::TreebankWordAttributes& word,
                                                  const quillan::TreebankPlace& /*place*/) {
    // A word with has_form set but an empty form still writes its blank.
    if (m_parser.m_pout != nullptr && word.has_form)
        *m_parser.m_pout << word.form << ' ';
}

void HesketilSaxParser::TextWriter::treebank_sentence_end(const quillan::TreebankPlace& /*place*/) {
    if (m_parser.m_pout != nullptr)
        *m_parser.m_pout << ".\n";
}
