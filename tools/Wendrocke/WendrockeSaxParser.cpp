#include "WendrockeSaxParser.h"

#include <utility>

#include "util/common_utils.h"

namespace quillan {

WendrockeSaxParser::WendrockeSaxParser(std::ostream* out, std::set<std::string> dropped_tags)
    : SafeSaxParser(false), m_pout(out), m_dropped_tags(std::move(dropped_tags)) {}

WendrockeSaxParser::~WendrockeSaxParser() = default;

void WendrockeSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    m_after_word = false;
    m_after_punctuation = false;
    m_empty_element = true;
    m_last_start_tag = name.raw();
    if (m_dropped_tags.count(m_last_start_tag) > 0)
        return;
    *m_pout << '<' << m_last_start_tag << ' ';
    for (const auto& attribute : attributes)
        *m_pout << ' ' << attribute.name.raw() << "=\""
                << xml_escape(Glib::ustring(sax_attribute_text(attribute.value))).raw() << '"';
    *m_pout << '>';
}

void WendrockeSaxParser::on_end_element(const Glib::ustring& name) {
    const std::string& tag = name.raw();
    if (tag == "w") {
        m_after_word = true;
    } else if (tag == "c") {
        m_after_punctuation = true;
        m_after_word = false;
        if (m_last_start_tag == "c" && m_empty_element)
            *m_pout << ' ';
    } else {
        m_after_word = false;
    }
    if (m_dropped_tags.count(tag) == 0)
        *m_pout << "</" << tag << ">\n";
}

void WendrockeSaxParser::on_characters(const Glib::ustring& characters) {
    const std::string& text = characters.raw();
    const bool drop_line_feed = (m_after_word || m_after_punctuation) && !text.empty() && text[0] == '\n';
    *m_pout << xml_escape(drop_line_feed ? Glib::ustring(text.substr(1)) : characters).raw();
    m_empty_element = false;
}

void WendrockeSaxParser::on_error(const Glib::ustring&) {}

void WendrockeSaxParser::on_fatal_error(const Glib::ustring&) {}

}  // namespace quillan
