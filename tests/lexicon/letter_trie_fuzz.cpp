// Fuzz target for the letter trie. The input is lines: the first byte picks
// the search budget and the weight table, the lines up to the first empty
// line are stored, every later line is looked up in every way the trie
// offers. Besides crashes and hangs it checks what must hold for any input.
#include "lexicon/LetterTrieNode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

class Trie : public quillan::LetterTrieNode {
public:
    ~Trie() override { delete_tree(this); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using quillan::LetterTrieNode;
    if (size == 0)
        return 0;
    const unsigned control = data[0];
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    Trie trie;
    std::size_t k = 0;
    for (; k < lines.size() && !lines[k].empty(); ++k) {
        Glib::ustring word(lines[k]);
        trie.store_string(word, 0);
        check(!word.validate() || trie.lookup_string(word, 0));
    }

    // Budgets 0 to 2; sometimes a table with a free substitution and a free
    // deletion at word ends, which must not make the search run away.
    const double budget = static_cast<double>(control % 5) * 0.5;
    const bool free_edits = (control & 0x80) != 0;
    std::map<Glib::ustring, double> weights{{"ce", 0.2}, {"ab", free_edits ? 0.0 : 0.5}};
    LetterTrieNode::set_weight_table(&weights);
    const double weight_end = free_edits ? 0.0 : 1.0;

    for (++k; k < lines.size(); ++k) {
        Glib::ustring query(lines[k]);
        const unsigned index = static_cast<unsigned>(control >> 5) % 3;
        trie.lookup_string(query, index);

        int prefix = trie.lookup_string_prefix(query, 0);
        check(prefix == -1 || (query.validate() && prefix > 0 && static_cast<std::size_t>(prefix) < query.length()));

        quillan::FuzzyMatchSet found;
        int edits = trie.lookup_string_fuzzy(query, index, budget, found, 0, weight_end);
        check(found.empty() == (edits == -1));
        for (quillan::FuzzyMatch* m : found)
            check(trie.lookup_string(m->second, 0));
        LetterTrieNode::delete_mem(&found);

        std::stack<LetterTrieNode*> stack;
        trie.lookup_string_fuzzy_segment(query, 0, budget > 1.0 ? 1.0 : budget, found, 0, weight_end, stack, &trie);
        check(stack.empty());
        LetterTrieNode::delete_mem(&found);

        Glib::ustring marked;
        trie.find_suffix(query, index, marked);

        if (quillan::SegmentationList* segmentations = trie.segment_sorted(query, 0)) {
            check(!segmentations->empty());
            check(segmentations->size() <= LetterTrieNode::kMaxSegmentations + 1);
            std::size_t previous_parts = 0;
            for (auto* parts : *segmentations) {
                std::string joined;
                for (const auto& part : *parts) {
                    check(trie.lookup_string(part, 0));
                    joined += part.raw();
                }
                check(joined == query.raw());
                check(parts->size() >= previous_parts);
                previous_parts = parts->size();
            }
            LetterTrieNode::delete_segment_result(segmentations);
        }
    }
    LetterTrieNode::set_weight_table(nullptr);
    return 0;
}
