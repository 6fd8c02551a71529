// A lexicon entry that records provenance: the resources that attest its
// lemma, word form and part of speech (the originating sets) and the source
// lemmas, word forms and parts of speech it was derived from (the source sets).
// Most entries of a lexicon carry no provenance, so the six sets live in one
// block that is allocated on the first insertion.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"

namespace quillan {

// True when either pointer is null or no element of `a` is found in `b`.
template <typename T>
bool intersection_empty(const std::set<T>* a, const std::set<T>* b) {
    if (a == nullptr || b == nullptr)
        return true;
    for (const auto& element : *a)
        if (b->count(element) > 0)
            return false;
    return true;
}

class OriginatingLexicalEntryRepresentation : public BaseLexicalEntry {
public:
    using StringSet = std::set<std::string>;
    using const_iterator = StringSet::const_iterator;

    OriginatingLexicalEntryRepresentation();
    OriginatingLexicalEntryRepresentation(const std::string& lemma, const std::string& word_form,
                                          const std::string& pos);
    OriginatingLexicalEntryRepresentation(const OriginatingLexicalEntryRepresentation& other);
    OriginatingLexicalEntryRepresentation& operator=(const OriginatingLexicalEntryRepresentation& other);
    ~OriginatingLexicalEntryRepresentation() override;

    // The six-column dictionary line: exactly six tab-separated fields (each may
    // be empty): word form, lemma, part of speech (each trimmed), then the
    // ","-separated originating word forms, lemmas and parts of speech, which
    // replace the entry's sets. Another shape throws std::invalid_argument
    // naming the line and leaves the entry unchanged.
    void parse(const std::string& line) override;
    // Fields 1-4 as BaseLexicalEntry, then fields 5-7: source word forms, source
    // lemmas, source parts of speech (","-separated, empty pieces dropped).
    void parse_tokens(const std::vector<std::string>& tokens) override;

    // Files the entry in `entries` and `by_lemma` unless an entry with the same
    // lemma, stored word form and part of speech absorbs it; true when filed.
    virtual bool merge(std::vector<BaseLexicalEntry*>& entries,
                       std::multimap<std::string, BaseLexicalEntry*>& by_lemma, bool extended_comparison);

    virtual const_iterator originating_lemmas_begin() const;
    virtual const_iterator originating_lemmas_end() const;
    virtual const_iterator originating_word_forms_begin() const;
    virtual const_iterator originating_word_forms_end() const;
    virtual const_iterator originating_pos_begin() const;
    virtual const_iterator originating_pos_end() const;
    virtual void insert_originating_lemmas(const std::string& value);
    virtual void insert_originating_wordforms(const std::string& value);
    virtual void insert_originating_pos(const std::string& value);
    virtual std::size_t size_originating_lemmas() const;
    virtual std::size_t size_originating_word_forms() const;
    virtual std::size_t size_originating_pos() const;
    virtual const_iterator originating_lemmas_source_begin() const;
    virtual const_iterator originating_lemmas_source_end() const;
    virtual const_iterator originating_word_forms_source_begin() const;
    virtual const_iterator originating_word_forms_source_end() const;
    virtual const_iterator originating_pos_source_begin() const;
    virtual const_iterator originating_pos_source_end() const;
    virtual void insert_originating_source_lemmas(const std::string& value);
    virtual void insert_originating_source_wordforms(const std::string& value);
    virtual void insert_originating_source_pos(const std::string& value);
    virtual std::size_t size_originating_source_lemmas() const;
    virtual std::size_t size_originating_source_word_forms() const;
    virtual std::size_t size_originating_source_pos() const;

    bool intersection_empty_originating_lemmas(const StringSet* other) const;
    bool intersection_empty_originating_word_forms(const StringSet* other) const;
    bool intersection_empty_originating_pos(const StringSet* other) const;
    bool intersection_empty_originating_source_lemmas(const StringSet* other) const;
    bool intersection_empty_originating_source_word_forms(const StringSet* other) const;
    bool intersection_empty_originating_source_pos(const StringSet* other) const;

    bool contains_originating_lemmas(const std::string& value) const;
    bool contains_originating_source_lemmas(const std::string& value) const;
    bool contains_originating_source_word_forms(const std::string& value) const;
    bool contains_originating_source_pos(const std::string& value) const;

    // The six sets, read-only; an entry without provenance gives empty sets.
    const StringSet& originating_lemmas() const;
    const StringSet& originating_word_forms() const;
    const StringSet& originating_pos() const;
    const StringSet& originating_source_lemmas() const;
    const StringSet& originating_source_word_forms() const;
    const StringSet& originating_source_pos() const;

    // Number of resources a lexicon was merged from; 0 means unknown. Set
    // through LexicalEntry::set_num_sources, read by the printing operator.
    static unsigned int num_sources;

protected:
    struct Provenance {
        StringSet m_originating_lemmas;
        StringSet m_originating_word_forms;
        StringSet m_originating_pos;
        StringSet m_originating_source_lemmas;
        StringSet m_originating_source_word_forms;
        StringSet m_originating_source_pos;
    };

    Provenance& provenance();
    bool has_provenance() const { return m_provenance != nullptr; }
    // Unites the three originating (not source) sets of `other` into this entry's.
    void unite_originating_sets(const OriginatingLexicalEntryRepresentation& other);
    // Unites the three source sets of `other` into this entry's.
    void unite_source_sets(const OriginatingLexicalEntryRepresentation& other);

private:
    std::unique_ptr<Provenance> m_provenance;
};

// The BaseLexicalEntry form, then the originating lemmas, word forms and parts
// of speech, tab-separated; a set that holds at least num_sources (> 0)
// elements is written "all". No line end.
std::ostream& operator<<(std::ostream& os, const OriginatingLexicalEntryRepresentation& entry);

}  // namespace quillan
