// The SAX handler that turns one TEI document into plain text.
//
// It writes all character data in document order, except the text inside
// elements named in the ignore set; it keeps at most two line feeds in a row
// (counted across chunks and markup), drops the line feed that directly
// follows the end of a word ("w") or punctuation ("c") token, and writes one
// blank for a punctuation element that holds no text of its own. Element names
// are compared exactly as the parser reports them. Character data arrives
// decoded ("&amp;" as "&") and is written as it is.
//
// Trace on standard output (buffered): "tag: <name>" and "yes: " or "no" for
// every start tag, "active ignore tags: <n>" for every chunk of text.
//
// One handler serves one document; it parses with the safe settings whatever
// a caller switches on.
#pragma once

#include <ostream>
#include <set>
#include <string>

#include "Fenwhistle/token_spacing.h"
#include "util/safe_xml.h"

namespace quillan {

class FenwhistleSaxParser : public SafeSaxParser {
public:
    // `out` stays the caller's and must stay open for the whole parse.
    FenwhistleSaxParser(std::ostream* out, std::set<std::string> ignore_tags);
    ~FenwhistleSaxParser() override;

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    // Errors end the parse through the library's exception; the caller reports it.
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    std::ostream* m_pout;
    TokenSpacing m_spacing;
    // A set of names, not a count: a nested ignored element of the same name
    // ends the suppression at its own end tag.
    std::set<std::string> m_active_ignored;
    std::set<std::string> m_ignore_tags;
    // Line feeds in a row at the end of the character data seen so far.
    int m_line_feeds = 0;
    std::string m_filtered;  // reused for every chunk
};

}  // namespace quillan
