// The marked token stream of a plain text, a piece at a time: the tokens of
// the tokenizer with the sentence detector's "<s>" and "</s>", exactly as the
// two give them for the whole text, without holding the tokens of the whole
// text at once.
#pragma once

#include <glibmm/ustring.h>

#include <cstddef>
#include <string>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"
#include "text/enclitics.h"

namespace quillan {

class TextSegments {
public:
    // `text` must be valid UTF-8; it, the abbreviation trie (may be null) and
    // the lexicon must outlive the object. With `known` (may be empty), Latin
    // enclitics are split off the hosts it knows (split_enclitics); with
    // `less_than_marks`, the XML roads' mark of a '<' of the text becomes the
    // word "&lt;". Both happen before the sentences are marked.
    TextSegments(const std::string& text, LetterTrieNode* abbreviations, const Lexicon& lexicon, KnownForm known,
                 bool less_than_marks);

    // Appends marked tokens to `marked` until at least `count` were appended
    // or the stream has ended. False when the stream had ended before.
    bool next(std::vector<Glib::ustring>& marked, std::size_t count);
    bool done() const { return m_done; }

private:
    TokenScanner m_scanner;
    SentenceMarker m_marker;
    KnownForm m_known;
    bool m_less_than_marks;
    // Tokens scanned and not yet marked.
    std::vector<Glib::ustring> m_raw;
    bool m_any_token = false;
    bool m_done = false;
};

}  // namespace quillan
