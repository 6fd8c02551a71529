// The log-probability tables of one letter-sequence class laid out for
// scoring: every n-gram of the class as a key of 64 bits in one flat hash
// table per order, so that looking a letter up costs a multiplication and a
// probe or two rather than a walk down a tree of maps.
//
// A letter of the class's alphabet (each code point that occurs in any of its
// n-grams) has a number from 1 on; a key packs the numbers of the current
// character and its history, 16 bits each (current character lowest, then the
// previous one, the one before it, ...). A character outside the alphabet has
// the number 0 and no n-gram. A class with more than 65535 letters has no
// table (build() gives null) and is scored from its maps.
#pragma once

#include <glib.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "letterseq/MorvanelDataType.h"

namespace quillan {

class LetterScoreTable {
public:
    using Letter = std::uint16_t;

    // The table of the four maps as they are now; null when the class has
    // too many letters. Histories that are not two (trigrams) or three
    // (tetragrams) whole characters of UTF-8 can never match a word and are
    // left out.
    static std::unique_ptr<LetterScoreTable> build(const MorvanelDataType::UnigramMap& unigrams,
                                                   const MorvanelDataType::BigramMap& bigrams,
                                                   MorvanelDataType::NgramMap& trigrams,
                                                   MorvanelDataType::NgramMap& tetragrams);

    // The number of a character; 0 outside the alphabet.
    Letter letter(gunichar c) const {
        if (c < kDirectLetters)
            return m_direct[c];
        return rare_letter(c);
    }

    // The log-probability of an n-gram whose letters are given from the
    // current character back; null when the class has none. A 0 letter finds nothing.
    const double* unigram(Letter c) const { return m_unigrams.find(c); }
    const double* bigram(Letter c, Letter previous) const { return m_bigrams.find(key(c, previous, 0, 0)); }
    // h0, h1 (, h2): the characters before the current one, oldest first.
    const double* trigram(Letter c, Letter h0, Letter h1) const { return m_trigrams.find(key(c, h1, h0, 0)); }
    const double* tetragram(Letter c, Letter h0, Letter h1, Letter h2) const {
        return m_tetragrams.find(key(c, h2, h1, h0));
    }

private:
    static constexpr gunichar kDirectLetters = 256;

    // Open addressing with linear probing over a power-of-two number of
    // slots, at most half full; the key 0 marks an empty slot (no n-gram has
    // it: letters are numbered from 1).
    class FlatTable {
    public:
        void reserve(std::size_t entries);
        // Adds or replaces.
        void set(std::uint64_t key, double value);
        const double* find(std::uint64_t key) const {
            if (key == 0 || m_keys.empty())
                return nullptr;
            for (std::size_t slot = slot_of(key);; slot = (slot + 1) & m_mask) {
                const std::uint64_t found = m_keys[slot];
                if (found == key)
                    return &m_values[slot];
                if (found == 0)
                    return nullptr;
            }
        }

    private:
        std::size_t slot_of(std::uint64_t key) const {
            return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift);
        }
        std::vector<std::uint64_t> m_keys;
        std::vector<double> m_values;
        std::size_t m_mask = 0;
        unsigned m_shift = 64;
    };

    // The current character and up to three before it, nearest first. Each
    // order has a table of its own whose keys have all their letters
    // non-zero, so a key with a 0 letter among its own finds nothing.
    static std::uint64_t key(Letter c, Letter back1, Letter back2, Letter back3) {
        return static_cast<std::uint64_t>(c) | static_cast<std::uint64_t>(back1) << 16 |
               static_cast<std::uint64_t>(back2) << 32 | static_cast<std::uint64_t>(back3) << 48;
    }

    Letter rare_letter(gunichar c) const;

    std::vector<Letter> m_direct = std::vector<Letter>(kDirectLetters, 0);
    // Letters from kDirectLetters on, in ascending order of code point, and their numbers.
    std::vector<gunichar> m_rare_code_points;
    std::vector<Letter> m_rare_letters;
    FlatTable m_unigrams;
    FlatTable m_bigrams;
    FlatTable m_trigrams;
    FlatTable m_tetragrams;
};

}  // namespace quillan
