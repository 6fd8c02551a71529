#include "WendrockeSaxParser.h"

#include <utility>

#include "util/common_utils.h"

namespace quillan {

WendrockeSaxParser::WendrockeSaxParser(std::ostream* out, std::set<std::string> dropped_tags)
    : SafeSaxParser(false), m_pout(out), m_dropped_tags(std::move(dropped_tags)) {}

WendrockeSaxParser::~WendrockeSaxParser() = default;

void WendrockeSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    m_spacing.start_element(name.raw());
    if (m_dropped_tags.count(name.raw()) > 0)
        return;
    *m_pout << '<' << name.raw() << ' ';
    for (const auto& attribute : attributes)
        *m_pout << ' ' << attribute.name.raw() << "=\""
                << xml_escape(Glib::ustring(sax_attribute_text(attribute.value))).raw() << '"';
    *m_pout << '>';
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
    const bool drop_line_feed = m_spacing.drops_leading_line_feed() && !text.empty() && text[0] == '\n';
    *m_pout << xml_escape(drop_line_feed ? Glib::ustring(text.substr(1)) : characters).raw();
    m_spacing.characters();
}

void WendrockeSaxParser::on_error(const Glib::ustring&) {}

void WendrockeSaxParser::on_fatal_error(const Glib::ustring&) {}

}  // namespace quillan
