// Segmentation of a string into strings of the letter trie (compounds).
#include "lexicon/LetterTrieNode.h"

#include "lexicon/trie_segmentation.h"
#include "util/unicode_utils.h"

#include <algorithm>

namespace quillan {

namespace {

// The letter trie's rules for segmentation: the last part of a compound has
// at least two characters.
struct LetterSegmentRules {
    static bool is_end(const LetterTrieNode* node) { return node->is_leaf(); }
    static bool may_end_sequence(const LetterTrieNode* piece, const LetterTrieNode* root) {
        return piece->get_parent() != root;
    }
    static Glib::ustring read_off(const LetterTrieNode* node) { return node->read_off(); }
};

}  // namespace

SegmentationList* LetterTrieNode::segment(const Glib::ustring& str, unsigned int current_index,
                                          LetterTrieNode* proot, int distance_from_root) {
    std::u32string s;
    if (!decode_code_points(str, s) || proot == nullptr)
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


}  // namespace quillan
