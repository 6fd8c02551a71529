/*
 * Stores unit sequences as paths of sorted children and answers questions about them by walking
 * down from a node. store_string builds the tree; its sorted insertion gives the order that
 * look_for_node's binary search needs, and the exact, prefix, suffix and fuzzy searches step
 * through look_for_node. Parent links serve the way back up, in read_off and segment_sorted. Fuzzy
 * search and segmentation hand out heap records that the caller frees with delete_mem and
 * delete_segment_result.
 */
#include "SyllableTrieNode.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/trie_segmentation.h"

namespace quillan {

namespace {

bool all_valid(const SyllableSequence& units, std::size_t position) {
    for (std::size_t i = position; i < units.size(); ++i)
        if (!units[i].validate())
            return false;
    return true;
}

// Identical bytes are the same unit without asking the collation; a unit that
// is not valid UTF-8 is like no other.
bool same_unit(const Glib::ustring& a, const Glib::ustring& b) {
    if (a.raw() == b.raw())
        return true;
    if (!a.validate() || !b.validate())
        return false;
    return a.compare(b) == 0;
}

// A (node, input position) pair of the fuzzy search.
struct SearchState {
    const SyllableTrieNode* node;
    std::size_t position;
    bool operator==(const SearchState& other) const {
        return node == other.node && position == other.position;
    }
};

struct SearchStateHash {
    std::size_t operator()(const SearchState& s) const {
        return std::hash<const void*>()(s.node) ^ (std::hash<std::size_t>()(s.position) * 0x9e3779b97f4a7c15ULL);
    }
};

// The fuzzy search as a walk over (node, position) states in order of the
// budget left, highest first: an exact step keeps the budget, every edit
// spends 1. What can be reached from a state only grows with the budget, so
// the first (highest) budget a state is met with decides everything below it,
// and each state is expanded once.
class FuzzySearch {
public:
    FuzzySearch(const SyllableSequence& units, SyllableFuzzyMatchSet& results, std::size_t start_threshold)
        : m_units(units), m_results(results), m_start_threshold(start_threshold) {
        for (SyllableFuzzyMatch* record : results)
            m_by_text.emplace(record->second.raw(), record);
    }

    // Each round of the outer loop handles the states first reached with `left` edits remaining.
    // With budget 2, a first match in the round left = 1 gives 2 - 1 = 1 edit.
    int run(const SyllableTrieNode* start, std::size_t position, int budget) {
        std::vector<SearchState> level{SearchState{start, position}};
        std::vector<SearchState> next;
        for (int left = budget;; --left) {
            // `level` grows while it is worked through: exact steps stay in it.
            for (std::size_t k = 0; k < level.size(); ++k) {
                // A copy, not a reference: expand appends to level, which can move its elements.
                const SearchState state = level[k];
                // A state met again was settled with at least as much budget, in this round or an
                // earlier one, so it is dropped.
                if (m_settled.insert(state).second)
                    expand(state, left, level, next);
            }
            if (left < 1 || next.empty())
                break;
            level.swap(next);
            next.clear();
        }
        return m_best_left == INT_MIN ? -1 : budget - m_best_left;
    }

private:
    void expand(const SearchState& state, int left, std::vector<SearchState>& same, std::vector<SearchState>& next) {
        const SyllableTrieNode* node = state.node;
        const std::size_t d = state.position;
        const std::size_t n = m_units.size();
        const bool may_edit = left >= 1 && d >= m_start_threshold;
        if (d >= n) {
            // The return keeps longer sequences below this end from being reached by insertions:
            // for input "a" with "a" and "a b" stored, this path records only "a".
            if (node->is_end()) {
                record(node, left);
                return;
            }
            if (may_edit)
                for (const SyllableTrieNode* child : node->get_children())
                    next.push_back(SearchState{child, d});
            return;
        }
        const Glib::ustring& unit = m_units[d];
        if (const SyllableTrieNode* exact = node->look_for_node(unit))
            same.push_back(SearchState{exact, d + 1});
        if (!may_edit)
            return;
        for (const SyllableTrieNode* child : node->get_children()) {
            // The child equal to the unit was already reached free of cost above, so a paid step
            // to it would gain nothing.
            if (!same_unit(child->get_contents(), unit))
                next.push_back(SearchState{child, d + 1});  // substitution
            next.push_back(SearchState{child, d});          // a trie unit taken without input
        }
        // An input unit left out: tried where the trie goes on, so that a
        // leaf does not swallow what is left of the input.
        if (!node->get_children().empty())
            next.push_back(SearchState{node, d + 1});
        // An exchange costs one edit where two substitutions would cost two: input "b a" reaches
        // stored "a b" this way.
        if (d + 1 < n) {
            if (const SyllableTrieNode* first = node->look_for_node(m_units[d + 1]))
                if (const SyllableTrieNode* second = first->look_for_node(unit))
                    next.push_back(SearchState{second, d + 2});  // neighbours exchanged
        }
    }

    void record(const SyllableTrieNode* node, int left) {
        // Rounds run from the most budget down, so the first match found has the fewest edits.
        if (m_best_left == INT_MIN)
            m_best_left = left;
        Glib::ustring text = node->read_off();
        auto found = m_by_text.find(text.raw());
        if (found != m_by_text.end()) {
            found->second->first = std::max(found->second->first, left);
            return;
        }
        // The set orders by address and cannot notice equal texts; m_by_text does that.
        auto* record = new SyllableFuzzyMatch(left, text);
        m_results.insert(record);
        m_by_text.emplace(text.raw(), record);
    }

    const SyllableSequence& m_units;
    SyllableFuzzyMatchSet& m_results;
    std::size_t m_start_threshold;
    // Several end nodes can read off the same text ("ab"+"c", "a"+"bc"): one record each text.
    std::unordered_map<std::string, SyllableFuzzyMatch*> m_by_text;
    std::unordered_set<SearchState, SearchStateHash> m_settled;
    int m_best_left = INT_MIN;
};

// The unit trie's rules for segmentation: the last piece needs one unit.
struct SyllableSegmentRules {
    static bool is_end(const SyllableTrieNode* node) { return node->is_end(); }
    static bool may_end_sequence(const SyllableTrieNode*, const SyllableTrieNode*) { return true; }
    static std::string read_off(const SyllableTrieNode* node) { return node->read_off().raw(); }
};

}  // namespace

bool compare_strings(const Glib::ustring& a, const Glib::ustring& b) {
    if (a.raw() == b.raw())
        return false;
    // The collation behind compare() reads valid UTF-8 only.
    if (!a.validate() || !b.validate())
        return a.raw() < b.raw();
    return a.compare(b) < 0;
}

const Glib::ustring& get_node_contents_syllables(SyllableTrieNode* node) { return node->get_contents(); }

// -1 stands for no value, both in the arguments and as the starting result: (7, -1, 4) gives 4.
// Zero counts as a value, despite the name. The arguments must be ints and as many as n_args says,
// because va_arg checks neither.
int min_positive_syllable(int n_args, ...) {
    va_list args;
    va_start(args, n_args);
    int smallest = -1;
    for (int k = 0; k < n_args; ++k) {
        const int value = va_arg(args, int);
        if (value != -1 && (smallest == -1 || value < smallest))
            smallest = value;
    }
    va_end(args);
    return smallest;
}

bool compare_nodes_syllables(SyllableSegmentation* a, SyllableSegmentation* b) { return a->size() < b->size(); }

SyllableTrieNode::SyllableTrieNode() : SyllableTrieNode(Glib::ustring()) {}

SyllableTrieNode::SyllableTrieNode(const Glib::ustring& unit)
    : m_unit(unit), m_parent(nullptr), m_is_end(false), m_num(0) {}

SyllableTrieNode::~SyllableTrieNode() = default;

void SyllableTrieNode::store_string(const SyllableSequence& units, std::size_t position) {
    // Checked before the walk, so that a refused sequence leaves no counts raised and no
    // half-built path.
    if (!all_valid(units, position))
        return;
    SyllableTrieNode* node = this;
    for (std::size_t d = position;; ++d) {
        // Counted before the end test, so the last node counts as well; storing a sequence twice
        // raises the counts again without adding nodes.
        ++node->m_num;
        if (d >= units.size()) {
            node->m_is_end = true;
            return;
        }
        const Glib::ustring& unit = units[d];
        std::vector<SyllableTrieNode*>& children = node->m_children;
        // Taken as the index of the last child below unit, or -1: with children "a" and "c" and
        // unit "b", below is 0 and the new child goes in at 1, between them.
        const int below =
            vector_lower_bounds_binary_search(children, unit, compare_strings, get_node_contents_syllables);
        const std::size_t at = static_cast<std::size_t>(below + 1);
        // Units with different bytes that collate as equal share one node, which keeps the
        // spelling stored first.
        if (at < children.size() && same_unit(children[at]->m_unit, unit)) {
            node = children[at];
            continue;
        }
        auto* child = new SyllableTrieNode(unit);
        child->m_parent = node;
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), child);
        node = child;
    }
}

SyllableTrieNode* SyllableTrieNode::look_for_node(const Glib::ustring& unit) const {
    if (!unit.validate())
        return nullptr;
    const int k = vector_binary_search(m_children, unit, compare_strings, get_node_contents_syllables);
    return k < 0 ? nullptr : m_children[static_cast<std::size_t>(k)];
}

bool SyllableTrieNode::lookup_string(const SyllableSequence& units, std::size_t position) const {
    const SyllableTrieNode* node = this;
    for (std::size_t d = position; d < units.size(); ++d) {
        node = node->look_for_node(units[d]);
        if (!node)
            return false;
    }
    return node->m_is_end;
}

int SyllableTrieNode::lookup_string_prefix(const SyllableSequence& units, std::size_t position) const {
    const SyllableTrieNode* node = this;
    for (std::size_t d = position;; ++d) {
        // Testing the end before taking a unit makes the shortest item win: with "New York" and
        // "New York City" stored, a match starting at 1 stops at 3. A starting node that is itself
        // an end gives position back unchanged.
        if (node->m_is_end)
            return static_cast<int>(d);
        if (d >= units.size())
            return -1;
        node = node->look_for_node(units[d]);
        if (!node)
            return -1;
    }
}

void SyllableTrieNode::find_suffix(const SyllableSequence& units, std::size_t position, Glib::ustring& text) const {
    std::string out;
    const SyllableTrieNode* node = this;
    for (std::size_t d = position; d < units.size(); ++d) {
        const SyllableTrieNode* child = node->look_for_node(units[d]);
        if (!child)
            break;
        // Dividing by 3.0 keeps the fraction: with 10 passes at the parent, a child with 3 gets
        // the bar (3.33 > 3) and one with 4 does not; 9 against 3 gives none.
        if (node->m_parent != nullptr && node->m_num / 3.0 > child->m_num)
            out += '|';
        // The input's bytes are copied, not the node's, which may be another spelling that
        // compares equal.
        out += units[d].raw();
        node = child;
    }
    text.append(out);
}

int SyllableTrieNode::lookup_string_fuzzy(const SyllableSequence& units, std::size_t position, int budget,
                                          SyllableFuzzyMatchSet& results, std::size_t start_threshold) const {
    FuzzySearch search(units, results, start_threshold);
    return search.run(this, position, budget);
}

SyllableSegmentationList* SyllableTrieNode::segment(const SyllableSequence& units, std::size_t position,
                                                    const SyllableTrieNode* root, int piece_length) const {
    if (root == nullptr)
        return nullptr;
    const std::size_t first = std::min(position, units.size());
    trie_detail::TrieSegmenter<SyllableTrieNode, SyllableSequence, SyllableSegmentRules> segmenter(
        units, first, root, kMaxSegmentations);
    return segmenter.segment(this, piece_length);
}

SyllableSegmentationList* SyllableTrieNode::segment_sorted(const SyllableSequence& units,
                                                           std::size_t position) const {
    const SyllableTrieNode* root = this;
    while (root->m_parent)
        root = root->m_parent;
    SyllableSegmentationList* result = segment(units, position, root, 0);
    if (result)
        std::stable_sort(result->begin(), result->end(), compare_nodes_syllables);
    return result;
}

Glib::ustring SyllableTrieNode::read_off() const {
    std::vector<const std::string*> units;
    std::size_t bytes = 0;
    // The walk up meets the units in reverse, so pointers and a byte total are collected first and
    // the text is then joined backwards in a buffer reserved once. On the root itself the loop
    // does not run and the text is empty.
    for (const SyllableTrieNode* node = this; node->m_parent != nullptr; node = node->m_parent) {
        units.push_back(&node->m_unit.raw());
        bytes += node->m_unit.bytes();
    }
    std::string out;
    out.reserve(bytes);
    for (auto it = units.rbegin(); it != units.rend(); ++it)
        out += **it;
    return Glib::ustring(out);
}

void SyllableTrieNode::read_off_intern(Glib::ustring& text) const { text = read_off() + text; }

void SyllableTrieNode::delete_tree(SyllableTrieNode* keep) {
    // An explicit stack: a tree is as deep as its longest sequence.
    std::vector<SyllableTrieNode*> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        SyllableTrieNode* node = pending.back();
        pending.pop_back();
        if (node == keep)
            continue;
        // Children are queued before their node is deleted, since its destructor does not reach
        // them. Skipping keep above spares its whole subtree, because its children are then not
        // queued.
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        delete node;
    }
}

void SyllableTrieNode::delete_segment_result(SyllableSegmentationList* result) {
    if (!result)
        return;
    for (SyllableSegmentation* segmentation : *result)
        delete segmentation;
    delete result;
}

void SyllableTrieNode::delete_mem(SyllableFuzzyMatchSet* results) {
    if (!results)
        return;
    for (SyllableFuzzyMatch* record : *results)
        delete record;
    // The set object stays with the caller, unlike the list in delete_segment_result; clearing it
    // removes the addresses just freed.
    results->clear();
}

}  // namespace quillan
