// Drawing and printing a letter trie: Graphviz graphs and plain listings.
#include "lexicon/LetterTrieNode.h"

#include "util/string_utils.h"
#include "util/unicode_utils.h"

#include <string>
#include <vector>

namespace quillan {

namespace {

std::string character_text(gunichar c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

// A node's name, L<address>/"<character>", as one quoted Graphviz ID: inside
// the quotes every '"' and '\\' of the name is written with a backslash, so
// that any character, the quote itself included, keeps the line readable.
void write_graphviz_id(std::ostream& os, const LetterTrieNode* node) {
    const std::string character = node->get_parent() == nullptr ? "root" : character_text(node->get_contents());
    os << "\"L" << static_cast<const void*>(node) << "/\\\"";
    for (char c : character) {
        if (c == '"' || c == '\\')
            os << '\\';
        os << c;
    }
    os << "\\\"\"";
}

bool within_depth(int depth, int max_depth) { return max_depth == -1 || depth < max_depth; }

// Walks the edges below `start` (at `depth`) depth first, without recursion:
// a tree may be as deep as its longest string. Every node's children as
// children_of(node) lists them are visited in that order, each edge as
// visit(parent, child, depth of parent) before the child's own edges; the walk
// goes below a child only while the parent's depth is within `max_depth`.
std::vector<LetterTrieNode*> children_vector(const LetterTrieNode* node) {
    const LetterTrieChildren& children = node->get_children();
    return std::vector<LetterTrieNode*>(children.begin(), children.end());
}

template <typename ChildrenOf, typename Visit>
void walk_edges(const LetterTrieNode* start, int depth, int max_depth, ChildrenOf children_of, Visit visit) {
    struct Frame {
        std::vector<LetterTrieNode*> children;
        std::size_t next;
        int depth;
    };
    std::vector<Frame> frames;
    frames.push_back(Frame{children_of(start), 0, depth});
    std::vector<const LetterTrieNode*> parents{start};
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next >= top.children.size()) {
            frames.pop_back();
            parents.pop_back();
            continue;
        }
        const LetterTrieNode* child = top.children[top.next++];
        const int level = top.depth;
        visit(parents.back(), child, level);
        if (within_depth(level, max_depth)) {
            frames.push_back(Frame{children_of(child), 0, level + 1});
            parents.push_back(child);
        }
    }
}

}  // namespace

void LetterTrieNode::print_tree_structure_graphviz(std::ostream& os, int depth, int max_depth, double weight_factor,
                                                   double nodes_ratio) const {
    // The children drawn below a node, most travelled first.
    auto drawn_children = [nodes_ratio](const LetterTrieNode* node) {
        std::vector<LetterTrieNode*> children = children_vector(node);
        std::map<LetterTrieNode*, int> counts;
        for (LetterTrieNode* child : children)
            counts[child] = child->m_num;
        HashFunctor by_count(&counts);
        std::stable_sort(children.begin(), children.end(),
                         [&by_count](LetterTrieNode* a, LetterTrieNode* b) { return by_count(b, a); });
        if (nodes_ratio >= 0) {
            double limit = static_cast<double>(children.size()) * nodes_ratio;
            if (limit + 1 < static_cast<double>(children.size()))
                children.resize(static_cast<std::size_t>(limit) + 1);
        }
        return children;
    };
    walk_edges(this, depth, max_depth, drawn_children,
               [&os, weight_factor](const LetterTrieNode* parent, const LetterTrieNode* child, int) {
                   write_graphviz_id(os, parent);
                   os << "--";
                   write_graphviz_id(os, child);
                   os << "[weight=" << convert_to_string(static_cast<double>(child->get_num()) * weight_factor)
                      << "];\n";
               });
}

void LetterTrieNode::print_tree_structure_graphviz_without_weights(std::ostream& os, int depth, int max_depth,
                                                                   const std::string& path) const {
    struct Frame {
        const LetterTrieNode* node;
        int depth;
        std::string path;
    };
    // Explicit stack, children in stored order.
    std::vector<Frame> frames{Frame{this, depth, path}};
    while (!frames.empty()) {
        Frame frame = std::move(frames.back());
        frames.pop_back();
        const auto& children = frame.node->m_vec_ptrie_nodes;
        // Where the depth limit stops the descent the path ends as well, so
        // that every drawn path is written.
        if (children.empty() || !within_depth(frame.depth, max_depth)) {
            os << frame.path << ";\n";
            continue;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            frames.push_back(Frame{*it, frame.depth + 1, frame.path + "--" + character_text((*it)->m_c)});
    }
}

void LetterTrieNode::print_tree_structure(std::ostream& os, int depth, int max_depth) const {
    if (depth == 0) {
        os << m_c << "\n";
        depth = 1;
    }
    walk_edges(
        this, depth, max_depth, children_vector,
        [&os](const LetterTrieNode* parent, const LetterTrieNode* child, int level) {
            os << std::string(static_cast<std::size_t>(level) * 3, ' ') << child->get_contents()
               << " parent: " << parent->get_contents() << "\n";
        });
}

void LetterTrieNode::print_all(std::ostream& os, int depth, int max_depth, const std::string& graphname,
                               double fraction) const {
    os << "graph " << graphname << "{\n";
    print_edges(os, depth, max_depth, fraction);
    print_nodes(os, depth, max_depth);
    os << "}\n";
}

void LetterTrieNode::print_edges(std::ostream& os, int depth, int max_depth, double fraction_edges) const {
    // Of n children, those whose index stays below n times the fraction.
    auto drawn_children = [fraction_edges](const LetterTrieNode* node) {
        std::vector<LetterTrieNode*> children = children_vector(node);
        const double limit = static_cast<double>(children.size()) * fraction_edges;
        std::size_t kept = 0;
        while (kept < children.size() && static_cast<double>(kept) < limit)
            ++kept;
        children.resize(kept);
        return children;
    };
    walk_edges(this, depth, max_depth, drawn_children,
               [&os](const LetterTrieNode* parent, const LetterTrieNode* child, int) {
                   os << "l" << static_cast<const void*>(parent) << "--l" << static_cast<const void*>(child) << ";\n";
               });
}

void LetterTrieNode::print_nodes(std::ostream& os, int depth, int max_depth) const {
    std::vector<std::pair<const LetterTrieNode*, int>> pending{{this, depth}};
    while (!pending.empty()) {
        auto [node, level] = pending.back();
        pending.pop_back();
        os << "l" << static_cast<const void*>(node) << "[label=\""
           << (node->m_c == 0 ? std::string("root") : character_text(node->m_c)) << "\"];\n";
        if (max_depth == -1 || level - 1 < max_depth)
            for (auto it = node->m_vec_ptrie_nodes.rbegin(); it != node->m_vec_ptrie_nodes.rend(); ++it)
                pending.emplace_back(*it, level + 1);
    }
}

}  // namespace quillan
