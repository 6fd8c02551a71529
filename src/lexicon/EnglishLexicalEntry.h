// A source-tracking lexicon entry with morphological features (case, degree of
// comparison, mood, number, tense, person, gender), three suffixes and a
// semantic type, and the English lexicon line of fifteen columns:
//   WORD_FORM LEMMA POS WFPOS SOURCE_WORD_FORM SOURCE_LEMMA SOURCE_POS CASE
//   COMPARISON_DEGREE GENDER MOOD NUMERUS PERSON TENSE SEMTYPE
// separated by tabs (readers also split at "#"). The Latin entry keeps its
// morphological categories in these same fields.
//
// The features are values of a small closed vocabulary and are interned
// (InternedString); getters return copies as usual.
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/OriginatingLexicalEntryRepresentation.h"

namespace quillan {

// True when either string is empty or both are equal.
bool null_equals(const std::string& a, const std::string& b);

class EnglishLexicalEntry : public OriginatingLexicalEntryRepresentation {
public:
    EnglishLexicalEntry();
    EnglishLexicalEntry(const std::string& lemma, const std::string& word_form, const std::string& pos);
    EnglishLexicalEntry(const EnglishLexicalEntry& other);
    EnglishLexicalEntry& operator=(const EnglishLexicalEntry& other);
    ~EnglishLexicalEntry() override;

    // The lexicon line (tabs and "#" separate), read through parse_tokens.
    void parse(const std::string& line) override;
    // Columns 1-7 as the source-tracking entry, then the eight feature columns
    // 8-15 (untrimmed) for as many as the line has.
    void parse_tokens(const std::vector<std::string>& tokens) override;
    // Matches on lemma, full word form and part of speech (and, with
    // extended_comparison, tense, number, mood, case, person, lemma part of
    // speech and null_equals semantic types); the absorbing entry combines
    // provenance and features. True when filed as new.
    bool merge(std::vector<BaseLexicalEntry*>& entries, std::multimap<std::string, BaseLexicalEntry*>& by_lemma,
               bool extended_comparison) override;

    std::string get_case() const;
    void set_case(const std::string& value);
    std::string get_comparison_degree() const;
    void set_comparison_degree(const std::string& value);
    std::string get_mood() const;
    void set_mood(const std::string& value);
    std::string get_number() const;
    void set_number(const std::string& value);
    std::string get_tense() const;
    void set_tense(const std::string& value);
    std::string get_person() const;
    void set_person(const std::string& value);
    std::string get_gender() const;
    void set_gender(const std::string& value);
    std::string get_semtype() const;
    void set_semtype(const std::string& value);
    std::string get_suffix1() const;
    void set_suffix1(const std::string& value);
    std::string get_suffix2() const;
    void set_suffix2(const std::string& value);
    std::string get_suffix3() const;
    void set_suffix3(const std::string& value);
    int get_num_tokens() const;

    // The eight feature values without a copy, for code that reads them for
    // every entry of every token (interned values: valid as long as the
    // process runs). The voice is the Latin entry's (LexicalEntry::voice_view).
    std::string_view case_view() const { return m_case.str(); }
    std::string_view comparison_degree_view() const { return m_comparison_degree.str(); }
    std::string_view mood_view() const { return m_mood.str(); }
    std::string_view number_view() const { return m_number.str(); }
    std::string_view tense_view() const { return m_tense.str(); }
    std::string_view person_view() const { return m_person.str(); }
    std::string_view gender_view() const { return m_gender.str(); }

    // suffix3, else suffix2, else suffix1 (the first that is not empty).
    std::string get_longest_suffix() const;
    // Empties case, degree of comparison, number, person, mood, tense, word form
    // and lemma; everything else keeps its value.
    void reset();
    // One line per mood (fifteen tab-separated columns); nothing for an entry
    // whose lemma, word form or part of speech is empty, or for a null stream.
    void export_entry(std::ostream* os) const;
    // What export_entry would write.
    std::string to_string() const;
    // Equal values give l2; an empty value gives the other; otherwise the sorted
    // union of both ","-separated lists.
    std::string combine(const std::string& l1, const std::string& l2) const;

protected:
    // Empties the eight feature values (not the suffixes).
    void clear_features();

    InternedString m_case;
    InternedString m_comparison_degree;
    InternedString m_mood;
    InternedString m_number;
    InternedString m_tense;
    InternedString m_person;
    InternedString m_gender;
    InternedString m_semtype;

    // Last, so that a derived class's 4-byte members can follow it without
    // a gap.
    int m_num_tokens = 0;

private:
    // Suffixes are set only on the tokens of a sentence, never on lexicon
    // entries: they live with the rest of a token's working state.
    const std::string& suffix(std::size_t index) const;
};

}  // namespace quillan
