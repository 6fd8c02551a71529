// Decides whether a token is a cardinal number (a Roman numeral, an Arabic
// numeral or a word the lexicon lists as a number) or an ordinal number (a
// cardinal followed by a period, or a word the lexicon lists as an ordinal).
#pragma once

#include <glibmm/ustring.h>

#include <string>

#include "lexicon/Lexicon.h"

namespace quillan {

// The tests take token texts, which must be valid UTF-8: one that is not makes
// either test throw std::invalid_argument. The lexicon is lent by the caller
// and must outlive the recogniser's use; without one (before set_lexicon, or
// after set_lexicon(nullptr)) the lexicon tests find nothing.
class NumberRecognizer {
public:
    NumberRecognizer();
    virtual ~NumberRecognizer();

    void set_lexicon(const Lexicon* pmap);

    // True for
    // - a Roman numeral: the upper-cased text matches the pattern of ten
    //   thousands (U+2182), thousands (M, MMM, M U+2181, U+2181 CCC, M U+2182...),
    //   hundreds, tens and units ('mmxiv', "IV", 'IIII', "XC", "mix");
    //   `roman_number` is set;
    // - an Arabic numeral: the text's leading integer, read as atoi reads it
    //   (leading white space, a sign, digits) but saturating instead of
    //   overflowing, is not zero, or the text is exactly "0" ("12a", "-3", " 7"
    //   yes; "00", "0.5", "a1" no); `arabic_number` is set;
    // - a word stored in the lexicon (exact form) with the part of speech
    //   "CARD" or "NUM".
    // The empty text is no numeral. `language` does not change the answer.
    bool is_cardinal_number(const Glib::ustring& s, const std::string& language, bool& roman_number,
                            bool& arabic_number) const;

    // True for a text of more than one character that ends with a period after
    // a cardinal number ("X.", "3.", "tres." with "tres" a CARD), or that the
    // lexicon stores with the part of speech "ORD".
    bool is_ordinal_number(const Glib::ustring& s, const std::string& language) const;

private:
    bool has_entry_with_pos(const std::string& word_form, const char* pos1, const char* pos2) const;

    const Lexicon* m_pmap_lexicon;
};

}  // namespace quillan
