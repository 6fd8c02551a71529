// One lexicon entry: a word form with its lemma, the part of speech of the word
// form and that of the lemma. The values of the lexicon multimap (Lexicon.h).
//
// The word form is stored abbreviated against the lemma:
//   "-"            the lemma itself
//   "-" + x        the lemma followed by x
//   anything else  that text
// A full word form that itself begins with "-" (an enclitic such as "-que") is
// stored as it is and flagged as literal, so that it is never mistaken for an
// abbreviation and always reads back unchanged.
#pragma once

#include <glibmm/ustring.h>

#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/InternedString.h"
#include "lexicon/WordFormContainer.h"

namespace xmlpp {
class Element;
}

namespace quillan {

class BaseLexicalEntry : public WordFormContainer {
public:
    BaseLexicalEntry();
    BaseLexicalEntry(const std::string& lemma, const std::string& word_form, const std::string& pos);
    BaseLexicalEntry(const BaseLexicalEntry& other);
    BaseLexicalEntry& operator=(const BaseLexicalEntry& other);
    ~BaseLexicalEntry() override;

    // The full word form.
    std::string get_word_form() const override;
    // Stores `word_form` abbreviated against the current lemma.
    void set_word_form(const std::string& word_form) override;

    // The generic lexicon line: fields separated by tabs and "#" (empty fields
    // kept), handed to parse_tokens.
    virtual void parse(const std::string& line);
    // One SUSANNE line: exactly six tab-separated fields (reference, status,
    // word tag, word, lemma, parse). Any other shape throws std::invalid_argument
    // naming the line; the entry is then left unchanged.
    virtual void parse_susanne(const std::string& line);
    // One word of an OANC standoff annotation; `text` is the whole document text.
    virtual void parse_oanc(xmlpp::Element* element, const Glib::ustring& text);
    virtual std::string get_lemma() const;
    // The lemma as stored, without a copy (valid until the entry changes).
    std::string_view lemma_view() const { return m_lemma.view(); }
    // The word form as stored (see the table above), unexpanded.
    virtual std::string get_abbreviated_word_form() const;
    // Fields 1-4 of a lexicon line: word form, lemma (both trimmed), lemma part
    // of speech, part of speech.
    virtual void parse_tokens(const std::vector<std::string>& tokens);

    // Replaces the lemma; a stored full form is abbreviated against the new
    // lemma, a stored abbreviation keeps its text and reads against the new lemma.
    void set_lemma(const std::string& lemma);
    std::string get_pos() const;
    // The part of speech without a copy (an interned value: valid as long as
    // the process runs).
    std::string_view pos_view() const { return m_pos.str(); }
    void set_pos(const std::string& pos);
    std::string get_lemma_pos() const;
    void set_lemma_pos(const std::string& lemma_pos);

    // True when both entries store the same word form in the same way
    // (abbreviated or literal).
    bool same_stored_word_form(const BaseLexicalEntry& other) const;

protected:
    // Stores a full word form as it is, without abbreviation.
    void store_word_form_as_read(std::string_view word_form);
    // Stores a text that is already in the abbreviated form of the table above.
    void store_abbreviated_word_form(std::string_view stored);
    // Stores `value`, abbreviated against the lemma when possible;
    // `value_is_abbreviation` tells whether an unchanged value beginning with "-"
    // is an abbreviation (true) or a full form (false).
    void abbreviate_word_form(const std::string& value, bool value_is_abbreviation);
    // Empties word form, lemma, part of speech and lemma part of speech.
    void clear_base_fields();

    CompactString m_lemma;
    InternedString m_pos;
    InternedString m_lemma_pos;
    // The stored word form is a full form although it begins with "-".
    bool m_word_form_literal = false;
};

// Word form, tab, lemma, tab, part of speech, tab.
std::ostream& operator<<(std::ostream& os, const BaseLexicalEntry& entry);
// The elements in set order separated by ",".
void write_set(const std::set<std::string>& set, std::ostream& os);
// By full word form, then lemma, then part of speech (byte order).
bool operator<(const BaseLexicalEntry& a, const BaseLexicalEntry& b);

}  // namespace quillan
