// The part-of-speech hierarchy: which tags subsume which, read from XML.
#pragma once

#include <map>
#include <string>

#include "engine/PosNode.h"

namespace xmlpp {
class Element;
}

namespace quillan {

// Every element of the hierarchy document is one node; its tag is the value of
// its attribute "name" ("" when absent); an element nested in another is a
// node below it. Element names, other attributes, text and comments are
// ignored. For example
//
//   <pos name="V"><pos name="VPP"/><pos name="VPF"/></pos>
//
// makes "V" subsume "VPP" and "VPF". The tree owns every node below its root.
class PosTree {
public:
    PosTree();
    virtual ~PosTree();

    PosTree(const PosTree&) = delete;
    PosTree& operator=(const PosTree&) = delete;

    // Reads the hierarchy from an XML file, with entity references left
    // unexpanded, no DTD loaded and no network access, and builds the tree
    // from its root element (see parse). A missing or malformed file throws
    // the XML library's exception (xmlpp::exception) and leaves the tree empty.
    void parse_file(const std::string& filename);

    // Builds the tree from `root` (the document's root element) below the root
    // node, replacing a tree built before. A null element leaves the tree empty.
    void parse(xmlpp::Element* root);

    // The recursive step: `node` takes the name of `element`, is entered in the
    // lookup map (a name seen before keeps its first node), and gets one new
    // child per child element, in document order.
    void parse_internal(xmlpp::Element* element, PosNode* node);

    // The first node of that name in document order, or null.
    PosNode* find_node(std::string name) const;

    // The node of the document's root element.
    const PosNode& get_root_node() const { return m_root_node; }

private:
    void clear();

    std::map<std::string, PosNode*> m_map_pos;
    PosNode m_root_node;
};

}  // namespace quillan
