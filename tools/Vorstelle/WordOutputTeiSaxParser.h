// Writes the word forms of a TEI document as sentence text: the text of
// every "w" and of every "c" but those holding a lone blank, tab, LF or CR,
// each followed by a blank, and a line feed at the end of every "s". Every
// token written is added to the vocabulary. Text of elements nested in a "w"
// or "c" counts as theirs.
//
// A document's text and tokens are held until commit() hands them to the
// output stream and the vocabulary, so that a document that turns out not to
// be well-formed can be left out whole (a later parse starts afresh). Text
// after the last sentence end of a document is ended with a line feed on
// commit, so that two documents never share a line.
//
// Parses run with the safe settings (SafeSaxParser); parse errors are logged
// to the category given, when there is one.
#pragma once

#include <log4cpp/Category.hh>

#include <ostream>
#include <set>
#include <string>

#include "util/safe_xml.h"

namespace quillan {

class WordOutputTeiSaxParser : public SafeSaxParser {
public:
    // All three are lent; the category may be null.
    WordOutputTeiSaxParser(log4cpp::Category* logger, std::ostream* out, std::set<std::string>* vocabulary);
    ~WordOutputTeiSaxParser() override;

    // Writes the last document's text to the output and adds its tokens to
    // the vocabulary.
    void commit();

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    void write_token();

    bool m_in_token = false;
    std::string m_text;
    log4cpp::Category* m_logger;
    std::ostream* m_out;
    std::set<std::string>* m_vocabulary;
    // The document being read.
    std::string m_document_text;
    std::set<std::string> m_document_tokens;
};

}  // namespace quillan
