/*
 * Turns an XML document into heap-allocated nodes below a root held by value, plus a map from name
 * to node for lookup. Loading clears the old tree first, then one recursive descent fills nodes
 * and map together.
 */
#include "engine/PosTree.h"

#include <libxml++/libxml++.h>

#include <vector>

#include "util/safe_xml.h"

namespace quillan {

PosTree::PosTree() = default;

PosTree::~PosTree() { clear(); }

void PosTree::clear() {
    // Iterative, so that the depth of the hierarchy never limits the release.
    std::vector<PosNode*> pending(m_root_node.get_children().begin(), m_root_node.get_children().end());
    while (!pending.empty()) {
        PosNode* node = pending.back();
        pending.pop_back();
        // The children are queued before their parent is deleted, because a node's destructor does
        // not free them.
        pending.insert(pending.end(), node->get_children().begin(), node->get_children().end());
        delete node;
    }
    // The root is a member, so it is reset, which also drops its pointers to freed children.
    m_root_node = PosNode();
    m_map_pos.clear();
}

void PosTree::parse_file(const std::string& filename) {
    clear();
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, filename);
    xmlpp::Document* document = parser.get_document();
    parse(document ? document->get_root_node() : nullptr);
}

void PosTree::parse(xmlpp::Element* root) {
    clear();
    if (root)
        parse_internal(root, &m_root_node);
}

void PosTree::parse_internal(xmlpp::Element* element, PosNode* node) {
    node->set_name(element->get_attribute_value("name").raw());
    m_map_pos.insert(std::make_pair(node->get_name(), node));
    for (xmlpp::Node* child : element->get_children()) {
        auto* child_element = dynamic_cast<xmlpp::Element*>(child);
        if (!child_element)
            continue;
        PosNode* child_node = new PosNode();
        // Attached before the descent, so clear() still reaches the node if the recursion throws.
        node->add_child(child_node);
        parse_internal(child_element, child_node);
    }
}

PosNode* PosTree::find_node(std::string name) const {
    auto it = m_map_pos.find(name);
    return it == m_map_pos.end() ? nullptr : it->second;
}

}  // namespace quillan
