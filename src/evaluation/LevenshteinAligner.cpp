/*
 * Aligns two sequences by giving every item an integer symbol, letting align_sequences find a path
 * over the symbols, and reading that path back as text or as pairs. Token sequences get their
 * symbols from an interner, characters use their code points. The items are string views, so the
 * strings they point into have to stay alive and unmoved until the alignment texts are written.
 * The token form walks the path twice: backwards to collect the pairs, then forwards for the
 * texts.
 */
#include "evaluation/LevenshteinAligner.h"

#include <glib.h>
#include <log4cpp/Category.hh>

#include <climits>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "evaluation/edit_alignment.h"
#include "util/library_output.h"

namespace quillan {

namespace {

log4cpp::Category& evaluation_log() {
    static log4cpp::Category& category = log4cpp::Category::getInstance("evaluation");
    return category;
}

// Passed to align_sequences as its progress callback; the string sequence form leaves it out and
// so prints no column numbers.
void print_column(std::size_t j) { library_output() << j << std::endl; }

// Equal strings get equal symbols, so that the fill compares integers.
class Interner {
public:
    // Symbols are handed out in order of first sight, starting at 0: "a", "b", "a" become 0, 1, 0.
    // Both sequences must go through the same interner, or equal strings would get unrelated
    // numbers.
    std::uint32_t symbol(std::string_view text) {
        auto found = m_symbols.find(text);
        if (found != m_symbols.end())
            return found->second;
        const auto next = static_cast<std::uint32_t>(m_symbols.size());
        m_symbols.emplace(text, next);
        return next;
    }

private:
    // Keys view the callers' strings, which outlive the interner.
    std::unordered_map<std::string_view, std::uint32_t> m_symbols;
};

// One item of a sequence as the alignment texts show it.
using Items = std::vector<std::string_view>;

// The alignment texts of a path over the items of both sequences.
void write_alignment(const EditAlignment& alignment, const Items& first, const Items& second,
                     LevenshteinAlignerResult& result) {
    std::string text1;
    std::string text2;
    std::size_t i = 0;
    std::size_t j = 0;
    // A left step uses up an item of the second sequence only, an up step one of the first only, a
    // diagonal step one of each. For "a b" against "a x b" the path diagonal, left, diagonal gives
    // "a-*-b-" and "a-x-b-". The path must use up both sequences exactly, as the indexes are not
    // checked.
    for (EditMove move : alignment.path) {
        if (move == EditMove::left)
            text1 += '*';
        else
            text1 += first[i++];
        if (move == EditMove::up)
            text2 += '*';
        else
            text2 += second[j++];
        text1 += '-';
        text2 += '-';
    }
    result.alignment1 = text1;
    result.alignment2 = text2;
    // The distance is a size_t, so a value too large for int is capped at INT_MAX instead of being
    // converted to a wrong number.
    result.levenshtein_distance =
        alignment.distance > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(alignment.distance);
}

// The characters of `text` as items and symbols. A byte that does not start a
// valid UTF-8 character is an item of its own, with a symbol no code point has.
void split_characters(const std::string& text, Items& items, std::vector<std::uint32_t>& symbols) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // GLib returns -1 for an invalid sequence and -2 for an incomplete one; both are handled
        // as a single byte, and reading goes on at the next byte.
        const gunichar c = g_utf8_get_char_validated(p, end - p);
        std::size_t length = 1;
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            // Code points end at 0x10FFFF, so the byte 0xFF becomes 0x1100FF, which equals no
            // character but does equal the same stray byte in the other string.
            symbols.push_back(0x110000u + static_cast<unsigned char>(*p));
        } else {
            length = static_cast<std::size_t>(g_utf8_next_char(p) - p);
            symbols.push_back(c);
        }
        // The item is a view into `text`, which therefore has to outlive `items`.
        items.emplace_back(p, length);
        p += length;
    }
}

void print_alignment(const LevenshteinAlignerResult& result) {
    library_output() << "alignment 1: " << result.alignment1.raw() << std::endl;
    library_output() << "alignment 2: " << result.alignment2.raw() << std::endl;
}

}  // namespace

void LevenshteinAligner::levenshtein_aligner_sequence(std::vector<LexicalEntry*>& lgold,
                                                      std::vector<LexicalEntry*>& l2,
                                                      AlignmentMap& map_alignments,
                                                      LevenshteinAlignerResult& levenshtein_aligner_result) {
    // Word forms are built on request; read each once.
    std::vector<std::string> gold_forms;
    // Both form vectors are filled completely before views of them are taken: growing a vector
    // moves its strings, and a short string's characters move with it.
    std::vector<std::string> tagged_forms;
    gold_forms.reserve(lgold.size());
    tagged_forms.reserve(l2.size());
    for (const LexicalEntry* entry : lgold)
        gold_forms.push_back(entry->get_word_form());
    for (const LexicalEntry* entry : l2)
        tagged_forms.push_back(entry->get_word_form());

    Interner interner;
    std::vector<std::uint32_t> gold_symbols;
    std::vector<std::uint32_t> tagged_symbols;
    gold_symbols.reserve(gold_forms.size());
    tagged_symbols.reserve(tagged_forms.size());
    for (const std::string& form : gold_forms)
        gold_symbols.push_back(interner.symbol(form));
    for (const std::string& form : tagged_forms)
        tagged_symbols.push_back(interner.symbol(form));

    const EditAlignment alignment = align_sequences(gold_symbols, tagged_symbols, print_column);

    // Pairs go in from the end of the path backwards, as the trace finds them.
    std::size_t i = lgold.size();
    // i and j count the items not yet passed, so a diagonal step pairs the items at i - 1 and j -
    // 1. For "a b" against "a x b" they start at 2 and 3: "b" is paired with "b", the left step
    // lowers only j to 1, then "a" is paired with "a".
    std::size_t j = l2.size();
    for (auto step = alignment.path.rbegin(); step != alignment.path.rend(); ++step) {
        if (*step == EditMove::diagonal)
            map_alignments.emplace(lgold[i - 1], l2[j - 1]);
        if (*step != EditMove::left)
            --i;
        if (*step != EditMove::up)
            --j;
    }

    write_alignment(alignment, Items(gold_forms.begin(), gold_forms.end()),
                    Items(tagged_forms.begin(), tagged_forms.end()), levenshtein_aligner_result);
}

// The strings are taken by value, and the items view these copies, which live until the function
// returns.
void LevenshteinAligner::levenshtein_aligner(Glib::ustring s1, Glib::ustring s2, LevenshteinAlignerResult& result) {
    Items items1;
    Items items2;
    std::vector<std::uint32_t> symbols1;
    std::vector<std::uint32_t> symbols2;
    split_characters(s1.raw(), items1, symbols1);
    split_characters(s2.raw(), items2, symbols2);
    const EditAlignment alignment = align_sequences(symbols1, symbols2, print_column);
    write_alignment(alignment, items1, items2, result);
    print_alignment(result);
}

int LevenshteinAligner::levenshtein_aligner_string_sequence(std::vector<Glib::ustring> s1,
                                                             std::vector<Glib::ustring> s2) {
    log4cpp::Category& log = evaluation_log();
    if (log.isDebugEnabled()) {
        // The fill's cell-by-cell trace, for debugging only: it grows with the
        // product of the lengths.
        const std::string n = std::to_string(s1.size());
        const std::string m = std::to_string(s2.size());
        // Written before the alignment runs and independent of it: lengths 2 and 3 give six cell
        // messages, with a "du" after each of the three columns.
        for (std::size_t j = 1; j <= s2.size(); ++j) {
            for (std::size_t i = 1; i <= s1.size(); ++i)
                log.debug("i: " + std::to_string(i) + "\nj: " + std::to_string(j) + "\nlength s1: " + n +
                          "\nlength s2:" + m + "\nhi-1");
            log.debug("du");
        }
        log.debug("HI0");
        log.debug("HI");
    }

    Interner interner;
    Items items1;
    Items items2;
    std::vector<std::uint32_t> symbols1;
    std::vector<std::uint32_t> symbols2;
    // The loop variable is a reference, so the views point into s1 itself; a copy would be gone
    // after each round and leave them dangling.
    for (const Glib::ustring& item : s1) {
        items1.emplace_back(item.raw());
        symbols1.push_back(interner.symbol(item.raw()));
    }
    for (const Glib::ustring& item : s2) {
        items2.emplace_back(item.raw());
        symbols2.push_back(interner.symbol(item.raw()));
    }
    const EditAlignment alignment = align_sequences(symbols1, symbols2);
    LevenshteinAlignerResult result;
    write_alignment(alignment, items1, items2, result);
    print_alignment(result);
    // write_alignment has set this distance, already capped at INT_MAX.
    return result.levenshtein_distance;
}

}  // namespace quillan
