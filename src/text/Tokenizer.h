// Splits raw text into the token stream: words, single separator characters
// and inline XML tags, in text order.
#pragma once

#include <glibmm/ustring.h>
#include <log4cpp/Category.hh>

#include <cstddef>
#include <string>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "text/Separators.h"

namespace quillan {

// The token stream holds four kinds of token:
// - a word: a maximal run of characters that are neither separators nor the
//   start of a tag, passed through xml_escape;
// - a separator: one character of SEPARATORS, unchanged (blanks, tabs and line
//   feeds are tokens too);
// - a tag: the characters from a '<' up to and including the next '>',
//   unchanged;
// - an abbreviation: a stored abbreviation that the text begins with at a word
//   start, unchanged, together with its final period.
// No character of the input is lost, except a line feed directly after a '-'
// or '=' inside a word (it joins the two lines: "ante-\nquam" is one word) and
// the carriage return of a CRLF pair, which is read as a line feed.
// A '<' without a later '>' makes the rest of the text one escaped word; a '>'
// outside a tag is an ordinary word character.
class Tokenizer {
public:
    // The scanner's states.
    enum Mode {
        mode_token = 0,      // inside a word
        separator = 1,       // at a boundary; the start state
        xml_tag = 2,         // after a '<'
        xml_attr = 3,        // inside a tag after its first blank
        xml_attr_value = 4,  // reserved for a quoted attribute value; the scanner never enters it
    };

    Tokenizer();
    virtual ~Tokenizer();

    // Appends the tokens of `s` to `vec_tokens` (the vector is not cleared).
    // `pletter_trie_node` is the root of the abbreviation trie; an abbreviation
    // is recognised where a word starting with an ASCII letter begins and is
    // the shortest stored string that the text from there begins with, at
    // least one character of the text following it (so "etc." at the very end
    // of the text is split). A null trie means no abbreviations.
    // Writes "start tokenization" and "end tokenization" lines to standard
    // output and, at DEBUG level of the "tokenizer" log, a progress line every
    // 1000 characters. One pass over the text.
    // Throws std::invalid_argument, naming the byte offset, when `s` is not
    // valid UTF-8 (a NUL byte counts as invalid); nothing is appended then.
    void tokenize(const Glib::ustring& s, LetterTrieNode* pletter_trie_node, std::vector<Glib::ustring>& vec_tokens);

    // The logger of the category "tokenizer" (file "tokenizer.log", opened
    // when the first message is written: setup_deferred_logger), made when
    // the library is loaded. The sentence detector writes its diagnostics here too.
    static log4cpp::Category& m_main_cat;
};

// The tokens of a text a few at a time: the same tokens, in the same order, as
// Tokenizer::tokenize gives for the whole text, for callers that must not hold
// the tokens of a long text at once. Prints nothing; the progress lines of the
// "tokenizer" log are written as by tokenize.
class TokenScanner {
public:
    // `text` (valid UTF-8, see require_utf8) and the abbreviation trie (may be
    // null) must outlive the scanner.
    TokenScanner(const std::string& text, LetterTrieNode* abbreviations);

    // Appends tokens to `tokens` until `count` more were appended or the text
    // has ended (a character can give two tokens, so one more may come). False
    // once the text has ended and nothing was appended.
    bool next(std::vector<Glib::ustring>& tokens, std::size_t count);
    // Whether every token of the text has been given out.
    bool done() const { return m_done; }

private:
    const std::string& m_text;
    LetterTrieNode* m_abbreviations;
    Tokenizer::Mode m_mode = Tokenizer::separator;
    std::string m_buffer;
    std::string m_matched;
    gunichar m_previous = 0;
    std::size_t m_index = 0;  // in code points, CRLF counted as one
    std::size_t m_pos = 0;    // in bytes
    bool m_debug = false;
    double m_length = 0.0;
    bool m_done = false;
};

}  // namespace quillan
