/*
 * Links tags by raw pointers in both directions and decides subsumption by climbing the parent
 * links.
 */
#include "engine/PosNode.h"

namespace quillan {

PosNode::PosNode() : m_pparent(nullptr) {}

PosNode::PosNode(const std::string& name) : m_name(name), m_pparent(nullptr) {}

PosNode::~PosNode() = default;

void PosNode::add_child(PosNode* pnode) {
    m_children.push_back(pnode);
    // A node that already had a parent stays in that one's list too.
    pnode->m_pparent = this;
}

bool PosNode::subsumes(const PosNode* pnode) const {
    for (const PosNode* node = pnode; node; node = node->m_pparent)
        if (node->m_name == m_name)
            return true;
    return false;
}

}  // namespace quillan
