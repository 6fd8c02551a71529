#include "HesketilSaxParser.h"

HesketilSaxParser::HesketilSaxParser() : quillan::SafeSaxParser(false) {}

HesketilSaxParser::~HesketilSaxParser() = default;

void HesketilSaxParser::set_output_stream(std::ostream* out) { m_pout = out; }

void HesketilSaxParser::on_start_document() {}

void HesketilSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    if (m_pout == nullptr || name.raw() != "word")
        return;
    for (const auto& attribute : attributes) {
        if (attribute.name.raw() == "form") {
            *m_pout << quillan::sax_attribute_text(attribute.value) << ' ';
            return;
        }
    }
}

void HesketilSaxParser::on_end_element(const Glib::ustring& name) {
    if (m_pout != nullptr && name.raw() == "sentence")
        *m_pout << ".\n";
}

void HesketilSaxParser::on_error(const Glib::ustring&) {}

void HesketilSaxParser::on_fatal_error(const Glib::ustring&) {}
