#include "text/Tokenizer.h"

#include <iostream>
#include <string>
#include <utility>

#include "text/utf8_input.h"
#include "text/vector_growth.h"
#include "util/common_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"

namespace quillan {

using text_detail::append_char;
using text_detail::next_char;

log4cpp::Category& Tokenizer::m_main_cat = setup_deferred_logger("tokenizer.log", "tokenizer");

namespace {

bool is_ascii_letter(gunichar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The number of tokens of `text` when no abbreviation joins characters
// without a separator: every separator and every '<' gives at most one token
// and ends at most one word before it, and one word may close the text. It is
// what the caller's vector is made ready for before the scan; should
// abbreviations exceed it, the vector grows as usual. One pass over the bytes;
// the multi-byte separators are recognised by their UTF-8 forms (C2 AB, C2 BB,
// E2 80 98-9A, 9C-9E, B9, BA).
std::size_t max_token_count(const std::string& text) {
    std::size_t marks = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b == '<' || is_separator(b))
                ++marks;
        } else if (b == 0xC2 && i + 1 < n) {
            const unsigned char b1 = static_cast<unsigned char>(text[i + 1]);
            marks += (b1 == 0xAB || b1 == 0xBB);
        } else if (b == 0xE2 && i + 2 < n && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const unsigned char b2 = static_cast<unsigned char>(text[i + 2]);
            marks += ((b2 >= 0x98 && b2 <= 0x9A) || (b2 >= 0x9C && b2 <= 0x9E) || b2 == 0xB9 || b2 == 0xBA);
        }
    }
    return 2 * marks + 1;
}

// Appends a finished word, escaped, and empties the buffer. Only '&', '<' and
// '>' can reach a word ('"' and '\'' are separators), and most words hold
// none, so the escaping pass is skipped for them.
// The largest buffer kept from one word to the next.
constexpr std::size_t kKeptBufferBytes = 4096;

void add_word(std::string& buffer, std::vector<Glib::ustring>& tokens) {
    if (buffer.empty())
        return;
    if (buffer.find_first_of("&<>") == std::string::npos)
        tokens.emplace_back(buffer);
    else
        tokens.push_back(xml_escape(Glib::ustring(buffer)));
    buffer.clear();
    // A very long word leaves no buffer of its size behind for the rest of
    // the text (the buffer grows by doubling: twice the word at most).
    if (buffer.capacity() > kKeptBufferBytes)
        std::string().swap(buffer);
}

void add_char(gunichar c, std::vector<Glib::ustring>& tokens) {
    std::string token;
    append_char(token, c);
    tokens.emplace_back(std::move(token));
}

// The shortest abbreviation stored in `root` that the text begins with at
// byte `pos`, with at least one character of the text left after it. Gives
// the byte index just behind the match and its text (CRLF read as LF), or
// std::string::npos. The walk follows the trie directly over the bytes, so
// its cost is bounded by the length of the match.
std::size_t match_abbreviation(const LetterTrieNode* root, const std::string& text, std::size_t pos,
                               std::string& matched, std::size_t& matched_chars) {
    const LetterTrieNode* node = root;
    std::size_t p = pos;
    matched.clear();
    matched_chars = 0;
    while (!node->is_leaf()) {
        if (p >= text.size())
            return std::string::npos;
        gunichar c;
        const std::size_t next = next_char(text, p, c);
        const LetterTrieNode* child = node->look_for_node(c);
        if (!child || next >= text.size())
            return std::string::npos;
        append_char(matched, c);
        ++matched_chars;
        node = child;
        p = next;
    }
    // A root marked as a word end would match the empty string and never advance.
    return matched_chars == 0 ? std::string::npos : p;
}

std::size_t count_chars(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        gunichar c;
        i = next_char(text, i, c);
        ++n;
    }
    return n;
}

}  // namespace

Tokenizer::Tokenizer() = default;

Tokenizer::~Tokenizer() = default;

void Tokenizer::tokenize(const Glib::ustring& s, LetterTrieNode* pletter_trie_node,
                         std::vector<Glib::ustring>& vec_tokens) {
    const std::string& text = s.raw();
    text_detail::require_utf8(text, "Tokenizer::tokenize");
    library_output() << "start tokenization" << std::endl;
    text_detail::reserve_for_append(vec_tokens, max_token_count(text));
    TokenScanner scanner(text, pletter_trie_node);
    scanner.next(vec_tokens, static_cast<std::size_t>(-1));
    library_output() << "end tokenization" << std::endl;
}

TokenScanner::TokenScanner(const std::string& text, LetterTrieNode* abbreviations)
    : m_text(text), m_abbreviations(abbreviations) {
    m_debug = Tokenizer::m_main_cat.isDebugEnabled();
    m_length = m_debug ? static_cast<double>(count_chars(text)) : 0.0;
}

bool TokenScanner::next(std::vector<Glib::ustring>& vec_tokens, std::size_t count) {
    if (m_done)
        return false;
    const std::string& text = m_text;
    const std::size_t size_before = vec_tokens.size();
    // Each round of the loop may add two tokens; the loop stops between rounds.
    auto enough = [&] { return vec_tokens.size() - size_before >= count; };
    while (m_pos < text.size() && !enough()) {
        if (m_debug && m_index % 1000 == 0)
            Tokenizer::m_main_cat.debug("i: " + convert_to_string(static_cast<double>(m_index) / m_length));
        gunichar c;
        const std::size_t next = next_char(text, m_pos, c);

        if (m_mode == Tokenizer::mode_token && c == '\n' && (m_previous == '-' || m_previous == '=')) {
            // A line broken after a hyphen or equals sign inside a word: join the lines.
        } else if ((m_mode == Tokenizer::mode_token || m_mode == Tokenizer::separator) && is_separator(c)) {
            m_mode = Tokenizer::separator;
            add_word(m_buffer, vec_tokens);
            add_char(c, vec_tokens);
        } else if ((m_mode == Tokenizer::mode_token || m_mode == Tokenizer::separator) && c == '<') {
            m_mode = Tokenizer::xml_tag;
            add_word(m_buffer, vec_tokens);
            m_buffer = "<";
        } else if (m_mode == Tokenizer::xml_tag && c == ' ') {
            m_mode = Tokenizer::xml_attr;
            m_buffer.push_back(' ');
        } else if (m_mode == Tokenizer::xml_tag || m_mode == Tokenizer::xml_attr) {
            append_char(m_buffer, c);
            if (c == '>') {
                vec_tokens.emplace_back(m_buffer);
                m_buffer.clear();
                m_mode = Tokenizer::separator;
            }
        } else if (m_mode == Tokenizer::separator) {
            if (m_abbreviations && is_ascii_letter(c)) {
                std::size_t matched_chars = 0;
                const std::size_t end = match_abbreviation(m_abbreviations, text, m_pos, m_matched, matched_chars);
                if (end != std::string::npos) {
                    // The state stays `separator`, so the line-joining rule,
                    // which looks at the previous character, cannot apply next.
                    vec_tokens.emplace_back(m_matched);
                    m_index += matched_chars;
                    m_pos = end;
                    continue;
                }
            }
            m_mode = Tokenizer::mode_token;
            m_buffer.clear();
            append_char(m_buffer, c);
        } else {
            append_char(m_buffer, c);
        }
        m_previous = c;
        m_pos = next;
        ++m_index;
    }
    if (m_pos >= text.size()) {
        // An unclosed tag ends the stream as an escaped word.
        add_word(m_buffer, vec_tokens);
        m_done = true;
    }
    return vec_tokens.size() > size_before;
}

}  // namespace quillan
