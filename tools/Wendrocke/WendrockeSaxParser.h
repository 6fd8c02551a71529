// The SAX handler that copies one PL corpus document without its token markup:
// every element but the dropped ones (sentence "s", word "w", punctuation "c")
// is written again with its attributes, and all character data is written, so
// the text of the tokens stays in place while their tags disappear.
//
// Layout of the copy: a start tag is "<", the name, one blank, then for each
// attribute one blank, name, '=' and the value in double quotes, then ">"; an
// end tag is "</", the name, ">" and a line feed. The line feed that directly
// follows the end of a word or punctuation token is dropped (line feeds in a
// row are not limited), and a punctuation element with no text gives one blank.
// Text and attribute values go through xml_escape, so the copy is well-formed
// XML whatever the values hold. Comments, processing instructions, the XML
// declaration and the document type are not copied.
//
// One handler serves one document; it parses with the safe settings.
#pragma once

#include <ostream>
#include <set>
#include <string>

#include "Fenwhistle/token_spacing.h"
#include "util/safe_xml.h"

namespace quillan {

class WendrockeSaxParser : public SafeSaxParser {
public:
    // `out` stays the caller's and must stay open for the whole parse.
    WendrockeSaxParser(std::ostream* out, std::set<std::string> dropped_tags);
    ~WendrockeSaxParser() override;

protected:
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    // Errors end the parse through the library's exception; the caller reports it.
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    std::ostream* m_pout;
    TokenSpacing m_spacing;
    std::set<std::string> m_dropped_tags;
};

}  // namespace quillan
