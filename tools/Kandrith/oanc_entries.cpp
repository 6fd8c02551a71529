/*
 * Walks the direct children of an annotation root and builds one heap entry from each element
 * among them.
 */
#include "oanc_entries.h"

#include <memory>

namespace quillan {

void append_oanc_entries(xmlpp::Element* root, std::vector<LexicalEntry*>& entries, const Glib::ustring& text) {
    if (root == nullptr)
        return;
    for (xmlpp::Node* child : root->get_children()) {
        auto* element = dynamic_cast<xmlpp::Element*>(child);
        if (element == nullptr)
            continue;
        auto entry = std::make_unique<LexicalEntry>();
        entry->parse_oanc(element, text);
        // Released only after parsing, so a throw in parse_oanc still frees the entry.
        entries.push_back(entry.release());
    }
}

}  // namespace quillan
