// Splitting a sequence into pieces stored in a trie, shared by the letter
// trie (pieces of characters) and the unit-sequence trie of the training-set
// creator (pieces of words or syllables).
//
// A piece that ends before the end of the sequence has at least three units;
// whether a piece may end the sequence is the trie's own rule. Segmentations
// that keep the first piece longer come first, recursively.
//
// The segmentations of every position share their tails with those of later
// positions, so each position is worked out once and keeps at most
// `max_segmentations` of them: the cost is linear in the sequence times the
// depth of the trie, however many ways there are to split it. The list given
// is the first `max_segmentations` segmentations of the full enumeration,
// followed, when it is not among them, by the first one with the fewest
// pieces, so that sorting by number of pieces puts first the one the full
// list would.
//
// Rules is a type with
//   static bool is_end(const Node*)                    a stored sequence ends here
//   static bool may_end_sequence(const Node* piece, const Node* root)
//   static Piece read_off(const Node*)                 the text of a piece
// and Node has look_for_node(unit) const.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace quillan::trie_detail {

template <typename Node, typename Sequence, typename Rules>
class TrieSegmenter {
public:
    using Piece = decltype(Rules::read_off(static_cast<const Node*>(nullptr)));
    using Segmentation = std::vector<Piece>;

    TrieSegmenter(const Sequence& s, std::size_t first, const Node* root, std::size_t max_segmentations)
        : m_s(s), m_first(first), m_root(root), m_max(max_segmentations) {
        const std::size_t count = s.size() > first ? s.size() - first : 0;
        m_cuts.resize(count);
        m_min_pieces.assign(count, 0);
        m_fewest.resize(count);
        for (std::size_t p = s.size(); p-- > first;)
            collect(root, p, 0, m_cuts[p - first], m_min_pieces[p - first], m_fewest[p - first]);
    }

    // The segmentations of the sequence from `first`, starting at `start`, a
    // node `depth` units below the root where the current piece began; null
    // when there is none. The caller owns the list and its segmentations.
    std::vector<Segmentation*>* segment(const Node* start, int depth) const {
        std::vector<Cut> cuts;
        int min_pieces = 0;
        Cut fewest{0, nullptr, -1};
        collect(start, m_first, depth, cuts, min_pieces, fewest);
        if (cuts.empty())
            return nullptr;
        auto* result = new std::vector<Segmentation*>;
        for (const Cut& cut : cuts)
            result->push_back(spell(cut, m_cuts));
        Segmentation* shortest = spell(fewest, m_fewest);
        const bool listed = std::any_of(result->begin(), result->end(),
                                        [shortest](const Segmentation* s) { return *s == *shortest; });
        if (listed)
            delete shortest;
        else
            result->push_back(shortest);
        return result;
    }

private:
    // One way to cut at a position: the first piece ends at `end` at the node
    // `piece`; the rest is segmentation number `tail` of position `end` (-1:
    // the piece reaches the end of the sequence).
    struct Cut {
        std::size_t end;
        const Node* piece;
        int tail;
    };

    void collect(const Node* start, std::size_t i, int depth, std::vector<Cut>& cuts, int& min_pieces,
                 Cut& fewest) const {
        const std::size_t n = m_s.size();
        std::vector<std::pair<std::size_t, const Node*>> path;
        path.emplace_back(i, start);
        const Node* node = start;
        for (std::size_t q = i; q < n; ++q) {
            node = node->look_for_node(m_s[q]);
            if (!node)
                break;
            path.emplace_back(q + 1, node);
        }
        // Longer pieces first.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const std::size_t q = it->first;
            const Node* piece = it->second;
            if (!Rules::is_end(piece) || piece == m_root)
                continue;
            int pieces;
            if (q < n) {
                if (depth + static_cast<long long>(q - i) <= 2)
                    continue;
                const std::vector<Cut>& tails = m_cuts[q - m_first];
                if (tails.empty())
                    continue;
                for (std::size_t k = 0; k < tails.size() && cuts.size() < m_max; ++k)
                    cuts.push_back(Cut{q, piece, static_cast<int>(k)});
                pieces = 1 + m_min_pieces[q - m_first];
            } else {
                if (!Rules::may_end_sequence(piece, m_root))
                    continue;
                if (cuts.size() < m_max)
                    cuts.push_back(Cut{q, piece, -1});
                pieces = 1;
            }
            if (min_pieces == 0 || pieces < min_pieces) {
                min_pieces = pieces;
                fewest = Cut{q, piece, -1};
            }
        }
    }

    // The pieces of a cut, following its tails through the cut lists
    // (`tails` = m_cuts) or the fewest-piece cuts (`tails` = m_fewest). A
    // piece that reaches the end of the sequence is the last.
    template <typename Tails>
    Segmentation* spell(Cut cut, const Tails& tails) const {
        auto* pieces = new Segmentation;
        for (;;) {
            pieces->push_back(Rules::read_off(cut.piece));
            if (cut.end >= m_s.size())
                break;
            cut = next(tails, cut);
        }
        return pieces;
    }

    Cut next(const std::vector<std::vector<Cut>>& lists, const Cut& cut) const {
        return lists[cut.end - m_first][static_cast<std::size_t>(cut.tail)];
    }
    Cut next(const std::vector<Cut>& fewest, const Cut& cut) const { return fewest[cut.end - m_first]; }

    const Sequence& m_s;
    std::size_t m_first;
    const Node* m_root;
    std::size_t m_max;
    std::vector<std::vector<Cut>> m_cuts;
    std::vector<int> m_min_pieces;  // 0: no segmentation
    std::vector<Cut> m_fewest;      // the first segmentation with the fewest pieces
};

}  // namespace quillan::trie_detail
