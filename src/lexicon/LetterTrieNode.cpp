// The trie itself: its nodes and their children, storing strings, exact and
// prefix lookups, reading a node's string off, and deleting a tree. The fuzzy
// lookups, segmentation and the Graphviz drawing are in LetterTrieNode_*.cpp.
#include "lexicon/LetterTrieNode.h"

#include "util/fixed_size_pool.h"
#include "util/unicode_utils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <typeinfo>

namespace quillan {

namespace {

// The iterator at code point `index` of a valid text (its end when the text
// is shorter), found in one pass.
Glib::ustring::const_iterator code_point_at(const Glib::ustring& s, std::size_t index) {
    // The iterator can only step from one code point to the next, so the end is tested at each
    // step: for "ab" and index 5 it stops after two steps and gives the end.
    auto it = s.begin();
    for (std::size_t k = 0; k < index && it != s.end(); ++k)
        ++it;
    return it;
}

// Here -1 means "no value", for both arguments. Starting from -1, the values 5, -1 and 3 give 5, 5
// and 3.
int keep_smaller(int current, int r) {
    if (r == -1)
        return current;
    return (current == -1 || r < current) ? r : current;
}

}  // namespace

gunichar get_node_contents(LetterTrieNode* pnode) { return pnode->get_contents(); }

// Must stay the same strict code-point order that look_for_node and store_sorted compare with, or
// children inserted through one would be missed by the other.
bool compare_chars(unsigned int c1, unsigned int c2) { return c1 < c2; }

// The first child goes straight into the word, whatever `at` is. The second insert makes a block
// with room for two, the third doubles it to four, the fifth to eight.
void LetterTrieChildren::insert(std::size_t at, LetterTrieNode* node) {
    const std::size_t n = size();
    if (n == 0) {
        m_word = node;
        return;
    }
    Block* b = is_block() ? block() : nullptr;
    if (b == nullptr || b->size == b->room) {
        // Room doubles from two: most branching nodes of a word trie have few children.
        const std::uint32_t room = b == nullptr ? 2u : 2u * b->room;
        auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + room * sizeof(LetterTrieNode*)));
        grown->size = static_cast<std::uint32_t>(n);
        grown->room = room;
        // begin() and end() still read the old form here, be it the single child in m_word or the
        // old block, so the copy has to come before the old block is freed and m_word is changed.
        std::copy(begin(), end(), nodes(grown));
        if (b != nullptr)
            ::operator delete(b);
        b = grown;
        m_word = reinterpret_cast<LetterTrieNode*>(reinterpret_cast<std::uintptr_t>(b) | 1u);
    }
    LetterTrieNode** p = nodes(b);
    // Source and target overlap, so the copy runs from the back; the step above made sure of a
    // free place at index n. With children a, c and `at` 1, c moves to index 2 and index 1 is free
    // for b.
    std::copy_backward(p + at, p + n, p + n + 1);
    p[at] = node;
    ++b->size;
}

void LetterTrieChildren::clear() {
    if (is_block())
        ::operator delete(block());
    m_word = nullptr;
}

namespace {

// Never destroyed: a trie held by a static object may be deleted after it.
FixedSizePool& node_pool() {
    // Made on the first call, so a trie filled while static objects are still being initialised
    // finds the pool ready.
    static FixedSizePool* pool = new FixedSizePool(sizeof(LetterTrieNode));
    return *pool;
}

}  // namespace

// With 8-byte pointers, a new field that takes the node past 32 bytes stops the build; other
// pointer sizes are not checked.
static_assert(sizeof(LetterTrieNode) <= 32 || sizeof(void*) != 8, "a letter trie node takes 32 bytes");

void* LetterTrieNode::operator new(std::size_t size) {
    return pooled_new(node_pool(), sizeof(LetterTrieNode), size);
}

// As the destructor is virtual, `size` is that of the object's real class even when it is deleted
// through a base pointer. It therefore matches the size operator new was given, and the node can
// go back to where it came from.
void LetterTrieNode::operator delete(void* node, std::size_t size) noexcept {
    pooled_delete(node_pool(), sizeof(LetterTrieNode), node, size);
}

LetterTrieNode::LetterTrieNode() : LetterTrieNode(0) {}

LetterTrieNode::LetterTrieNode(gunichar c) : m_c(c), m_num(0), m_is_leaf(false), m_pparent(nullptr) {}

LetterTrieNode::~LetterTrieNode() = default;

void LetterTrieNode::store_string(Glib::ustring str, unsigned int current_index) {
    std::u32string s;
    if (!decode_code_points(str, s))
        return;
    // A root that is a leaf would make every text begin with a stored string.
    if (m_pparent == nullptr && current_index >= s.size())
        return;
    LetterTrieNode* node = this;
    std::size_t i = current_index;
    for (;;) {
        // Counting before the end test includes the last node too, and takes a node just created
        // from 0 to 1. After storing "ab" and "ac" from the root, the root and a count 2, b and c
        // count 1.
        ++node->m_num;
        if (i >= s.size()) {
            node->m_is_leaf = true;
            return;
        }
        gunichar c = s[i];
        // k is the index of the last child below c, or -1, so k + 1 is where c is or belongs. With
        // children a and d, c = 'c' gives k = 0; index 1 holds d, so the new node goes between
        // them.
        int k = vector_lower_bounds_binary_search(node->m_vec_ptrie_nodes, c, compare_chars, get_node_contents);
        std::size_t next_index = static_cast<std::size_t>(k + 1);
        LetterTrieNode* next;
        if (next_index < node->m_vec_ptrie_nodes.size() && node->m_vec_ptrie_nodes[next_index]->m_c == c) {
            next = node->m_vec_ptrie_nodes[next_index];
        } else {
            next = new LetterTrieNode(c);
            node->add_child(next, k);
        }
        ++i;
        // A node of a derived trie kind stores the rest its own way.
        if (typeid(*next) != typeid(LetterTrieNode)) {
            // `next` has not been counted by this loop: that is left to the call, which gets the
            // index just behind the character of `next`.
            next->store_string(str, static_cast<unsigned int>(i));
            return;
        }
        node = next;
    }
}

void LetterTrieNode::store_sorted_strings(const std::vector<std::string>& sorted) { store_sorted(sorted); }

void LetterTrieNode::store_sorted_views(const std::vector<std::string_view>& sorted) { store_sorted(sorted); }

// Works along the path of the previous string. After "car", the string "cat" shares two code
// points: the path is cut to c and a, these and this node count one more, and just t is looked
// for. In sorted input the wanted child is the last one or comes after it, so back() is normally
// the only child examined.
template <typename Strings>
void LetterTrieNode::store_sorted(const Strings& sorted) {
    // path[d] is the node of code point d of the previous string.
    std::vector<LetterTrieNode*> path;
    std::u32string previous;
    std::u32string current;
    std::string_view previous_utf8;
    bool first = true;
    for (const auto& item : sorted) {
        const std::string_view utf8(item);
        // Repeats are neighbours in sorted input, so comparing with the last string taken in order
        // is enough.
        if (utf8.empty() || (!first && utf8 == previous_utf8))
            continue;
        if (!decode_utf8(utf8, current))
            continue;
        if (!first && utf8 < previous_utf8) {
            // `path`, `previous` and `previous_utf8` are left alone and go on describing the last
            // string in order. They stay valid because inserting children moves pointers in the
            // lists, not the nodes themselves.
            store_string(Glib::ustring(std::string(utf8)), 0);
            continue;
        }
        std::size_t common = 0;
        while (common < current.size() && common < previous.size() && common < path.size() &&
               current[common] == previous[common])
            ++common;
        path.resize(common);
        ++m_num;
        for (LetterTrieNode* node : path)
            ++node->m_num;
        // A string in order that is no repeat cannot be a beginning of the previous one, so at
        // least one code point is left for the loop and this node is not marked as a leaf.
        LetterTrieNode* node = common == 0 ? this : path.back();
        bool derived = false;
        for (std::size_t d = common; d < current.size(); ++d) {
            const gunichar c = current[d];
            LetterTrieNode* next = nullptr;
            LetterTrieChildren& children = node->m_vec_ptrie_nodes;
            if (!children.empty() && children.back()->m_c == c) {
                next = children.back();
            } else if (children.empty() || children.back()->m_c < c) {
                next = new LetterTrieNode(c);
                // push_back does not set the parent as add_child does, hence the assignment that
                // follows; without it read_off would stop at this node.
                children.push_back(next);
                next->m_pparent = node;
            } else {
                // The trie held strings before: find or insert the child in order.
                const int k = vector_lower_bounds_binary_search(children, c, compare_chars, get_node_contents);
                const std::size_t at = static_cast<std::size_t>(k + 1);
                if (at < children.size() && children[at]->m_c == c) {
                    next = children[at];
                } else {
                    next = new LetterTrieNode(c);
                    node->add_child(next, k);
                }
            }
            if (typeid(*next) != typeid(LetterTrieNode)) {
                // A node of a derived trie kind stores the rest its own way.
                next->store_string(Glib::ustring(std::string(utf8)), static_cast<unsigned int>(d + 1));
                derived = true;
                break;
            }
            ++next->m_num;
            path.push_back(next);
            node = next;
        }
        if (derived) {
            // The nodes below the derived one are unknown here, so the next string must share
            // nothing with this one and walk down from this node again.
            path.clear();
            previous.clear();
        } else {
            node->m_is_leaf = true;
            // The swap keeps both buffers for reuse; the next decoding overwrites `current`.
            previous.swap(current);
        }
        previous_utf8 = utf8;
        first = false;
    }
}

LetterTrieNode* LetterTrieNode::look_for_node(gunichar c) const {
    // The innermost step of every trie search: compared inline rather than
    // through the accessor functions the generic search takes.
    auto it = std::lower_bound(m_vec_ptrie_nodes.begin(), m_vec_ptrie_nodes.end(), c,
                               [](const LetterTrieNode* node, gunichar letter) { return node->m_c < letter; });
    // The search stops at the first child not below c, which may be a larger one: with children a
    // and d, looking for 'c' stops at d and gives null.
    return (it != m_vec_ptrie_nodes.end() && (*it)->m_c == c) ? *it : nullptr;
}

void LetterTrieNode::add_child(LetterTrieNode* pletter_trie_node, int position) {
    // Position -1 becomes index 0 and position 0 becomes index 1; a position past the last child
    // appends. The sorted order is not checked, so a wrong position would break the binary
    // searches.
    std::size_t at = position < 0 ? 0 : static_cast<std::size_t>(position) + 1;
    m_vec_ptrie_nodes.insert(std::min(at, m_vec_ptrie_nodes.size()), pletter_trie_node);
    pletter_trie_node->m_pparent = this;
}

bool LetterTrieNode::lookup_string(const Glib::ustring& str, unsigned int current_index) const {
    if (!str.validate())
        return false;
    auto it = code_point_at(str, current_index);
    const LetterTrieNode* node = this;
    for (; it != str.end(); ++it) {
        node = node->look_for_node(*it);
        if (!node)
            return false;
    }
    // Reaching the end of the text is not enough: after storing just "abc", the path "ab" exists
    // but its node is no leaf. With nothing left to read, this node's own flag is the answer.
    return node->m_is_leaf;
}

int LetterTrieNode::lookup_string_prefix(const Glib::ustring& str, unsigned int current_index) const {
    if (!str.validate())
        return -1;
    auto it = code_point_at(str, current_index);
    const LetterTrieNode* node = this;
    for (std::size_t i = current_index;; ++i) {
        // Tested before a character is read, so the shortest stored string wins. With "ab" stored,
        // "abc" gives 2, while "ab" gives -1 because reading b reaches the end of the text.
        if (node->m_is_leaf)
            return static_cast<int>(i);
        if (it == str.end())
            return -1;
        gunichar c = *it;
        // The match must leave at least one character of the text.
        if (++it == str.end())
            return -1;
        node = node->look_for_node(c);
        if (!node)
            return -1;
    }
}


namespace {

// The walk of find_suffix over the characters `next` gives (false at the end).
template <typename Next>
std::string suffix_path(const LetterTrieNode* node, Next next) {
    std::string out;
    gunichar c;
    while (next(c)) {
        const LetterTrieNode* child = node->look_for_node(c);
        if (!child)
            break;
        // Dividing by 3.0 keeps the fraction: a parent count of 10 with a child count of 3 gives a
        // bar (3.33 > 3), a parent count of 9 does not. The parent test leaves out the root, whose
        // children begin the text.
        if (node->get_parent() != nullptr && node->get_num() / 3.0 > child->get_num())
            out += '|';
        append_utf8(out, c);
        node = child;
    }
    return out;
}

}  // namespace

void LetterTrieNode::find_suffix(const Glib::ustring& str, unsigned int current_index, Glib::ustring& suffix) const {
    if (!str.validate())
        return;
    auto it = code_point_at(str, current_index);
    suffix.append(suffix_path(this, [&](gunichar& c) {
        if (it == str.end())
            return false;
        c = *it++;
        return true;
    }));
}

void LetterTrieNode::find_suffix_from_end(std::string_view word, Glib::ustring& suffix) const {
    const char* const begin = word.data();
    const char* at = begin + word.size();
    suffix.append(suffix_path(this, [&](gunichar& c) {
        // g_utf8_prev_char does not know where the text begins, so this test must come first. The
        // word "abc" is given as c, b, a.
        if (at == begin)
            return false;
        at = g_utf8_prev_char(at);
        c = g_utf8_get_char(at);
        return true;
    }));
}


Glib::ustring LetterTrieNode::read_off() const {
    std::u32string reversed;
    // Climbing gives the characters last to first, so they are turned round below. The loop ends
    // at the node without a parent, so a root reads off as an empty string.
    for (const LetterTrieNode* node = this; node->m_pparent != nullptr; node = node->m_pparent)
        reversed.push_back(static_cast<char32_t>(node->m_c));
    std::string out;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        append_utf8(out, static_cast<gunichar>(*it));
    return Glib::ustring(out);
}

void LetterTrieNode::read_off_intern(Glib::ustring& s) const { s = read_off() + s; }

Glib::ustring LetterTrieNode::read_off_stack(std::stack<LetterTrieNode*> stack_letter_trie) const {
    // The stack is a copy, so emptying it leaves the caller's as it was. Popping gives the top
    // first, hence the reversed walk below; null entries add nothing.
    std::vector<LetterTrieNode*> bottom_first;
    while (!stack_letter_trie.empty()) {
        bottom_first.push_back(stack_letter_trie.top());
        stack_letter_trie.pop();
    }
    Glib::ustring word;
    for (auto it = bottom_first.rbegin(); it != bottom_first.rend(); ++it)
        if (*it)
            word += (*it)->read_off();
    return word + read_off();
}


void LetterTrieNode::delete_tree(LetterTrieNode* proot) {
    // An explicit stack: a tree may be as deep as its longest string.
    std::vector<LetterTrieNode*> pending(m_vec_ptrie_nodes.begin(), m_vec_ptrie_nodes.end());
    m_vec_ptrie_nodes.clear();
    while (!pending.empty()) {
        LetterTrieNode* node = pending.back();
        pending.pop_back();
        // The children must be taken over before the node is deleted, since its list goes with it
        // and they could no longer be reached.
        pending.insert(pending.end(), node->m_vec_ptrie_nodes.begin(), node->m_vec_ptrie_nodes.end());
        node->m_vec_ptrie_nodes.clear();
        // `proot` may be null, in which case every descendant goes. This node is not deleted
        // either way.
        if (node != proot)
            delete node;
    }
}

void LetterTrieNode::delete_mem(FuzzyMatchSet* pset) {
    if (!pset)
        return;
    for (FuzzyMatch* rec : *pset)
        delete rec;
    // Until this line the set holds pointers to deleted records. The set object itself remains the
    // caller's, unlike the list in delete_segment_result.
    pset->clear();
}

void LetterTrieNode::delete_segment_result(SegmentationList* pvec_vec) {
    if (!pvec_vec)
        return;
    for (auto* segmentation : *pvec_vec)
        delete segmentation;
    delete pvec_vec;
}

bool LetterTrieNode::compare_nodes(std::vector<Glib::ustring>* pvec1, std::vector<Glib::ustring>* pvec2) {
    // Strictly less, so equal counts give false both ways, as a sort needs. Both pointers must be
    // non-null.
    return pvec1->size() < pvec2->size();
}

int LetterTrieNode::min_positive(int n_args, ...) {
    va_list args;
    va_start(args, n_args);
    int smallest = -1;
    // Nothing checks the variable arguments: at least n_args of them must be passed, each as an
    // int, or the behaviour is undefined. The call min_positive(3, -1, 4, 2) gives 2, and n_args
    // of 0 gives -1.
    for (int k = 0; k < n_args; ++k)
        smallest = keep_smaller(smallest, va_arg(args, int));
    va_end(args);
    return smallest;
}

}  // namespace quillan
