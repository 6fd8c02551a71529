#include "lexicon/suffix_trie_words.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lexicon/LetterTrieNode.h"

namespace quillan {

namespace {

// Words of a lexicon are mostly ASCII.
bool is_ascii(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == '\0')
            return false;
    return true;
}

// The code points of `word` (valid UTF-8) in reverse order, written to `out`.
void reverse_utf8(const char* word, std::size_t n, char* out) {
    std::size_t at = n;
    for (const char* p = word; p < word + n;) {
        const char* next = g_utf8_next_char(p);
        const auto length = static_cast<std::size_t>(next - p);
        at -= length;
        std::memcpy(out + at, p, length);
        p = next;
    }
}

// The bytes of a word from `from` on as a big-endian number of eight bytes,
// zero behind the word's end: comparing these numbers in turn compares the
// words in byte order (no valid word holds a zero byte).
std::uint64_t key_at(const char* text, std::size_t from) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text + from, sizeof bytes);
    return __builtin_bswap64(bytes);
}

}  // namespace

std::string reverse_code_points(const std::string& word) {
    if (!g_utf8_validate(word.data(), static_cast<gssize>(word.size()), nullptr))
        return "";
    std::string reversed(word.size(), '\0');
    reverse_utf8(word.data(), word.size(), reversed.data());
    return reversed;
}

void SuffixTrieWords::add(const std::string& word) {
    const std::size_t n = word.size();
    if (n > kMaxWordBytes)
        return;
    Word& reversed = m_reversed.emplace_back();
    std::memset(reversed.text, 0, sizeof reversed.text);
    reversed.length = static_cast<std::uint32_t>(n);
    if (is_ascii(word.data(), n)) {
        for (std::size_t i = 0; i < n; ++i)
            reversed.text[i] = word[n - 1 - i];
    } else if (g_utf8_validate(word.data(), static_cast<gssize>(n), nullptr)) {
        reverse_utf8(word.data(), n, reversed.text);
    } else {
        reversed.length = 0;  // invalid UTF-8: like the empty word, never stored
    }
}

void SuffixTrieWords::add_entry(const std::string& word_form, const std::string& lemma) {
    add(word_form);
    if (lemma != m_last_lemma) {
        add(lemma);
        m_last_lemma = lemma;
    }
}

void SuffixTrieWords::store(LetterTrieNode& trie) {
    static_assert(kMaxWordBytes <= 24, "a word is compared as three 8-byte numbers");
    std::sort(m_reversed.begin(), m_reversed.end(), [](const Word& a, const Word& b) {
        for (std::size_t from = 0; from < kMaxWordBytes; from += 8) {
            const std::size_t at = std::min(from, kMaxWordBytes - 8);
            const std::uint64_t x = key_at(a.text, at);
            const std::uint64_t y = key_at(b.text, at);
            if (x != y)
                return x < y;
        }
        return false;
    });
    std::vector<std::string_view> sorted;
    sorted.reserve(m_reversed.size());
    for (const Word& word : m_reversed)
        sorted.emplace_back(word.text, word.length);
    trie.store_sorted_views(sorted);
    m_reversed.clear();
    m_reversed.shrink_to_fit();
    m_last_lemma.clear();
}

}  // namespace quillan
