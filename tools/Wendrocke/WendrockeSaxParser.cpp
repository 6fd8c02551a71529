/*
 * Writes a document out again while it is being parsed, leaving out the tags named in the dropped
 * set but keeping their text. The element and character handlers share m_spacing, which decides on
 * the extra blank and the omitted line feed. Output goes straight to the stream, so what was
 * written before a parse error is already there.
 */
#include "WendrockeSaxParser.h"

#include <utility>

#include "util/common_utils.h"

namespace quillan {

WendrockeSaxParser::WendrockeSaxParser(std::ostream* out, std::set<std::string> dropped_tags)
    : SafeSaxParser(false), m_pout(out), m_dropped_tags(std::move(dropped_tags)) {}

WendrockeSaxParser::~WendrockeSaxParser() = default;

void WendrockeSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    // Spacing hears of every tag before the early return, since it depends on token tags that are
    // themselves dropped.
    m_spacing.start_element(name.raw());
    if (m_dropped_tags.count(name.raw()) > 0)
        return;
    // Parsed values hold no references any more: every '&' is escaped, so
    // that what is copied reads back as it was read.
    std::string tag = "<" + name.raw() + " ";
    for (const auto& attribute : attributes) {
        tag += ' ' + attribute.name.raw() + "=\"";
        append_parsed_attribute_escaped(tag, sax_attribute_text(attribute.value));
        tag += '"';
    }
    tag += '>';
    *m_pout << tag;
}

void WendrockeSaxParser::on_end_element(const Glib::ustring& name) {
    const std::string& tag = name.raw();
    if (m_spacing.end_element(tag))
        *m_pout << ' ';
    if (m_dropped_tags.count(tag) == 0)
        *m_pout << "</" << tag << ">\n";
}

void WendrockeSaxParser::on_characters(const Glib::ustring& characters) {
    const std::string& text = characters.raw();
    // Asked before characters() below updates the spacing state. When it holds, "\n\nab" is
    // written as "\nab".
    const bool drop_line_feed = m_spacing.drops_leading_line_feed() && !text.empty() && text[0] == '\n';
    std::string escaped;
    append_parsed_text_escaped(escaped, drop_line_feed ? text.substr(1) : text);
    *m_pout << escaped;
    m_spacing.characters();
}

void WendrockeSaxParser::on_error(const Glib::ustring&) {}

void WendrockeSaxParser::on_fatal_error(const Glib::ustring&) {}

}  // namespace quillan
