/*
 * Loads spelling rules into a trie of tries and finds those that fit at one dictionary node and
 * input position. create_letter_trie reverses both sides of a rule for store_string_correct, which
 * lays the correct side's path and passes the wrong side to the trie at its end. A lookup climbs
 * the dictionary while descending this trie, and each wrong-side trie on the way tests the input.
 */
#include "spelling/BrillAndMooreCorrectTrieNode.h"

#include <libxml++/libxml++.h>

#include "spelling/BrillAndMooreLetterTrieNode.h"
#include "util/common_utils.h"
#include "util/safe_xml.h"

namespace quillan {

BrillAndMooreCorrectTrieNode::BrillAndMooreCorrectTrieNode(unsigned int letter) : LetterTrieNode(letter) {}

BrillAndMooreCorrectTrieNode::~BrillAndMooreCorrectTrieNode() {
    // delete_tree removes only the descendants of the wrong-side root; the root itself goes with
    // the unique_ptr afterwards.
    if (m_wrong_root)
        m_wrong_root->delete_tree(nullptr);
}

void BrillAndMooreCorrectTrieNode::store_string(Glib::ustring str, unsigned int current_index) {
    std::u32string letters;
    // At a root, a string with nothing left to store is dropped. store_string_correct has no such
    // test, because a rule's correct side may be empty.
    if (!decode_code_points(str, letters) || (m_pparent == nullptr && current_index >= letters.size()))
        return;
    store_path<BrillAndMooreCorrectTrieNode>(letters, current_index);
}

void BrillAndMooreCorrectTrieNode::create_letter_trie(const std::string& filename) {
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, filename);
    const xmlpp::Element* root = parser.get_document()->get_root_node();
    if (root == nullptr)
        throw xmlpp::parse_error("no root element in the rule file " + filename);
    for (const xmlpp::Node* child : root->get_children()) {
        const auto* rule = dynamic_cast<const xmlpp::Element*>(child);
        if (rule == nullptr)
            continue;
        // Reversed, "ab" becomes "ba", so the first level below the root holds the letter at which
        // a climb from the dictionary node starts.
        store_string_correct(revert(rule->get_attribute_value("correct")), 0,
                             revert(rule->get_attribute_value("wrong")),
                             convert_string_to_double(rule->get_attribute_value("logprob").raw()));
    }
}

void BrillAndMooreCorrectTrieNode::store_string_correct(const Glib::ustring& correct_reversed, unsigned int depth,
                                                        const Glib::ustring& wrong_reversed, double logprob) {
    std::u32string letters;
    if (!decode_code_points(correct_reversed, letters))
        return;
    // An empty correct side ends at this node itself, which puts such rules on the root, where
    // they match with k = 0.
    BrillAndMooreCorrectTrieNode* end = store_path<BrillAndMooreCorrectTrieNode>(letters, depth);
    if (!end->m_wrong_root)
        end->m_wrong_root = std::make_unique<BrillAndMooreWrongTrieNode>(0);
    end->m_wrong_root->store_string_wrong(wrong_reversed, 0, logprob);
}

void BrillAndMooreCorrectTrieNode::lookup_logprob(BrillAndMooreLetterTrieNode* dictionary_node, Glib::ustring input,
                                                  int index, int k, int m, RuleMatchSet& matches) {
    std::u32string letters;
    if (!decode_code_points(input, letters))
        return;
    std::vector<RuleMatch> found;
    lookup_logprob(dictionary_node, letters, index, k, m, found);
    matches.insert(found.begin(), found.end());
}

void BrillAndMooreCorrectTrieNode::lookup_logprob(const LetterTrieNode* dictionary_node, const std::u32string& input,
                                                  int index, int k, int m, std::vector<RuleMatch>& matches) const {
    // The correct side is matched from the dictionary node towards its root,
    // a letter a level, while the rule trie has the letter.
    const BrillAndMooreCorrectTrieNode* node = this;
    // The wrong-side trie is tried before each climb, so rules on the root are included. For
    // correct side "ab" and the dictionary path a, b, the steps are k = 0 at the root, k = 1 after
    // b and k = 2 after a; the dictionary root then ends the loop.
    for (;;) {
        if (node->m_wrong_root)
            node->m_wrong_root->lookup_logprob(input, index, k, m, matches);
        if (dictionary_node == nullptr || dictionary_node->get_parent() == nullptr)
            return;
        const LetterTrieNode* next = node->look_for_node(dictionary_node->get_contents());
        if (next == nullptr)
            return;
        // Every node of a correct-side trie is made by store_path of this class.
        node = static_cast<const BrillAndMooreCorrectTrieNode*>(next);
        dictionary_node = dictionary_node->get_parent();
        ++k;
    }
}

}  // namespace quillan
