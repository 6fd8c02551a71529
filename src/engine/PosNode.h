// One tag of the part-of-speech hierarchy.
#pragma once

#include <string>
#include <vector>

namespace quillan {

// A node knows the tag above it and the tags below it; a tag subsumes every
// tag below it. The nodes of a hierarchy belong to their PosTree, not to each
// other.
class PosNode {
public:
    PosNode();
    explicit PosNode(const std::string& name);
    virtual ~PosNode();

    // Appends `pnode` to the children and makes this node its parent.
    void add_child(PosNode* pnode);

    // True when `pnode` has this node's name, or a node above it has. Names
    // are compared, not nodes, so a tag that occurs at two places of the
    // hierarchy subsumes what lies below either place. False for null.
    bool subsumes(const PosNode* pnode) const;

    const std::string& get_name() const { return m_name; }
    PosNode* get_parent() const { return m_pparent; }
    void set_name(const std::string& name) { m_name = name; }
    // The nodes below, in document order.
    const std::vector<PosNode*>& get_children() const { return m_children; }

private:
    std::string m_name;
    PosNode* m_pparent;
    std::vector<PosNode*> m_children;
};

}  // namespace quillan
