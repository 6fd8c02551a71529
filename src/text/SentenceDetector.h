// Marks the sentences of a token stream with "<s>" and "</s>" tokens.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <string>
#include <vector>

#include "lexicon/Lexicon.h"
#include "text/Separators.h"

namespace quillan {

// Copies the tokenizer's stream in order (empty tokens left out) and inserts
// "<s>" where a sentence begins and "</s>" where it ends. A sentence ends
// after "?" or "!" (not inside a `foreign` element), after a "." followed by
// white space, a bracket or a quotation token and then by a plausible sentence
// start, after an abbreviation followed by a capitalised common word, and
// before the structural TEI elements head, div, note, p, rs, author, bibl,
// title, rhyme, caption, figure, item, date and list, which stand outside
// sentences. Tag tokens are recognised by their element name, compared
// exactly ("<pb/>" and "<persName>" are not "<p>"). The full-form lexicon
// decides which words are known.
//
// The token texts must be valid UTF-8: a token that is not makes
// detect_sentence_boundaries throw std::invalid_argument naming its index,
// before anything is appended.
class SentenceDetector {
public:
    enum sentence_mode {
        in_sentence = 0,      // a sentence is open; the start state
        sentence_end = 1,     // the sentence closes before the next ordinary token
        outside_sentence = 2  // no sentence is open
    };

    SentenceDetector();
    virtual ~SentenceDetector();

    // Appends the marked stream of `vec_tokens` to `vec_sentence_tokens` (not
    // cleared first). The engine passes SEPARATORS as `separators`. Writes
    // "start sentence detection" and "end sentence detection" lines to
    // standard output; the per-token diagnostics go to the DEBUG level of the
    // "tokenizer" log. Linear in the number of tokens.
    void detect_sentence_boundaries(const std::vector<Glib::ustring>& vec_tokens,
                                    std::vector<Glib::ustring>& vec_sentence_tokens, const Lexicon& map_lexicon,
                                    const Glib::ustring& separators) const;

    // The first token from index `start` on that begins with "<" or does not
    // occur as a substring of `separators` (so the empty token is skipped);
    // "" when there is none. A negative start counts from 0.
    Glib::ustring get_next_content_token(const std::vector<Glib::ustring>& vec_tokens, int start,
                                         const Glib::ustring& separators) const;

    // True when `word` begins with an ASCII capital, its lower-cased form is a
    // word form of the lexicon and `word` as written is not: a common word
    // written with a capital, as at a sentence start. Throws
    // std::invalid_argument when `word` is not valid UTF-8.
    bool is_capitalized(const Glib::ustring& word, const Lexicon& map_lexicon) const;
};

// Marks the sentences of a token stream that arrives in pieces, with exactly
// the marks detect_sentence_boundaries gives the whole stream. Whether a
// sentence ends at a token can depend on the next token that is not a
// separator, so a piece's last tokens wait for the next piece. Prints nothing;
// the diagnostics go to the "tokenizer" log as with the whole stream.
class SentenceMarker {
public:
    // The lexicon must outlive the marker.
    SentenceMarker(const Lexicon& map_lexicon, const Glib::ustring& separators);

    // Marks tokens from the front of `tokens` and appends them, with the
    // marks, to `marked`: with `last` (no token follows these) every token
    // and the closing "</s>"; otherwise every token that a later token cannot
    // change. Gives how many tokens of `tokens` it took; the caller puts the
    // others before the tokens of its next call. Throws std::invalid_argument
    // naming the token (its index in `tokens`) when a token is not valid UTF-8,
    // before anything is appended.
    std::size_t mark(const std::vector<Glib::ustring>& tokens, bool last, std::vector<Glib::ustring>& marked);

private:
    friend class SentenceDetector;
    // mark() without the UTF-8 check, for tokens already checked.
    std::size_t mark_checked(const std::vector<Glib::ustring>& tokens, bool last,
                             std::vector<Glib::ustring>& marked);

    const Lexicon& m_lexicon;
    std::string m_separators;
    bool m_started = false;
    bool m_ended = false;
    SentenceDetector::sentence_mode m_state = SentenceDetector::in_sentence;
    bool m_in_idno = false;
    bool m_in_foreign = false;
    bool m_in_hi = false;
};

}  // namespace quillan
