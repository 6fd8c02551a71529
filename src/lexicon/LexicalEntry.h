// The full record of one Latin word form, the last class of the lexical-entry
// chain, and the Latin lexicon line of 31 "#"-separated fields:
//
//   1 superlemma id        9 word form           17 person             25 source POS (",")
//   2 superlemma          10 case                18 POS of word form   26 corpus frequency
//   3 superlemma POS      11 comparison degree   19 pronoun type       27 text frequency
//   4 lemma id            12 conjugation type    20 tense              28 created by
//   5 lemma               13 declension type     21 verb type          29 last change by
//   6 source              14 gender              22 voice              30 error reported
//   7 lemma POS           15 mood                23 source word forms  31 lemma source
//   8 word form id        16 number              24 source lemmas
//
// Fields 1-22 are required, 23-31 optional. export_latin writes every field
// followed by a tab and "#" (the last by a line end); readers split at "#" and
// trim every field. Person values "FIRST_PERSON", "SECOND_PERSON" and
// "THIRD_PERSON" are read as "PERSON_1", "PERSON_2", "PERSON_3".
//
// Memory: a lexicon holds a LexicalEntry per line, so the entry is kept small.
// Closed-vocabulary values are interned (4 bytes each); the open-vocabulary
// identifiers and the superlemma share one heap block; provenance sets, suffixes
// and per-token state are allocated only when used.
#pragma once

#include <array>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/PackedStrings.h"

namespace xmlpp {
class Element;
}

namespace quillan {

class FixedSizePool;

// Cells of conjugation and declension paradigms, for the paradigm constructors.
enum class Time_val { present, perfect, plusquam, imperfect, future, future2 };
enum class Mood { indicative, subjunctive, infinitive, imperative, gerund, gerundive, participle, supina };
enum class Gender { masculine, feminine, neuter, gnone };
enum class Case { vocative, nominative, genitive, ablative, dative, accusative, locative, none };

// The stored texts: "PRESENT", "INDICATIVE", "MASCULINE", "NOMINATIVE"...;
// gnone and none give "".
std::string to_string(Time_val value);
std::string to_string(Mood value);
std::string to_string(Gender value);
std::string to_string(Case value);

struct ConjugationEntry {
    int person = 0;  // 1 to 3; any other value means no person
    bool sg = true;
    Time_val tense_val = Time_val::present;
    Mood mood = Mood::indicative;
    bool active = true;
    std::string suffix;
    int stem_index = 1;  // 1-based
    std::string pos;
    Gender gender = Gender::gnone;
    Case cas = Case::none;
};

struct DeclensionEntry {
    Case cas = Case::none;
    bool sg = true;
    std::string suffix;
    int stem_index = 1;  // 1-based
    Gender gender = Gender::gnone;
};

// Which fields a Latin line reader takes.
enum class LatinLineReader {
    full,            // parse_latin: all 31 fields
    tagger,          // parse_latin_tagger: the fields the tagging engine needs
    tagger_reduced,  // parse_latin_tagger_reduced: fields 1-18, no morphology but case
};

// True when either string is empty or both are equal.
bool unifiable(const std::string& a, const std::string& b);

class LexicalEntry : public EnglishLexicalEntry {
public:
    LexicalEntry();
    LexicalEntry(const std::string& lemma, const std::string& word_form, const std::string& pos);
    LexicalEntry(const LexicalEntry& other);
    LexicalEntry& operator=(const LexicalEntry& other);
    ~LexicalEntry() override;

    // Entries come from one pool of huge-page chunks (util/fixed_size_pool.h):
    // a lexicon holds a million, and a new process that takes them from
    // malloc spends most of its loading time in the kernel's first touch of
    // the pages. Classes derived from this one come from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* entry, std::size_t size) noexcept;

    // Paradigm constructors: an entry from one cell of a conjugation or
    // declension paradigm. Those with stems throw std::out_of_range when the
    // cell's stem_index names no stem.
    LexicalEntry(const ConjugationEntry* cell, const std::string& lemma);
    LexicalEntry(const DeclensionEntry* cell, const std::string& lemma, const std::string& gender,
                 const std::string& pos);
    LexicalEntry(const ConjugationEntry* cell, const std::string& lemma, const std::vector<std::string>& stems,
                 const std::string& conjugation_type, const std::string& separator);
    LexicalEntry(const DeclensionEntry* cell, const std::string& lemma, const std::vector<std::string>& stems,
                 const std::string& declension_type, const std::string& gender, const std::string& pos,
                 const std::string& separator);

    // Latin lexicon line readers. A line with fewer fields than the reader needs
    // (22; 18 for the reduced reader) throws std::out_of_range after the fields
    // before the missing one have been set.
    void parse_latin(const std::string& line);
    void parse_latin_tagger(const std::string& line);
    void parse_latin_tagger_reduced(const std::string& line);
    // The same readers without the exception: false for a short line (the fields
    // before the missing one are set). Reads without allocating per field.
    bool try_parse_latin(std::string_view line, LatinLineReader reader);
    // One line of 31 fields, each followed by a tab and "#", the last by a line end.
    void export_latin(std::ostream& os) const;

    // Corpus word readers.
    // An LDT treebank "word" element; the flag changes nothing.
    void parse_ldt(xmlpp::Element* word, bool autocorrect);
    // A TEI word element: "type" to the part of speech, "lemma", "function", and
    // the element's direct text children joined to the word form.
    void parse_tei(xmlpp::Element* word);
    // Not supported: says so on standard error and reads nothing.
    void parse_german(const std::string& line);
    // One line of 18 fields, each followed by a tab and "#".
    void export_german(std::ostream& os) const;

    // Matches on lemma, stored word form and unifiable parts of speech (with
    // extended_comparison on 15 more fields); the absorbing entry unites the
    // source sets and fills its empty fields from this entry. True when filed.
    bool merge(std::vector<BaseLexicalEntry*>& entries, std::multimap<std::string, BaseLexicalEntry*>& by_lemma,
               bool extended_comparison) override;
    // A new entry (owned by the caller) with part of speech, lemma, word form,
    // degree, declension type, lemma part of speech, verb type, superlemma and its
    // part of speech, person, number, tense, case, conjugation and pronoun type.
    LexicalEntry* clone() const;

    static void set_num_sources(int num_sources);

    bool contains_originating_lemmas(const std::string& value) const;
    bool contains_originating_word_forms(const std::string& value) const;
    bool contains_originating_pos(const std::string& value) const;

    std::string get_superlemma() const;
    void set_superlemma(const std::string& value);
    std::string get_superlemma_pos() const;
    void set_superlemma_pos(const std::string& value);
    std::string get_superlemma_id() const;
    std::string get_lemma_id() const;
    std::string get_word_form_id() const;
    std::string get_conjugation_type() const;
    void set_conjugation_type(const std::string& value);
    std::string get_declension_type() const;
    void set_declension_type(const std::string& value);
    std::string get_pronoun_type() const;
    void set_pronoun_type(const std::string& value);
    std::string get_verb_type() const;
    void set_verb_type(const std::string& value);
    std::string get_voice() const;
    std::string_view voice_view() const { return m_voice.str(); }
    void set_voice(const std::string& value);
    std::string get_function() const;
    std::string get_source() const;
    std::string get_corpus_frequency() const;
    void set_corpus_frequency(const std::string& value);
    // The corpus frequency as a number: 0 when empty or no number.
    long long corpus_count() const;
    std::string get_text_frequency() const;
    void set_text_frequency(const std::string& value);
    std::string get_created_by() const;
    void set_created_by(const std::string& value);
    std::string get_last_change_by() const;
    void set_last_change_by(const std::string& value);
    std::string get_error_reported() const;
    void set_error_reported(const std::string& value);
    std::string get_lemma_source() const;
    void set_lemma_source(const std::string& value);
    std::string get_case_gender_number() const;
    void set_case_gender_number(const std::string& value);

private:
    // Indexes into m_open_fields.
    enum OpenField { superlemma = 0, superlemma_id = 1, lemma_id = 2, word_form_id = 3, num_open_fields = 4 };

    void set_open_field(OpenField field, std::string_view value);
    // The common start of the paradigm constructors.
    void set_person_number(const ConjugationEntry* cell);

    // Fields that the engine's readers never set (but for a corpus frequency
    // other than 0) and most entries leave empty (the full reader, the
    // paradigm constructors and the corpus readers set some of them).
    enum RareField {
        rare_conjugation_type = 0,
        rare_declension_type,
        rare_pronoun,
        rare_verb_type,
        rare_function,
        rare_source,
        rare_corpus_frequency,
        rare_text_frequency,
        rare_created_by,
        rare_last_change_by,
        rare_error_reported,
        rare_lemma_source,
        rare_case_gender_number,
        num_rare_fields
    };

    // The rare fields out of line: a block is allocated when the first of
    // them is set to a non-empty value. A lexicon of a million entries read
    // by the engine then spends a pointer per entry on them instead of 52
    // bytes, about a seventh of what it takes in memory (every byte of which
    // the kernel must clear when a new process loads it).
    class RareValues {
    public:
        RareValues() = default;
        RareValues(const RareValues& other)
            : m_values(other.m_values ? std::make_unique<Values>(*other.m_values) : nullptr) {}
        RareValues& operator=(const RareValues& other) {
            if (this != &other)
                m_values = other.m_values ? std::make_unique<Values>(*other.m_values) : nullptr;
            return *this;
        }
        InternedString get(RareField field) const { return m_values ? m_values->fields[field] : InternedString(); }
        void set(RareField field, InternedString value) {
            if (!m_values) {
                if (value.empty())
                    return;
                m_values = std::make_unique<Values>();
            }
            m_values->fields[field] = value;
        }

    private:
        // Every line of the 31-field format sets one (its source), so a
        // lexicon read in full has as many blocks as entries: they come from
        // a pool of huge-page chunks as the entries do, rather than one
        // malloc each and 4 KiB pages the kernel must supply one by one.
        struct Values {
            std::array<InternedString, num_rare_fields> fields;

            static void* operator new(std::size_t size);
            static void operator delete(void* block, std::size_t size) noexcept;
            static FixedSizePool& pool();
        };
        std::unique_ptr<Values> m_values;
    };

    // The 4-byte members first: they fill the end of the base class after
    // its last int, which the 8-byte aligned members could not use.
    InternedString m_superlemma_pos;
    InternedString m_voice;
    // No operation reads or changes it; kept for the record's completeness.
    bool m_is_sep = false;
    PackedStrings<num_open_fields> m_open_fields;
    RareValues m_rare;
};

// `entry` as a Latin entry (what dynamic_cast gives), for code that asks it
// of every entry of every token: the exact class is checked first, a
// comparison of type names instead of a walk of the class hierarchy.
inline const LexicalEntry* as_latin_entry(const BaseLexicalEntry* entry) {
    if (entry != nullptr && typeid(*entry) == typeid(LexicalEntry))
        return static_cast<const LexicalEntry*>(entry);
    return dynamic_cast<const LexicalEntry*>(entry);
}
inline LexicalEntry* as_latin_entry(BaseLexicalEntry* entry) {
    return const_cast<LexicalEntry*>(as_latin_entry(static_cast<const BaseLexicalEntry*>(entry)));
}

}  // namespace quillan
