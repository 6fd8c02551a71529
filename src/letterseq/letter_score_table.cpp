/*
 * Converts a class's nested log-probability maps into flat hash tables keyed by small letter
 * numbers. build() walks the maps twice: the first pass collects the alphabet and counts entries,
 * then the letters are numbered, and the second pass sizes each table and stores its packed keys.
 * The order matters, since a key can be packed only once its letters have numbers, and a table
 * takes entries only after reserve().
 */
#include "letterseq/letter_score_table.h"

#include <algorithm>
#include <set>
#include <string>

namespace quillan {

namespace {

constexpr std::size_t kMaxLetters = 0xFFFF;

// The code points of a history of UTF-8 bytes; false when the bytes are not
// UTF-8 (such a history matches no word).
bool history_code_points(const Glib::ustring& history, std::vector<gunichar>& code_points) {
    code_points.clear();
    const std::string& bytes = history.raw();
    const char* end = nullptr;
    // Validated first because g_utf8_next_char and g_utf8_get_char rely on well-formed input; a
    // zero byte within the length fails too.
    if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &end))
        return false;
    for (const char* p = bytes.data(); p < bytes.data() + bytes.size(); p = g_utf8_next_char(p))
        code_points.push_back(g_utf8_get_char(p));
    return true;
}

template <typename Visit>
void for_each_history(MorvanelDataType::NgramMap& ngrams, Visit visit) {
    for (gunichar current : ngrams.keys()) {
        auto found = ngrams.find(current);
        if (found == ngrams.end() || found->second == nullptr)
            continue;
        for (const auto& entry : *found->second)
            visit(current, entry.first, entry.second);
    }
}

}  // namespace

void LetterScoreTable::FlatTable::reserve(std::size_t entries) {
    std::size_t slots = 16;
    unsigned bits = 4;
    // Twice the entries leaves empty slots for probes to stop at: 100 entries give 256 slots, 8
    // bits and a shift of 56, so slot_of() keeps the top 8 bits of the product.
    while (slots < 2 * entries) {
        slots *= 2;
        ++bits;
    }
    m_keys.assign(slots, 0);
    m_values.assign(slots, 0.0);
    m_mask = slots - 1;
    m_shift = 64 - bits;
}

// Needs a reserve() for at least as many distinct keys as will be stored: the loop ends only at
// the key itself or at an empty slot.
void LetterScoreTable::FlatTable::set(std::uint64_t key, double value) {
    for (std::size_t slot = slot_of(key);; slot = (slot + 1) & m_mask) {
        if (m_keys[slot] == key || m_keys[slot] == 0) {
            m_keys[slot] = key;
            m_values[slot] = value;
            return;
        }
    }
}

// Binary search, which works because build() appends these code points in ascending order; both
// vectors share positions.
LetterScoreTable::Letter LetterScoreTable::rare_letter(gunichar c) const {
    auto found = std::lower_bound(m_rare_code_points.begin(), m_rare_code_points.end(), c);
    if (found == m_rare_code_points.end() || *found != c)
        return 0;
    return m_rare_letters[static_cast<std::size_t>(found - m_rare_code_points.begin())];
}

std::unique_ptr<LetterScoreTable> LetterScoreTable::build(const MorvanelDataType::UnigramMap& unigrams,
                                                          const MorvanelDataType::BigramMap& bigrams,
                                                          MorvanelDataType::NgramMap& trigrams,
                                                          MorvanelDataType::NgramMap& tetragrams) {
    // The alphabet first.
    std::set<gunichar> alphabet;
    for (const auto& unigram : unigrams)
        alphabet.insert(unigram.first);
    std::size_t bigram_count = 0;
    for (const auto& bigram : bigrams) {
        if (bigram.second == nullptr || bigram.second->empty())
            continue;
        alphabet.insert(bigram.first);
        for (const auto& previous : *bigram.second)
            alphabet.insert(previous.first);
        bigram_count += bigram.second->size();
    }
    std::vector<gunichar> code_points;
    std::size_t ngram_counts[2] = {0, 0};
    MorvanelDataType::NgramMap* ngram_maps[2] = {&trigrams, &tetragrams};
    // Order 0 is the trigrams, with two-character histories; order 1 is the tetragrams, with
    // three.
    for (int order = 0; order < 2; ++order) {
        for_each_history(*ngram_maps[order], [&](gunichar current, const Glib::ustring& history, double) {
            if (!history_code_points(history, code_points) || code_points.size() != static_cast<std::size_t>(order + 2))
                return;
            alphabet.insert(current);
            alphabet.insert(code_points.begin(), code_points.end());
            ++ngram_counts[order];
        });
    }
    if (alphabet.size() > kMaxLetters)
        return nullptr;

    auto table = std::unique_ptr<LetterScoreTable>(new LetterScoreTable());
    Letter next = 1;
    for (gunichar c : alphabet) {
        if (c < kDirectLetters) {
            table->m_direct[c] = next;
        } else {
            table->m_rare_code_points.push_back(c);
            table->m_rare_letters.push_back(next);
        }
        // With 65535 letters this wraps to 0 after the last one, when no letter is left to receive
        // it.
        ++next;
    }

    table->m_unigrams.reserve(unigrams.size());
    for (const auto& unigram : unigrams)
        table->m_unigrams.set(table->letter(unigram.first), unigram.second);
    table->m_bigrams.reserve(bigram_count);
    for (const auto& bigram : bigrams) {
        if (bigram.second == nullptr)
            continue;
        // This is 0 when the inner map is empty and the character occurs nowhere else; the loop
        // below then stores nothing.
        const Letter c = table->letter(bigram.first);
        for (const auto& previous : *bigram.second)
            table->m_bigrams.set(key(c, table->letter(previous.first), 0, 0), previous.second);
    }
    FlatTable* ngram_tables[2] = {&table->m_trigrams, &table->m_tetragrams};
    for (int order = 0; order < 2; ++order) {
        ngram_tables[order]->reserve(ngram_counts[order]);
        for_each_history(*ngram_maps[order], [&](gunichar current, const Glib::ustring& history, double value) {
            // Must stay the same test as in the counting pass, so that each letter has a number
            // and the reserved size suffices.
            if (!history_code_points(history, code_points) || code_points.size() != static_cast<std::size_t>(order + 2))
                return;
            // Oldest first in the history; nearest first in the key.
            Letter back[3] = {0, 0, 0};
            // With A, B, C numbered 1, 2, 3, the history "AB" before C gives back = {2, 1, 0} and
            // the key 3 | 2 << 16 | 1 << 32, the one that trigram(3, 1, 2) looks up.
            for (std::size_t k = 0; k < code_points.size(); ++k)
                back[k] = table->letter(code_points[code_points.size() - 1 - k]);
            ngram_tables[order]->set(key(table->letter(current), back[0], back[1], back[2]), value);
        });
    }
    return table;
}

}  // namespace quillan
