/*
 * Turns the XML index of letter-sequence classes into a settings header and one heap record per
 * class. A caller first runs read_XML, which loads the file into the caller's own parser, then
 * hands the root to parse_XML_data_type. The root belongs to that parser, whereas the records hold
 * their own strings and can outlive it. read_XML also loads n-gram files that the streaming reader
 * declines.
 */
#include "letterseq/MarkovParser.h"

#include <iostream>

#include "util/common_utils.h"
#include "util/library_output.h"
#include "util/safe_xml.h"

namespace quillan {

xmlpp::Element* MarkovParser::read_XML(xmlpp::DomParser& dom_parser, std::string xml_filename) {
    try {
        parse_safe_xml_file(dom_parser, xml_filename);
    } catch (const xmlpp::exception& e) {
        throw xmlpp::parse_error("cannot read XML file " + xml_filename + ": " + e.what());
    }
    xmlpp::Document* document = dom_parser.get_document();
    xmlpp::Element* root = document ? document->get_root_node() : nullptr;
    if (root == nullptr)
        throw xmlpp::parse_error("cannot read XML file " + xml_filename + ": no root element");
    // init_ngrams_generic prints this same line itself when the streaming reader succeeds, so the
    // output is alike on both paths.
    library_output() << root->get_name().raw() << std::endl;
    return root;
}

namespace {

// "true" sets, "false" clears, anything else keeps the current value.
void read_flag(const xmlpp::Element* element, const char* name, bool& flag) {
    // An absent attribute reads as an empty string, so it too leaves the flag as it was; the match
    // is case-sensitive.
    const Glib::ustring value = element->get_attribute_value(name);
    if (value == "true")
        flag = true;
    else if (value == "false")
        flag = false;
}

}  // namespace

void MarkovParser::parse_XML_data_type(xmlpp::Element* pel, std::vector<MorvanelDataType*>& morvanel_data_types,
                                       MorvanelDataTypeHeader& morvanel_data_type_header) {
    if (pel == nullptr)
        return;
    read_flag(pel, "alphabetic", morvanel_data_type_header.only_alphabetic);
    read_flag(pel, "upper_char", morvanel_data_type_header.upper_char);
    const Glib::ustring tolerance = pel->get_attribute_value("tolerance");
    // Used as a relative gap between the two best scores: with 0.01, scores -2.00 and -2.01 differ
    // by 0.005, so both classes are reported.
    if (!tolerance.empty())
        morvanel_data_type_header.tolerance = convert_string_to_double(tolerance.raw());

    for (xmlpp::Node* child : pel->get_children()) {
        // Whitespace and comments between the classes are nodes too; the cast gives null for them.
        // An element's own name is not checked.
        auto* element = dynamic_cast<xmlpp::Element*>(child);
        if (element == nullptr)
            continue;
        auto* data_type = new MorvanelDataType();
        data_type->filename = element->get_attribute_value("filename").raw();
        data_type->name = element->get_attribute_value("name").raw();
        data_type->source_filename = element->get_attribute_value("source_filename").raw();
        data_type->destination_filename = element->get_attribute_value("dest_filename").raw();
        data_type->source_data_type = element->get_attribute_value("source_data_type").raw();
        data_type->eval_filename = element->get_attribute_value("eval_filename").raw();
        data_type->training_ignore_filename = element->get_attribute_value("training_ignore_filename").raw();
        // With thresholds on, a score must lie strictly above this: for -2.5, a score of -2.4
        // passes and -2.5 does not.
        data_type->quantil = convert_string_to_double(element->get_attribute_value("quantil").raw());
        // The position in this vector is the class number the classifier returns, so file order
        // must be kept.
        morvanel_data_types.push_back(data_type);
    }
}

}  // namespace quillan
