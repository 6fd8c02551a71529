#include "lexicon/LetterTrieNode.h"

#include "lexicon/trie_segmentation.h"
#include "util/common_utils.h"
#include "util/fixed_size_pool.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

// Under AddressSanitizer every node comes from the heap, so that a node used
// after delete_tree or never deleted is reported as such.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLAN_LETTER_TRIE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLAN_LETTER_TRIE_POOL 0
#endif
#endif
#ifndef QUILLAN_LETTER_TRIE_POOL
#define QUILLAN_LETTER_TRIE_POOL 1
#endif

namespace quillan {

std::map<Glib::ustring, double>* LetterTrieNode::m_pmap_weights = nullptr;

namespace {

// Operations that index their text decode it once into code points, so that
// their cost stays linear in the text; invalid UTF-8 is refused there.
bool decode(const Glib::ustring& s, std::u32string& out) { return decode_code_points(s, out); }

// The code points of `s`; false when it is not valid UTF-8. Words are mostly
// ASCII, which is copied without GLib.
bool decode_utf8(std::string_view s, std::u32string& out) {
    out.resize(s.size());
    std::size_t n = 0;
    for (; n < s.size() && static_cast<unsigned char>(s[n]) < 0x80 && s[n] != '\0'; ++n)
        out[n] = static_cast<char32_t>(s[n]);
    if (n == s.size())
        return true;
    const char* rest = s.data() + n;
    const char* end = s.data() + s.size();
    if (!g_utf8_validate(rest, static_cast<gssize>(end - rest), nullptr))
        return false;
    for (const char* p = rest; p < end; p = g_utf8_next_char(p))
        out[n++] = static_cast<char32_t>(g_utf8_get_char(p));
    out.resize(n);
    return true;
}

// The iterator at code point `index` of a valid text (its end when the text
// is shorter), found in one pass.
Glib::ustring::const_iterator code_point_at(const Glib::ustring& s, std::size_t index) {
    auto it = s.begin();
    for (std::size_t k = 0; k < index && it != s.end(); ++k)
        ++it;
    return it;
}

void append_utf8(std::string& out, gunichar c) {
    char buf[8];
    int len = g_unichar_to_utf8(c, buf);
    out.append(buf, static_cast<std::size_t>(len));
}

std::string character_text(gunichar c) {
    std::string s;
    append_utf8(s, c);
    return s;
}

int keep_smaller(int current, int r) {
    if (r == -1)
        return current;
    return (current == -1 || r < current) ? r : current;
}

// A free or negative edit (a zero weight, a zero end weight, a NaN) would let
// the search wander through the whole trie without spending its budget: every
// edit spends at least this much.
constexpr double kMinEditCost = 0.05;

double edit_cost(double cost) { return cost >= kMinEditCost ? cost : kMinEditCost; }

// State of one fuzzy lookup.
struct FuzzySearch {
    const std::u32string& s;
    FuzzyMatchSet& results;
    // The records of `results` by word, so that a word is recorded once.
    std::unordered_map<std::string, FuzzyMatch*> by_word;
    unsigned int start_threshold;
    double weight_end;
    // The weight table as it stands when the lookup starts, as ordered pairs
    // of code points: the table's own keys compare by collation, far too slow
    // for the inner loop. Sorted by pair.
    struct Weight {
        gunichar first, second;
        double weight;
    };
    std::vector<Weight> weights;
    static bool before(const Weight& x, const Weight& y) {
        return x.first < y.first || (x.first == y.first && x.second < y.second);
    }
    // Only for the compound-segment variant.
    std::stack<LetterTrieNode*>* stack = nullptr;
    LetterTrieNode* root = nullptr;

    FuzzySearch(const std::u32string& str, FuzzyMatchSet& set_lemmas, unsigned int threshold, double end_weight,
                const std::map<Glib::ustring, double>* table)
        : s(str), results(set_lemmas), start_threshold(threshold), weight_end(end_weight) {
        for (FuzzyMatch* rec : results)
            by_word.emplace(rec->second.raw(), rec);
        if (table) {
            std::u32string key;
            for (const auto& entry : *table) {
                if (decode(entry.first, key) && key.size() == 2 && key[0] <= key[1])
                    weights.push_back(Weight{key[0], key[1], entry.second});
            }
            std::sort(weights.begin(), weights.end(), before);
        }
    }

    double substitution_weight(gunichar a, gunichar b) const {
        if (b < a)
            std::swap(a, b);
        if (weights.empty())
            return 1.0;
        auto it = std::lower_bound(weights.begin(), weights.end(), Weight{a, b, 0.0}, before);
        return (it != weights.end() && it->first == a && it->second == b) ? it->weight : 1.0;
    }

    void record(const LetterTrieNode* node, double budget) {
        Glib::ustring word = node->read_off();
        auto it = by_word.find(word.raw());
        if (it != by_word.end()) {
            it->second->first = std::max(it->second->first, budget);
            return;
        }
        auto* rec = new FuzzyMatch(budget, word);
        results.insert(rec);
        by_word.emplace(word.raw(), rec);
    }

    // The least number of edit operations of a match reached, -1 for none.
    int best_edits = -1;

    // For every state a step reached (its node, its input position, whether
    // it may still restart at the root) and every number of edits made on the
    // way, the highest budget left. What a step can still reach depends only
    // on its state and budget (edits need budget; nothing else is spent), so
    // a step that arrives with no more budget and no more edits than an
    // earlier one can find nothing better: it is dropped. Without this, cheap
    // edits make the number of paths exponential in the input (free end
    // deletions over a, aa, aaa, ...); with it, each state is expanded a
    // bounded number of times, and the records and the edit count are the same.
    class BestBudgets {
    public:
        // True when an earlier step at the state had at least `budget` with
        // at most `edits` edits; otherwise the step is remembered.
        bool dominated(const LetterTrieNode* node, std::size_t i, bool segment, double budget, int edits) {
            for (int k = 0; k <= edits; ++k) {
                const Slot* slot = find(node, i, segment, k);
                if (slot != nullptr && slot->budget >= budget)
                    return true;
            }
            remember(node, i, segment, edits, budget);
            return false;
        }

    private:
        struct Slot {
            const LetterTrieNode* node = nullptr;  // null: empty
            std::size_t i = 0;
            int edits = 0;
            bool segment = false;
            double budget = 0;
        };

        static std::size_t hash(const LetterTrieNode* node, std::size_t i, bool segment, int edits) {
            std::uint64_t h = reinterpret_cast<std::uintptr_t>(node) * 0x9e3779b97f4a7c15ULL;
            h ^= (static_cast<std::uint64_t>(i) << 1 | (segment ? 1u : 0u)) * 0xc2b2ae3d27d4eb4fULL;
            h ^= static_cast<std::uint64_t>(edits) * 0x165667b19e3779f9ULL;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }

        const Slot* find(const LetterTrieNode* node, std::size_t i, bool segment, int edits) const {
            if (m_slots.empty())
                return nullptr;
            const std::size_t mask = m_slots.size() - 1;
            for (std::size_t k = hash(node, i, segment, edits) & mask;; k = (k + 1) & mask) {
                const Slot& slot = m_slots[k];
                if (slot.node == nullptr)
                    return nullptr;
                if (slot.node == node && slot.i == i && slot.segment == segment && slot.edits == edits)
                    return &slot;
            }
        }

        void remember(const LetterTrieNode* node, std::size_t i, bool segment, int edits, double budget) {
            if (2 * (m_used + 1) > m_slots.size())
                grow();
            const std::size_t mask = m_slots.size() - 1;
            for (std::size_t k = hash(node, i, segment, edits) & mask;; k = (k + 1) & mask) {
                Slot& slot = m_slots[k];
                if (slot.node == nullptr) {
                    slot = Slot{node, i, edits, segment, budget};
                    ++m_used;
                    return;
                }
                if (slot.node == node && slot.i == i && slot.segment == segment && slot.edits == edits) {
                    slot.budget = std::max(slot.budget, budget);
                    return;
                }
            }
        }

        void grow() {
            std::vector<Slot> old(m_slots.empty() ? 64 : 2 * m_slots.size());
            old.swap(m_slots);
            m_used = 0;
            for (const Slot& slot : old)
                if (slot.node != nullptr)
                    remember(slot.node, slot.i, slot.segment, slot.edits, slot.budget);
        }

        std::vector<Slot> m_slots;  // open addressing, a power of two long
        std::size_t m_used = 0;
    };
    BestBudgets m_best;

    // Runs the search from `start` at input index i with budget t. With
    // `segmenting` the deletion and insertion steps continue in segment mode,
    // where a deletion may also start a new word at the root.
    void run(const LetterTrieNode* start, std::size_t i, double t, bool segmenting) {
        // Depth first through an explicit work list rather than recursion:
        // the search goes as deep as the longest stored string.
        m_work.push_back(Step{start, i, t, 0, segmenting ? Step::segment : Step::plain});
        while (!m_work.empty()) {
            Step step = m_work.back();
            m_work.pop_back();
            if (step.kind == Step::push_node)
                stack->push(const_cast<LetterTrieNode*>(step.node));
            else if (step.kind == Step::pop_node)
                stack->pop();
            else
                expand(step);
        }
    }

private:
    struct Step {
        enum Kind { plain, segment, push_node, pop_node };
        const LetterTrieNode* node;
        std::size_t i;
        double budget;
        int edits;
        Kind kind;
    };
    std::vector<Step> m_work;

    // One node of the search: a match, or the exact step and the edits, which
    // are queued so that they run in this order: exact step, deletion,
    // restart at the root (segment mode), per child substitution and
    // insertion, transposition.
    void expand(const Step& step) {
        const LetterTrieNode* node = step.node;
        const std::size_t i = step.i;
        const double t = step.budget;
        const std::size_t n = s.size();
        // Only a step that may still edit can branch; one without budget
        // follows at most the single exact path below it and is not worth
        // remembering.
        if (t > 0 && m_best.dominated(node, i, step.kind == Step::segment, t, step.edits))
            return;
        if (i >= n && node->is_leaf()) {
            record(node, t);
            if (best_edits == -1 || step.edits < best_edits)
                best_edits = step.edits;
            return;
        }
        const int edits = step.edits + 1;
        const Step::Kind mode = step.kind;
        if (t > 0 && i >= start_threshold) {
            if (i + 1 < n) {
                if (const LetterTrieNode* first = node->look_for_node(s[i + 1])) {
                    if (const LetterTrieNode* second = first->look_for_node(s[i]))
                        m_work.push_back(Step{second, i + 2, t - 1.0, edits, Step::plain});
                }
            }
            const auto& children = node->get_children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                const LetterTrieNode* child = *it;
                m_work.push_back(Step{child, i, t - 1.0, edits, mode});
                if (i < n && child->get_contents() != s[i])
                    m_work.push_back(Step{child, i + 1,
                                          t - edit_cost(substitution_weight(child->get_contents(), s[i])), edits,
                                          Step::plain});
            }
            if (i < n) {
                double budget = t - edit_cost(node->is_leaf() ? weight_end : 1.0);
                if (mode == Step::segment) {
                    m_work.push_back(Step{node, 0, 0.0, 0, Step::pop_node});
                    m_work.push_back(Step{root, i + 1, budget, edits, Step::segment});
                    m_work.push_back(Step{node, 0, 0.0, 0, Step::push_node});
                }
                m_work.push_back(Step{node, i + 1, budget, edits, mode});
            }
        }
        if (i < n) {
            if (const LetterTrieNode* next = node->look_for_node(s[i]))
                m_work.push_back(Step{next, i + 1, t, step.edits, Step::plain});
        }
    }
};

// The letter trie's rules for segmentation: the last part of a compound has
// at least two characters.
struct LetterSegmentRules {
    static bool is_end(const LetterTrieNode* node) { return node->is_leaf(); }
    static bool may_end_sequence(const LetterTrieNode* piece, const LetterTrieNode* root) {
        return piece->get_parent() != root;
    }
    static Glib::ustring read_off(const LetterTrieNode* node) { return node->read_off(); }
};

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

gunichar get_node_contents(LetterTrieNode* pnode) { return pnode->get_contents(); }

bool compare_chars(unsigned int c1, unsigned int c2) { return c1 < c2; }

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
        std::copy(begin(), end(), nodes(grown));
        if (b != nullptr)
            ::operator delete(b);
        b = grown;
        m_word = reinterpret_cast<LetterTrieNode*>(reinterpret_cast<std::uintptr_t>(b) | 1u);
    }
    LetterTrieNode** p = nodes(b);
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

#if QUILLAN_LETTER_TRIE_POOL
// Never destroyed: a trie held by a static object may be deleted after it.
FixedSizePool& node_pool() {
    static FixedSizePool* pool = new FixedSizePool(sizeof(LetterTrieNode));
    return *pool;
}
#endif

}  // namespace

static_assert(sizeof(LetterTrieNode) <= 32 || sizeof(void*) != 8, "a letter trie node takes 32 bytes");

void* LetterTrieNode::operator new(std::size_t size) {
#if QUILLAN_LETTER_TRIE_POOL
    if (size == sizeof(LetterTrieNode))
        return node_pool().allocate();
#endif
    return ::operator new(size);
}

void LetterTrieNode::operator delete(void* node, std::size_t size) noexcept {
#if QUILLAN_LETTER_TRIE_POOL
    if (size == sizeof(LetterTrieNode)) {
        node_pool().deallocate(node);
        return;
    }
#endif
    (void)size;
    ::operator delete(node);
}

LetterTrieNode::LetterTrieNode() : LetterTrieNode(0) {}

LetterTrieNode::LetterTrieNode(gunichar c) : m_c(c), m_num(0), m_is_leaf(false), m_pparent(nullptr) {}

LetterTrieNode::~LetterTrieNode() = default;

void LetterTrieNode::store_string(Glib::ustring str, unsigned int current_index) {
    std::u32string s;
    if (!decode(str, s))
        return;
    // A root that is a leaf would make every text begin with a stored string.
    if (m_pparent == nullptr && current_index >= s.size())
        return;
    LetterTrieNode* node = this;
    std::size_t i = current_index;
    for (;;) {
        ++node->m_num;
        if (i >= s.size()) {
            node->m_is_leaf = true;
            return;
        }
        gunichar c = s[i];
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
            next->store_string(str, static_cast<unsigned int>(i));
            return;
        }
        node = next;
    }
}

void LetterTrieNode::store_sorted_strings(const std::vector<std::string>& sorted) { store_sorted(sorted); }

void LetterTrieNode::store_sorted_views(const std::vector<std::string_view>& sorted) { store_sorted(sorted); }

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
        if (utf8.empty() || (!first && utf8 == previous_utf8))
            continue;
        if (!decode_utf8(utf8, current))
            continue;
        if (!first && utf8 < previous_utf8) {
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
            path.clear();
            previous.clear();
        } else {
            node->m_is_leaf = true;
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
    return (it != m_vec_ptrie_nodes.end() && (*it)->m_c == c) ? *it : nullptr;
}

void LetterTrieNode::add_child(LetterTrieNode* pletter_trie_node, int position) {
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
    return node->m_is_leaf;
}

int LetterTrieNode::lookup_string_prefix(const Glib::ustring& str, unsigned int current_index) const {
    if (!str.validate())
        return -1;
    auto it = code_point_at(str, current_index);
    const LetterTrieNode* node = this;
    for (std::size_t i = current_index;; ++i) {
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

int LetterTrieNode::lookup_string_fuzzy(const Glib::ustring& str, unsigned int current_index, double tolerance,
                                        FuzzyMatchSet& set_lemmas, unsigned int start_threshold,
                                        double weight_end) {
    std::u32string s;
    if (!decode(str, s) || current_index >= s.size())
        return -1;
    FuzzySearch search(s, set_lemmas, start_threshold, weight_end, m_pmap_weights);
    search.run(this, current_index, tolerance, false);
    return search.best_edits;
}

int LetterTrieNode::lookup_string_fuzzy_segment(const Glib::ustring& str, unsigned int current_index,
                                                double tolerance, FuzzyMatchSet& set_lemmas,
                                                unsigned int start_threshold, double weight_end,
                                                std::stack<LetterTrieNode*>& stack_letter_trie_node,
                                                LetterTrieNode* proot_node) {
    std::u32string s;
    if (!decode(str, s) || current_index >= s.size() || proot_node == nullptr)
        return -1;
    FuzzySearch search(s, set_lemmas, start_threshold, weight_end, m_pmap_weights);
    search.stack = &stack_letter_trie_node;
    search.root = proot_node;
    search.run(this, current_index, tolerance, true);
    return search.best_edits;
}

void LetterTrieNode::find_suffix(const Glib::ustring& str, unsigned int current_index, Glib::ustring& suffix) const {
    if (!str.validate())
        return;
    std::string out;
    const LetterTrieNode* node = this;
    for (auto it = code_point_at(str, current_index); it != str.end(); ++it) {
        const LetterTrieNode* child = node->look_for_node(*it);
        if (!child)
            break;
        if (node->m_pparent != nullptr && node->m_num / 3.0 > child->m_num)
            out += '|';
        append_utf8(out, *it);
        node = child;
    }
    suffix.append(out);
}

SegmentationList* LetterTrieNode::segment(const Glib::ustring& str, unsigned int current_index,
                                          LetterTrieNode* proot, int distance_from_root) {
    std::u32string s;
    if (!decode(str, s) || proot == nullptr)
        return nullptr;
    const std::size_t first = std::min<std::size_t>(current_index, s.size());
    trie_detail::TrieSegmenter<LetterTrieNode, std::u32string, LetterSegmentRules> segmenter(s, first, proot,
                                                                                            kMaxSegmentations);
    return segmenter.segment(this, distance_from_root);
}

SegmentationList* LetterTrieNode::segment_sorted(const Glib::ustring& str, unsigned int current_index) {
    LetterTrieNode* root = this;
    while (root->m_pparent)
        root = root->m_pparent;
    SegmentationList* result = root->segment(str, current_index, root, 0);
    if (result)
        std::stable_sort(result->begin(), result->end(), compare_nodes);
    return result;
}

Glib::ustring LetterTrieNode::read_off() const {
    std::u32string reversed;
    for (const LetterTrieNode* node = this; node->m_pparent != nullptr; node = node->m_pparent)
        reversed.push_back(static_cast<char32_t>(node->m_c));
    std::string out;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        append_utf8(out, static_cast<gunichar>(*it));
    return Glib::ustring(out);
}

void LetterTrieNode::read_off_intern(Glib::ustring& s) const { s = read_off() + s; }

Glib::ustring LetterTrieNode::read_off_stack(std::stack<LetterTrieNode*> stack_letter_trie) const {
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

void LetterTrieNode::set_weight_table(std::map<Glib::ustring, double>* pweight_table) {
    m_pmap_weights = pweight_table;
}

double LetterTrieNode::lookup_weight(gunichar c1, gunichar c2) {
    if (!m_pmap_weights)
        return 1.0;
    if (c2 < c1)
        std::swap(c1, c2);
    std::string key;
    append_utf8(key, c1);
    append_utf8(key, c2);
    auto it = m_pmap_weights->find(Glib::ustring(key));
    return it == m_pmap_weights->end() ? 1.0 : it->second;
}

void LetterTrieNode::delete_tree(LetterTrieNode* proot) {
    // An explicit stack: a tree may be as deep as its longest string.
    std::vector<LetterTrieNode*> pending(m_vec_ptrie_nodes.begin(), m_vec_ptrie_nodes.end());
    m_vec_ptrie_nodes.clear();
    while (!pending.empty()) {
        LetterTrieNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_vec_ptrie_nodes.begin(), node->m_vec_ptrie_nodes.end());
        node->m_vec_ptrie_nodes.clear();
        if (node != proot)
            delete node;
    }
}

void LetterTrieNode::delete_mem(FuzzyMatchSet* pset) {
    if (!pset)
        return;
    for (FuzzyMatch* rec : *pset)
        delete rec;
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
    return pvec1->size() < pvec2->size();
}

int LetterTrieNode::min_positive(int n_args, ...) {
    va_list args;
    va_start(args, n_args);
    int smallest = -1;
    for (int k = 0; k < n_args; ++k)
        smallest = keep_smaller(smallest, va_arg(args, int));
    va_end(args);
    return smallest;
}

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
