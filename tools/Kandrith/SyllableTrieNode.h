// A trie whose edges are whole units of text (words, syllables) instead of
// single characters: a stored item is a sequence of units. Nodes count the
// sequences that passed them and mark where a sequence ends. It answers exact
// and shortest-prefix lookups, marks suffix boundaries, searches within an
// edit budget and splits a unit sequence into stored pieces. The named-entity
// recogniser keeps its multi-word names in one.
//
// Units are compared as Glib::ustring::compare does (two units are the same
// when it gives 0); children are kept in that order with the shared sorted-
// vector search of the letter trie. A unit that is not valid UTF-8 cannot be
// compared that way: a sequence holding one is never stored, and a lookup
// stops where it meets one.
//
// A node is part of one tree. The destructor frees no children: the owner of
// a tree calls delete_tree(nullptr) on its root before destroying it.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

class SyllableTrieNode;

// The units of one item, in order.
using SyllableSequence = std::vector<Glib::ustring>;
// One result of the fuzzy lookup: (budget left when the sequence was reached,
// its read-off text).
using SyllableFuzzyMatch = std::pair<int, Glib::ustring>;
// The fuzzy lookup's results; the records are the caller's (delete_mem).
using SyllableFuzzyMatchSet = std::set<SyllableFuzzyMatch*>;
// One way to split a sequence: the read-off texts of its pieces, in order.
using SyllableSegmentation = std::vector<std::string>;
// Segmentations; the caller frees them with delete_segment_result.
using SyllableSegmentationList = std::vector<SyllableSegmentation*>;

// True when `a` compares below `b` (Glib::ustring::compare).
bool compare_strings(const Glib::ustring& a, const Glib::ustring& b);
// The unit of a node: the key of the sorted children.
const Glib::ustring& get_node_contents_syllables(SyllableTrieNode* node);
// The least of `n_args` int arguments that is not -1; -1 when all are.
int min_positive_syllable(int n_args, ...);
// True when `a` has fewer pieces than `b`.
bool compare_nodes_syllables(SyllableSegmentation* a, SyllableSegmentation* b);

class SyllableTrieNode {
public:
    // At most this many segmentations are produced for one sequence (segment).
    static constexpr std::size_t kMaxSegmentations = 32;

    // A root (empty unit) or a node for `unit`; no children, no parent, no
    // end, pass count 0.
    SyllableTrieNode();
    explicit SyllableTrieNode(const Glib::ustring& unit);
    // Releases the node's own storage only (see delete_tree).
    virtual ~SyllableTrieNode();

    SyllableTrieNode(const SyllableTrieNode&) = delete;
    SyllableTrieNode& operator=(const SyllableTrieNode&) = delete;

    // Stores `units` from `position` below this node: every node on the path,
    // this one included, counts one more sequence, and the node of the last
    // unit becomes an end. Nothing left from `position` on marks this node
    // itself as an end (a root so marked makes every sequence begin with the
    // empty item). A sequence with a unit that is not valid UTF-8 is not stored.
    void store_string(const SyllableSequence& units, std::size_t position);

    // True when `units` from `position` on was stored exactly.
    bool lookup_string(const SyllableSequence& units, std::size_t position) const;
    // The position just behind the shortest stored sequence that `units` from
    // `position` begins with, or -1.
    int lookup_string_prefix(const SyllableSequence& units, std::size_t position) const;

    // Appends to `text` the units of the longest beginning of `units` (from
    // `position`) that is a path of the trie, with "|" before every unit whose
    // node was passed by fewer than a third of the sequences that passed its
    // parent (never before the first unit below the root).
    void find_suffix(const SyllableSequence& units, std::size_t position, Glib::ustring& text) const;

    // Bounded edit search: substitutions, deletions of an input unit (at a
    // node that has children only), insertions of a trie unit and
    // transpositions of neighbouring units each cost 1 of `budget`; no edit
    // at a position below `start_threshold`.
    // Every stored sequence reached with the whole input used is recorded in
    // `results` by its read-off text, with the most budget left on any path
    // (a record already in the set is raised). A search does not go on past
    // a stored end once the input is used. Gives the least number of edits of
    // a match, -1 when none. The search settles every (node, position) once,
    // at the most budget it can be reached with, so its cost is bounded by
    // the nodes within reach times the input's length.
    int lookup_string_fuzzy(const SyllableSequence& units, std::size_t position, int budget,
                            SyllableFuzzyMatchSet& results, std::size_t start_threshold) const;

    // Splits `units` from `position` into stored pieces; this node is
    // `piece_length` units below `root`, where the current piece began. Every
    // piece but the last has at least three units. Segmentations that keep a
    // piece longer come first. The search is worked out once per position and
    // bounded: the first kMaxSegmentations segmentations are given, followed,
    // when it is not among them, by the first one with the fewest pieces.
    // Null when there is none.
    SyllableSegmentationList* segment(const SyllableSequence& units, std::size_t position,
                                      const SyllableTrieNode* root, int piece_length) const;
    // segment from the tree's root, sorted by ascending number of pieces
    // (stable). Null when there is none.
    SyllableSegmentationList* segment_sorted(const SyllableSequence& units, std::size_t position) const;

    // The child holding `unit`, or null.
    SyllableTrieNode* look_for_node(const Glib::ustring& unit) const;

    // The units from the first level down to this node, joined without a
    // separator (the root's unit not included).
    Glib::ustring read_off() const;
    // Puts read_off() in front of `text`.
    void read_off_intern(Glib::ustring& text) const;

    const Glib::ustring& get_contents() const { return m_unit; }
    SyllableTrieNode* get_parent() const { return m_parent; }
    bool is_end() const { return m_is_end; }
    // The number of store_string calls that went through or ended here.
    int get_num() const { return m_num; }
    const std::vector<SyllableTrieNode*>& get_children() const { return m_children; }

    // Deletes every descendant of this node except `keep` and everything
    // below it, then empties this node's children.
    void delete_tree(SyllableTrieNode* keep);
    // Deletes every segmentation and the list; null is accepted.
    static void delete_segment_result(SyllableSegmentationList* result);
    // Deletes every record of a fuzzy result and empties the set.
    static void delete_mem(SyllableFuzzyMatchSet* results);

private:
    Glib::ustring m_unit;
    std::vector<SyllableTrieNode*> m_children;  // sorted by unit, one child per unit
    SyllableTrieNode* m_parent;
    bool m_is_end;
    int m_num;
};

}  // namespace quillan
