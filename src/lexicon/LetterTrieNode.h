// The letter trie: a character trie over Unicode code points whose nodes count
// the strings that passed through them. It answers exact, shortest-prefix and
// weighted edit-distance lookups, marks suffix boundaries, splits compounds
// into stored parts and draws itself for Graphviz.
//
// Text arguments are UTF-8 (Glib::ustring); indexes count code points. Every
// operation decodes its text once; text that is not valid UTF-8 is never
// stored and never found. The engine keeps its tries of reversed word forms,
// abbreviations and prefixes in this class; other trie kinds derive from it.
#pragma once

#include <glib.h>
#include <glibmm/ustring.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <stack>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/sorted_vector.h"

namespace quillan {

class LetterTrieNode;

// The children of a trie node, sorted by character, held in one word: none,
// the only child itself, or a block with the count, the room and the
// children. Most nodes of a word trie have no child or one, so they need no
// block of their own. Read like a const std::vector<LetterTrieNode*>
// (iteration, size, indexing); a reference stays valid while the node lives,
// iterators until a child is added.
class LetterTrieChildren {
public:
    using value_type = LetterTrieNode*;
    using const_iterator = LetterTrieNode* const*;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    LetterTrieChildren() = default;
    ~LetterTrieChildren() { clear(); }
    LetterTrieChildren(const LetterTrieChildren&) = delete;
    LetterTrieChildren& operator=(const LetterTrieChildren&) = delete;

    std::size_t size() const { return is_block() ? block()->size : (m_word != nullptr ? 1 : 0); }
    bool empty() const { return m_word == nullptr; }
    const_iterator begin() const { return is_block() ? nodes(block()) : &m_word; }
    const_iterator end() const { return begin() + size(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    LetterTrieNode* operator[](std::size_t i) const { return begin()[i]; }
    LetterTrieNode* front() const { return *begin(); }
    LetterTrieNode* back() const { return end()[-1]; }

    // Puts `node` at index `at` (0 ... size()), moving the later ones up.
    void insert(std::size_t at, LetterTrieNode* node);
    void push_back(LetterTrieNode* node) { insert(size(), node); }
    // Forgets the children (without deleting them) and frees the block.
    void clear();

private:
    struct Block {
        std::uint32_t size;
        std::uint32_t room;
    };
    static LetterTrieNode** nodes(Block* b) { return reinterpret_cast<LetterTrieNode**>(b + 1); }
    // A block is told from a child by the low bit of the word (nodes and
    // blocks are aligned to at least 8 bytes).
    bool is_block() const { return (reinterpret_cast<std::uintptr_t>(m_word) & 1u) != 0; }
    Block* block() const { return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(m_word) & ~std::uintptr_t{1}); }

    LetterTrieNode* m_word = nullptr;
};

// Accessors the sorted-vector searches use on a trie's children.
gunichar get_node_contents(LetterTrieNode* pnode);
bool compare_chars(unsigned int c1, unsigned int c2);

// Orders nodes by the value a map gives them (a node missing from the map is
// entered with 0); the Graphviz drawing orders children by pass count with it.
struct HashFunctor {
    std::map<LetterTrieNode*, int>* m_pmap;

    explicit HashFunctor(std::map<LetterTrieNode*, int>* pmap) : m_pmap(pmap) {}
    bool operator()(LetterTrieNode* a, LetterTrieNode* b) const { return (*m_pmap)[a] < (*m_pmap)[b]; }
};

// One result of the fuzzy lookup: (budget left when the word was reached, word).
using FuzzyMatch = std::pair<double, Glib::ustring>;
// The fuzzy lookup's result set. The records are the caller's: free them with
// LetterTrieNode::delete_mem.
using FuzzyMatchSet = std::set<FuzzyMatch*>;
// Segmentations of a compound, each its parts in text order. Free with
// LetterTrieNode::delete_segment_result.
using SegmentationList = std::vector<std::vector<Glib::ustring>*>;

class LetterTrieNode {
public:
    // At most this many segmentations are produced for one string (see segment).
    static constexpr std::size_t kMaxSegmentations = 32;

    LetterTrieNode();
    explicit LetterTrieNode(gunichar c);
    // Releases only the child list: the owner of a tree calls delete_tree on
    // its root first.
    virtual ~LetterTrieNode();

    // Nodes of this exact class come from one pool (util/fixed_size_pool.h):
    // a large trie holds millions, and from malloc each would cost half as
    // much again. Derived kinds, which are larger, come from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    // A node is part of one tree; a copy would share (and later free) its children.
    LetterTrieNode(const LetterTrieNode&) = delete;
    LetterTrieNode& operator=(const LetterTrieNode&) = delete;

    // Stores `str` from code point `current_index` below this node: every node
    // on the path, this one included, counts one more string, and the node of
    // the last code point becomes a leaf. Nothing is stored when nothing is
    // left from `current_index` on, or when `str` is not valid UTF-8.
    virtual void store_string(Glib::ustring str, unsigned int current_index);

    // Stores every distinct string of `sorted` (UTF-8, in ascending byte
    // order, which is code-point order) from index 0, giving the trie that
    // store_string of each distinct string gives, in one pass without
    // searching the children: the way to build a large trie. Empty strings,
    // strings that are not valid UTF-8 and repeats are skipped; a string that
    // would break the order is stored with store_string.
    void store_sorted_strings(const std::vector<std::string>& sorted);
    // The same for strings held elsewhere.
    void store_sorted_views(const std::vector<std::string_view>& sorted);
    // The child holding `c`, or null.
    LetterTrieNode* look_for_node(gunichar c) const;
    // Inserts `pletter_trie_node` directly after index `position` (-1: at the
    // front) and makes this node its parent. `position` is what
    // vector_lower_bounds_binary_search gave for the child's character.
    void add_child(LetterTrieNode* pletter_trie_node, int position);

    gunichar get_contents() const { return m_c; }
    LetterTrieNode* get_parent() const { return m_pparent; }
    bool is_leaf() const { return m_is_leaf; }
    // The number of store_string calls that passed this node.
    int get_num() const { return static_cast<int>(m_num); }
    // The children, sorted by character.
    const LetterTrieChildren& get_children() const { return m_vec_ptrie_nodes; }

    // --- Lookups. Each starts at this node (usually the root) with the text
    // from `current_index`. An empty remainder, text that is not valid UTF-8
    // and an index past the end give no result.

    // True when `str` from `current_index` was stored exactly.
    bool lookup_string(const Glib::ustring& str, unsigned int current_index) const;
    // The index just behind the shortest stored string that is a proper prefix
    // of `str` from `current_index` (at least one code point stays), or -1.
    int lookup_string_prefix(const Glib::ustring& str, unsigned int current_index) const;
    // Weighted bounded edit search with the budget `tolerance`: deletions and
    // insertions cost 1.0 (a deletion at a leaf costs `weight_end`),
    // substitutions lookup_weight, neighbour transpositions 1.0; no edit before
    // index `start_threshold`. Every stored word reached is recorded once in
    // `set_lemmas` with the highest budget left over on any path (a record
    // already in the set is updated). Returns the least number of edit
    // operations of a match found, -1 if none.
    int lookup_string_fuzzy(const Glib::ustring& str, unsigned int current_index, double tolerance,
                            FuzzyMatchSet& set_lemmas, unsigned int start_threshold, double weight_end);
    // The fuzzy search that may also skip an input character by starting a new
    // word at `proot_node` (the root); the nodes where it did so are pushed on
    // `stack_letter_trie_node` while the search below them runs.
    int lookup_string_fuzzy_segment(const Glib::ustring& str, unsigned int current_index, double tolerance,
                                    FuzzyMatchSet& set_lemmas, unsigned int start_threshold, double weight_end,
                                    std::stack<LetterTrieNode*>& stack_letter_trie_node,
                                    LetterTrieNode* proot_node);

    // Appends to `suffix` the longest beginning of `str` (from `current_index`)
    // that is a path of the trie, with "|" before every character whose node
    // was passed by fewer than a third of the strings that passed its parent
    // (never before the first character).
    void find_suffix(const Glib::ustring& str, unsigned int current_index, Glib::ustring& suffix) const;
    // find_suffix of the reversed `word` (from its first character), read
    // from the end of `word` in place. `word` must be valid UTF-8.
    void find_suffix_from_end(std::string_view word, Glib::ustring& suffix) const;

    // Splits `str` from `current_index` into stored strings, every part but the
    // last at least 3 code points long and the last at least 2; this node is
    // `distance_from_root` characters below `proot`, where the current part
    // began. Segmentations come with longer first parts first. The search is
    // memoised per position and bounded: the first kMaxSegmentations
    // segmentations are given, followed, when it is not among them, by the
    // first one with the fewest parts. Null when there is none.
    SegmentationList* segment(const Glib::ustring& str, unsigned int current_index, LetterTrieNode* proot,
                              int distance_from_root);
    // segment from the tree's root, sorted by ascending number of parts
    // (stable: equal counts keep their order). Null when there is none.
    SegmentationList* segment_sorted(const Glib::ustring& str, unsigned int current_index);

    // The string spelled from the root down to this node (the root's own
    // character not included).
    Glib::ustring read_off() const;
    // Prepends read_off() to `s`.
    void read_off_intern(Glib::ustring& s) const;
    // The word spelled by several stacked segments: read_off() of each node on
    // the stack, bottom first, then read_off() of this node, joined.
    Glib::ustring read_off_stack(std::stack<LetterTrieNode*> stack_letter_trie) const;

    // --- The substitution weight table shared by every trie of the process
    // (not owned; null until installed).
    static void set_weight_table(std::map<Glib::ustring, double>* pweight_table);
    // The table's weight for the pair (smaller code point first), 1.0 when the
    // pair or the table is missing; symmetric.
    static double lookup_weight(gunichar c1, gunichar c2);

    // --- Release.
    // Deletes every descendant of this node except `proot` (whose children are
    // deleted all the same) and empties this node's children.
    void delete_tree(LetterTrieNode* proot);
    // Deletes every record of a fuzzy result and clears the set.
    static void delete_mem(FuzzyMatchSet* pset);
    // Deletes each segmentation and then the list.
    static void delete_segment_result(SegmentationList* pvec_vec);
    // True when `pvec1` has fewer parts than `pvec2`.
    static bool compare_nodes(std::vector<Glib::ustring>* pvec1, std::vector<Glib::ustring>* pvec2);
    // The smallest of `n_args` int arguments that is not -1; -1 when all are.
    static int min_positive(int n_args, ...);

    // --- Output. `depth` is this node's depth in the drawing (0 for the call
    // on the root), `max_depth` -1 means no limit.

    // The Graphviz edge list with pass counts as weights: one edge statement
    // `"<parent id>"--"<child id>"[weight=<count * weight_factor>];` per line,
    // children by descending pass count, of n children only the first
    // int(n * nodes_ratio) + 1 (all with a negative ratio). A node's id is "L",
    // its address, "/" and its character in double quotes ("root" for the
    // root), written as one quoted Graphviz ID (each '"' and '\' inside it
    // preceded by a backslash). No graph frame: the caller writes
    // "graph { ... }" around the lines.
    void print_tree_structure_graphviz(std::ostream& os, int depth, int max_depth, double weight_factor,
                                       double nodes_ratio) const;
    // One line per path: `path`, then "--" and each character, then ";".
    void print_tree_structure_graphviz_without_weights(std::ostream& os, int depth, int max_depth,
                                                       const std::string& path) const;
    // Indented code points with their parents' code points.
    void print_tree_structure(std::ostream& os, int depth, int max_depth) const;
    // A whole Graphviz graph: "graph <name>{", print_edges, print_nodes, "}".
    void print_all(std::ostream& os, int depth, int max_depth, const std::string& graphname, double fraction) const;
    // Edges "l<parent>--l<child>;", of each node's children those whose running
    // count stays below the number of children times `fraction_edges`.
    void print_edges(std::ostream& os, int depth, int max_depth, double fraction_edges) const;
    // Node labels "l<node>[label="<character>"];".
    void print_nodes(std::ostream& os, int depth, int max_depth) const;

protected:
    // Counts one more string on every node of the path that `s` spells from
    // index `from` on below this node (this node included), making each
    // missing child as a `Node` at its sorted place, and marks the node where
    // the path ends as a word end; gives that node (this one when nothing is
    // left from `from` on). For trie kinds whose nodes are all `Node`.
    template <typename Node>
    Node* store_path(const std::u32string& s, std::size_t from) {
        LetterTrieNode* node = this;
        for (std::size_t i = from;; ++i) {
            ++node->m_num;
            if (i >= s.size()) {
                node->m_is_leaf = true;
                return static_cast<Node*>(node);
            }
            const gunichar c = s[i];
            const int k = vector_lower_bounds_binary_search(node->m_vec_ptrie_nodes, c, compare_chars,
                                                            get_node_contents);
            const auto next = static_cast<std::size_t>(k + 1);
            if (next < node->m_vec_ptrie_nodes.size() && node->m_vec_ptrie_nodes[next]->m_c == c) {
                node = node->m_vec_ptrie_nodes[next];
            } else {
                LetterTrieNode* child = new Node(c);
                node->add_child(child, k);
                node = child;
            }
        }
    }

    // 32 bytes with the table of virtual functions: a suffix trie of a
    // million-line lexicon has two million nodes.
    gunichar m_c;
    // The pass count and the leaf flag share a word; the count keeps the
    // range of a non-negative int.
    unsigned int m_num : 31;
    bool m_is_leaf : 1;
    LetterTrieChildren m_vec_ptrie_nodes;  // sorted by character, one child per character
    LetterTrieNode* m_pparent;

    static std::map<Glib::ustring, double>* m_pmap_weights;

private:
    // The bulk store behind store_sorted_strings and store_sorted_views.
    template <typename Strings>
    void store_sorted(const Strings& sorted);
};

}  // namespace quillan
