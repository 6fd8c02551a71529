#include "lexicon/suffix_trie_words.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>

#include "lexicon/LetterTrieNode.h"

namespace quillan {

namespace {

// Sorts the strings in byte order: a radix sort on their first eight bytes
// (most words of a lexicon differ there), then the strings that share them
// by comparison. A comparison sort of a million strings goes to memory for
// every comparison.
void sort_strings(std::vector<std::string>& strings) {
    struct Key {
        std::uint64_t prefix;
        std::uint32_t index;
    };
    std::vector<Key> keys(strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        std::uint64_t prefix = 0;
        const std::string& s = strings[i];
        for (std::size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < s.size() ? static_cast<unsigned char>(s[b]) : 0u);
        keys[i] = {prefix, static_cast<std::uint32_t>(i)};
    }
    std::vector<Key> buffer(keys.size());
    for (int shift = 0; shift < 64 && !keys.empty(); shift += 8) {
        std::size_t counts[257] = {0};
        for (const Key& key : keys)
            ++counts[((key.prefix >> shift) & 0xFF) + 1];
        if (counts[((keys[0].prefix >> shift) & 0xFF) + 1] == keys.size())
            continue;  // every key has the same byte here
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const Key& key : keys)
            buffer[counts[(key.prefix >> shift) & 0xFF]++] = key;
        keys.swap(buffer);
    }
    for (std::size_t run = 0; run < keys.size();) {
        std::size_t end = run + 1;
        while (end < keys.size() && keys[end].prefix == keys[run].prefix)
            ++end;
        if (end - run > 1)
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(run), keys.begin() + static_cast<std::ptrdiff_t>(end),
                      [&strings](const Key& a, const Key& b) { return strings[a.index] < strings[b.index]; });
        run = end;
    }
    std::vector<std::string> sorted;
    sorted.reserve(strings.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(strings[key.index]));
    strings.swap(sorted);
}

}  // namespace

std::string reverse_code_points(const std::string& word) {
    if (!g_utf8_validate(word.data(), static_cast<gssize>(word.size()), nullptr))
        return "";
    std::string reversed(word.size(), '\0');
    std::size_t out = word.size();
    for (const char* p = word.data(); p < word.data() + word.size();) {
        const char* next = g_utf8_next_char(p);
        const auto length = static_cast<std::size_t>(next - p);
        out -= length;
        reversed.replace(out, length, p, length);
        p = next;
    }
    return reversed;
}

void SuffixTrieWords::add(const std::string& word) {
    if (word.size() <= kMaxWordBytes)
        m_reversed.push_back(reverse_code_points(word));
}

void SuffixTrieWords::add_entry(const std::string& word_form, const std::string& lemma) {
    add(word_form);
    if (lemma != m_last_lemma) {
        add(lemma);
        m_last_lemma = lemma;
    }
}

void SuffixTrieWords::store(LetterTrieNode& trie) {
    sort_strings(m_reversed);
    trie.store_sorted_strings(m_reversed);
    m_reversed.clear();
    m_reversed.shrink_to_fit();
    m_last_lemma.clear();
}

}  // namespace quillan
