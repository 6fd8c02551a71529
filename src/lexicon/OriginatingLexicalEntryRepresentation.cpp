/*
 * Extends a lexical entry with two groups of string sets, originating and originating source, for
 * lemmas, word forms and pos. The sets live in one block that exists only once it is needed:
 * writers go through provenance(), which creates it, while const readers fall back to a shared
 * empty set. parse fills the first group from a line and parse_tokens the second from split
 * columns. merge files an entry or unites its first group into an equal one already filed, and the
 * stream operator writes that group after the base entry.
 */
#include "lexicon/OriginatingLexicalEntryRepresentation.h"

#include <ostream>
#include <stdexcept>

#include "lexicon/line_fields.h"
#include "util/common_utils.h"

namespace quillan {

using lexicon_detail::trim_field;

// Shared by the whole class and read by write_provenance_set when entries are printed. While it is
// 0, sets are written out in full whatever their size.
unsigned int OriginatingLexicalEntryRepresentation::num_sources = 0;

namespace {
// One static object rather than a temporary: the accessors return a reference to it, and begin and
// end fetch it in separate calls, so both iterators must come from the same set.
const std::set<std::string>& empty_set() {
    static const std::set<std::string> set;
    return set;
}

// Replaces the contents instead of adding to them. `list` must not refer to an element of
// `target`, since clear() would destroy it before it is read.
void replace_from_list(std::set<std::string>& target, const std::string& list) {
    target.clear();
    tokenize_arg_set(list, ",", target);
}
}  // namespace

OriginatingLexicalEntryRepresentation::OriginatingLexicalEntryRepresentation() = default;

OriginatingLexicalEntryRepresentation::OriginatingLexicalEntryRepresentation(const std::string& lemma,
                                                                             const std::string& word_form,
                                                                             const std::string& pos)
    : BaseLexicalEntry(lemma, word_form, pos) {}

// Copies the block itself, so later inserts into one entry do not show in the other. An entry
// without a block gives a copy without one.
OriginatingLexicalEntryRepresentation::OriginatingLexicalEntryRepresentation(
    const OriginatingLexicalEntryRepresentation& other)
    : BaseLexicalEntry(other),
      m_provenance(other.m_provenance ? std::make_unique<Provenance>(*other.m_provenance) : nullptr) {}

OriginatingLexicalEntryRepresentation& OriginatingLexicalEntryRepresentation::operator=(
    const OriginatingLexicalEntryRepresentation& other) {
    if (this != &other) {
        BaseLexicalEntry::operator=(other);
        // The new block is built before the old one is released. When `other` has none, this
        // entry's block is dropped and its sets read as empty again.
        m_provenance = other.m_provenance ? std::make_unique<Provenance>(*other.m_provenance) : nullptr;
    }
    return *this;
}

OriginatingLexicalEntryRepresentation::~OriginatingLexicalEntryRepresentation() = default;

// Creates the block on first use, so call it only to write; a mere read through it would cost an
// allocation. The reference is good until the entry is assigned to or destroyed, as assignment
// replaces the block.
OriginatingLexicalEntryRepresentation::Provenance& OriginatingLexicalEntryRepresentation::provenance() {
    if (!m_provenance)
        m_provenance = std::make_unique<Provenance>();
    return *m_provenance;
}

void OriginatingLexicalEntryRepresentation::parse(const std::string& line) {
    std::string_view fields[6];
    // The check comes before any member is changed, so a line that is refused leaves the entry as
    // it was.
    if (lexicon_detail::split_fields(line, '\t', fields, 6) != 6)
        throw std::invalid_argument("malformed dictionary line (six tab-separated fields expected): " + line);
    m_lemma = std::string(trim_field(fields[1]));
    set_word_form(std::string(trim_field(fields[0])));
    m_pos = InternedString(trim_field(fields[2]));
    // The block is created here even if the three list columns are empty. Only the originating
    // sets are replaced; an entry that is parsed again keeps its source sets.
    Provenance& p = provenance();
    replace_from_list(p.m_originating_word_forms, std::string(fields[3]));
    replace_from_list(p.m_originating_lemmas, std::string(fields[4]));
    replace_from_list(p.m_originating_pos, std::string(fields[5]));
}

// The base class reads the tokens first, then columns 4 to 6 fill the source sets. The originating
// sets are not touched.
void OriginatingLexicalEntryRepresentation::parse_tokens(const std::vector<std::string>& tokens) {
    BaseLexicalEntry::parse_tokens(tokens);
    // An empty column on an entry without provenance leaves nothing to clear:
    // no block is allocated for it.
    auto read_column = [this, &tokens](std::size_t index, StringSet Provenance::*field) {
        // A missing column keeps the set as it is, unlike an empty one, which clears it when a
        // block exists. With five tokens, index 4 is read, while 5 and 6 return here.
        if (tokens.size() <= index)
            return;
        // A column of nothing but commas, such as ",,", counts as empty too, because no other
        // character is found in it.
        if (!m_provenance && tokens[index].find_first_not_of(',') == std::string::npos)
            return;
        replace_from_list(provenance().*field, tokens[index]);
    };
    read_column(4, &Provenance::m_originating_source_word_forms);
    read_column(5, &Provenance::m_originating_source_lemmas);
    read_column(6, &Provenance::m_originating_source_pos);
}

// Adds the other entry's originating sets to this one's; values held by both stay single. The
// source sets are left to unite_source_sets. `other` must be a different entry, because the range
// insert of std::set does not allow iterators into the set itself.
void OriginatingLexicalEntryRepresentation::unite_originating_sets(
    const OriginatingLexicalEntryRepresentation& other) {
    // Returning before provenance() keeps this entry from getting a block when there is nothing to
    // add.
    if (!other.m_provenance)
        return;
    Provenance& p = provenance();
    p.m_originating_lemmas.insert(other.m_provenance->m_originating_lemmas.begin(),
                                  other.m_provenance->m_originating_lemmas.end());
    p.m_originating_word_forms.insert(other.m_provenance->m_originating_word_forms.begin(),
                                      other.m_provenance->m_originating_word_forms.end());
    p.m_originating_pos.insert(other.m_provenance->m_originating_pos.begin(),
                               other.m_provenance->m_originating_pos.end());
}

// The counterpart of unite_originating_sets for the source sets, with the same rule that `other`
// is a different entry. merge does not call it.
void OriginatingLexicalEntryRepresentation::unite_source_sets(const OriginatingLexicalEntryRepresentation& other) {
    if (!other.m_provenance)
        return;
    Provenance& p = provenance();
    p.m_originating_source_lemmas.insert(other.m_provenance->m_originating_source_lemmas.begin(),
                                         other.m_provenance->m_originating_source_lemmas.end());
    p.m_originating_source_word_forms.insert(other.m_provenance->m_originating_source_word_forms.begin(),
                                             other.m_provenance->m_originating_source_word_forms.end());
    p.m_originating_source_pos.insert(other.m_provenance->m_originating_source_pos.begin(),
                                      other.m_provenance->m_originating_source_pos.end());
}

// Returns true when this entry was added to both containers, and false when an equal one took over
// its originating sets. After false neither container has received this pointer, so the caller
// still has to deal with the object. After true both hold the raw pointer, and the entry must
// outlive their use of it.
bool OriginatingLexicalEntryRepresentation::merge(std::vector<BaseLexicalEntry*>& entries,
                                                  std::multimap<std::string, BaseLexicalEntry*>& by_lemma,
                                                  bool /*extended_comparison*/) {
    auto range = by_lemma.equal_range(m_lemma.str());
    for (auto it = range.first; it != range.second; ++it) {
        auto* x = dynamic_cast<OriginatingLexicalEntryRepresentation*>(it->second);
        // Entries of another class under the same lemma cannot take the sets and are passed over.
        // Skipping this entry itself keeps it from being united with its own sets.
        if (x == nullptr || x == this)
            continue;
        // The map key is a copy of the lemma made when x was filed, so the lemma is compared again
        // along with the word form and pos.
        if (x->m_lemma == m_lemma && x->same_stored_word_form(*this) && x->m_pos == m_pos) {
            x->unite_originating_sets(*this);
            return false;
        }
    }
    entries.push_back(this);
    // Must go together with the push_back: later calls search only by_lemma, so an entry missing
    // there would never be found as a duplicate.
    by_lemma.emplace(m_lemma.str(), this);
    return true;
}

// The set accessors: an entry without provenance reads as six empty sets.
#define QUILLAN_PROVENANCE_SET(begin_name, end_name, insert_name, size_name, field, ref_name) \
    OriginatingLexicalEntryRepresentation::const_iterator                                    \
    OriginatingLexicalEntryRepresentation::begin_name() const {                              \
        return ref_name().begin();                                                           \
    }                                                                                        \
    OriginatingLexicalEntryRepresentation::const_iterator                                    \
    OriginatingLexicalEntryRepresentation::end_name() const {                                \
        return ref_name().end();                                                             \
    }                                                                                        \
    void OriginatingLexicalEntryRepresentation::insert_name(const std::string& value) {      \
        provenance().field.insert(value);                                                    \
    }                                                                                        \
    std::size_t OriginatingLexicalEntryRepresentation::size_name() const {                   \
        return ref_name().size();                                                            \
    }                                                                                        \
    const std::set<std::string>& OriginatingLexicalEntryRepresentation::ref_name() const {   \
        return m_provenance ? m_provenance->field : empty_set();                             \
    }

// Each use defines five functions for one set. Only the insert function may create the block.
// Before that, begin and end point into the shared empty set, so iterators taken before a first
// insert must not be paired with ones taken after it.
QUILLAN_PROVENANCE_SET(originating_lemmas_begin, originating_lemmas_end, insert_originating_lemmas,
                       size_originating_lemmas, m_originating_lemmas, originating_lemmas)
QUILLAN_PROVENANCE_SET(originating_word_forms_begin, originating_word_forms_end, insert_originating_wordforms,
                       size_originating_word_forms, m_originating_word_forms, originating_word_forms)
QUILLAN_PROVENANCE_SET(originating_pos_begin, originating_pos_end, insert_originating_pos, size_originating_pos,
                       m_originating_pos, originating_pos)
QUILLAN_PROVENANCE_SET(originating_lemmas_source_begin, originating_lemmas_source_end,
                       insert_originating_source_lemmas, size_originating_source_lemmas,
                       m_originating_source_lemmas, originating_source_lemmas)
QUILLAN_PROVENANCE_SET(originating_word_forms_source_begin, originating_word_forms_source_end,
                       insert_originating_source_wordforms, size_originating_source_word_forms,
                       m_originating_source_word_forms, originating_source_word_forms)
QUILLAN_PROVENANCE_SET(originating_pos_source_begin, originating_pos_source_end, insert_originating_source_pos,
                       size_originating_source_pos, m_originating_source_pos, originating_source_pos)

#undef QUILLAN_PROVENANCE_SET

bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_lemmas(const StringSet* other) const {
    // The own set is never null, thanks to the empty fallback. `other` is handed on unchecked here
    // and in the five functions below, so intersection_empty decides what a null means.
    return intersection_empty(&originating_lemmas(), other);
}
bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_word_forms(
    const StringSet* other) const {
    return intersection_empty(&originating_word_forms(), other);
}
bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_pos(const StringSet* other) const {
    return intersection_empty(&originating_pos(), other);
}
bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_source_lemmas(
    const StringSet* other) const {
    return intersection_empty(&originating_source_lemmas(), other);
}
bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_source_word_forms(
    const StringSet* other) const {
    return intersection_empty(&originating_source_word_forms(), other);
}
bool OriginatingLexicalEntryRepresentation::intersection_empty_originating_source_pos(
    const StringSet* other) const {
    return intersection_empty(&originating_source_pos(), other);
}

// Here and in the three lookups below, the whole string must match, and an entry without a block
// gives false without allocating one.
bool OriginatingLexicalEntryRepresentation::contains_originating_lemmas(const std::string& value) const {
    return originating_lemmas().count(value) > 0;
}
bool OriginatingLexicalEntryRepresentation::contains_originating_source_lemmas(const std::string& value) const {
    return originating_source_lemmas().count(value) > 0;
}
bool OriginatingLexicalEntryRepresentation::contains_originating_source_word_forms(
    const std::string& value) const {
    return originating_source_word_forms().count(value) > 0;
}
bool OriginatingLexicalEntryRepresentation::contains_originating_source_pos(const std::string& value) const {
    return originating_source_pos().count(value) > 0;
}

namespace {
void write_provenance_set(std::ostream& os, const std::set<std::string>& set) {
    unsigned int n = OriginatingLexicalEntryRepresentation::num_sources;
    // With num_sources at 3, a set of three or more values prints as "all" and a set of two is
    // listed. Only the size is compared, not the values. Without the test for 0, even an empty set
    // would print as "all".
    if (n != 0 && set.size() >= n)
        os << "all";
    else
        write_set(set, os);
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const OriginatingLexicalEntryRepresentation& entry) {
    // The cast picks the base class's operator; without it this function would call itself without
    // end. No tab is written between the base part and the first set, so a separator there has to
    // come from the base operator.
    os << static_cast<const BaseLexicalEntry&>(entry);
    write_provenance_set(os, entry.originating_lemmas());
    os << '\t';
    write_provenance_set(os, entry.originating_word_forms());
    os << '\t';
    // The source sets are not written, and no line end follows, so the caller adds it.
    write_provenance_set(os, entry.originating_pos());
    return os;
}

}  // namespace quillan
