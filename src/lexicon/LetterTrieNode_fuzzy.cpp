// The fuzzy lookups of the letter trie: strings within an edit budget, with
// the weights of letter substitutions from the weight table.
#include "lexicon/LetterTrieNode.h"

#include "util/unicode_utils.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace quillan {

std::map<Glib::ustring, double>* LetterTrieNode::m_pmap_weights = nullptr;

namespace {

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
                if (decode_code_points(entry.first, key) && key.size() == 2 && key[0] <= key[1])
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

}  // namespace

int LetterTrieNode::lookup_string_fuzzy(const Glib::ustring& str, unsigned int current_index, double tolerance,
                                        FuzzyMatchSet& set_lemmas, unsigned int start_threshold,
                                        double weight_end) {
    std::u32string s;
    if (!decode_code_points(str, s) || current_index >= s.size())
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
    if (!decode_code_points(str, s) || current_index >= s.size() || proot_node == nullptr)
        return -1;
    FuzzySearch search(s, set_lemmas, start_threshold, weight_end, m_pmap_weights);
    search.stack = &stack_letter_trie_node;
    search.root = proot_node;
    search.run(this, current_index, tolerance, true);
    return search.best_edits;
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


}  // namespace quillan
