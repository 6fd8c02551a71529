/*
 * Reads a tab- or "#"-separated lexicon line into an entry with morphological features, writes it
 * back as fifteen columns, and folds duplicate entries into one. A line is split by the generic
 * parser and reaches parse_tokens, which lets the base class take the first seven columns and
 * fills the features from the rest. A feature may hold several values as a ","-separated list:
 * merge builds such lists through combine, and export_entry spreads the mood list over separate
 * lines. Suffixes are kept outside the feature fields, in state that the base classes provide.
 */
#include "lexicon/EnglishLexicalEntry.h"

#include <ostream>
#include <sstream>

#include "lexicon/lexicon_utils.h"
#include "lexicon/line_fields.h"
#include "util/common_utils.h"

namespace quillan {


// An empty value matches everything, so the relation is not transitive: "a" matches "" and ""
// matches "b", yet "a" does not match "b". In merge the absorbing entry can therefore depend on
// the order of filing.
bool null_equals(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || a == b;
}

EnglishLexicalEntry::EnglishLexicalEntry() = default;

EnglishLexicalEntry::EnglishLexicalEntry(const std::string& lemma, const std::string& word_form,
                                         const std::string& pos)
    : OriginatingLexicalEntryRepresentation(lemma, word_form, pos) {}

// The features are listed by hand here and in operator=, so a new field has to be added to both or
// copies lose it.
EnglishLexicalEntry::EnglishLexicalEntry(const EnglishLexicalEntry& other)
    : OriginatingLexicalEntryRepresentation(other),
      m_case(other.m_case),
      m_comparison_degree(other.m_comparison_degree),
      m_mood(other.m_mood),
      m_number(other.m_number),
      m_tense(other.m_tense),
      m_person(other.m_person),
      m_gender(other.m_gender),
      m_semtype(other.m_semtype),
      m_num_tokens(other.m_num_tokens) {}

EnglishLexicalEntry& EnglishLexicalEntry::operator=(const EnglishLexicalEntry& other) {
    if (this != &other) {
        OriginatingLexicalEntryRepresentation::operator=(other);
        m_case = other.m_case;
        m_comparison_degree = other.m_comparison_degree;
        m_mood = other.m_mood;
        m_number = other.m_number;
        m_tense = other.m_tense;
        m_person = other.m_person;
        m_gender = other.m_gender;
        m_semtype = other.m_semtype;
        m_num_tokens = other.m_num_tokens;
    }
    return *this;
}

EnglishLexicalEntry::~EnglishLexicalEntry() = default;

// parse_tokens is virtual, so the base splitter still delivers the fields to this class. It keeps
// empty fields, without which later columns would shift to the left.
void EnglishLexicalEntry::parse(const std::string& line) {
    // The English line is the generic line grown by columns, not the six-column
    // dictionary line of the source-tracking entry.
    BaseLexicalEntry::parse(line);
}

void EnglishLexicalEntry::clear_features() {
    m_case = m_comparison_degree = m_mood = m_number = InternedString();
    m_tense = m_person = m_gender = m_semtype = InternedString();
}

void EnglishLexicalEntry::parse_tokens(const std::vector<std::string>& tokens) {
    m_num_tokens = static_cast<int>(tokens.size());
    // A reused entry would otherwise keep features from an earlier, longer line.
    clear_features();
    OriginatingLexicalEntryRepresentation::parse_tokens(tokens);
    // The order is that of the columns in the line, not of the member declarations; swapping two
    // pointers would silently exchange two features.
    InternedString* columns[] = {&m_case,   &m_comparison_degree, &m_gender, &m_mood,
                                 &m_number, &m_person,            &m_tense,  &m_semtype};
    // Short lines are accepted: with 10 tokens only i = 0 to 2 run, filling case, degree and
    // gender, and the other five stay empty. Tokens after the fifteenth are ignored, though
    // m_num_tokens counts them.
    for (std::size_t i = 0; i < 8 && 7 + i < tokens.size(); ++i)
        *columns[i] = InternedString(tokens[7 + i]);
}

#define QUILLAN_FEATURE_ACCESSORS(getter, setter, field)         \
    std::string EnglishLexicalEntry::getter() const {            \
        return field.str();                                      \
    }                                                            \
    void EnglishLexicalEntry::setter(const std::string& value) { \
        field = InternedString(value);                           \
    }

QUILLAN_FEATURE_ACCESSORS(get_case, set_case, m_case)
QUILLAN_FEATURE_ACCESSORS(get_comparison_degree, set_comparison_degree, m_comparison_degree)
QUILLAN_FEATURE_ACCESSORS(get_mood, set_mood, m_mood)
QUILLAN_FEATURE_ACCESSORS(get_number, set_number, m_number)
QUILLAN_FEATURE_ACCESSORS(get_tense, set_tense, m_tense)
QUILLAN_FEATURE_ACCESSORS(get_person, set_person, m_person)
QUILLAN_FEATURE_ACCESSORS(get_gender, set_gender, m_gender)
QUILLAN_FEATURE_ACCESSORS(get_semtype, set_semtype, m_semtype)

#undef QUILLAN_FEATURE_ACCESSORS

const std::string& EnglishLexicalEntry::suffix(std::size_t index) const {
    // Returned by reference when the entry has no suffix state, so it must outlive the call.
    static const std::string empty;
    const std::array<std::string, 3>* suffixes = token_suffixes_or_null();
    return suffixes ? (*suffixes)[index] : empty;
}

std::string EnglishLexicalEntry::get_suffix1() const {
    return suffix(0);
}
void EnglishLexicalEntry::set_suffix1(const std::string& value) {
    token_suffixes()[0] = value;
}
std::string EnglishLexicalEntry::get_suffix2() const {
    return suffix(1);
}
void EnglishLexicalEntry::set_suffix2(const std::string& value) {
    token_suffixes()[1] = value;
}
std::string EnglishLexicalEntry::get_suffix3() const {
    return suffix(2);
}
void EnglishLexicalEntry::set_suffix3(const std::string& value) {
    token_suffixes()[2] = value;
}

int EnglishLexicalEntry::get_num_tokens() const {
    return m_num_tokens;
}

// The choice goes by position alone; lengths are not compared, so the setters must be given
// suffixes in growing length.
std::string EnglishLexicalEntry::get_longest_suffix() const {
    if (!suffix(2).empty())
        return suffix(2);
    if (!suffix(1).empty())
        return suffix(1);
    return suffix(0);
}

void EnglishLexicalEntry::reset() {
    m_case = m_comparison_degree = m_number = m_person = m_mood = m_tense = InternedString();
    // Emptying only the lemma would not be enough: a stored "-s" would then read as "s".
    set_word_form("");
    set_lemma("");
}

void EnglishLexicalEntry::export_entry(std::ostream* os) const {
    if (os == nullptr)
        return;
    std::vector<std::string> moods;
    tokenize_arg(m_mood.str(), ",", moods);
    // An entry without a mood still needs one pass of the loop below to get its line.
    if (moods.empty())
        moods.emplace_back();
    if (!m_lemma.empty() && !m_word_form.empty() && !m_pos.empty()) {
        // The part of speech of the lemma, not of the word form, decides whether case, degree and
        // mood are written. A withheld value leaves its column empty, so the later columns keep
        // their places.
        const std::string& lemma_pos = m_lemma_pos.str();
        const bool noun = is_noun(lemma_pos);
        const bool adjective = is_adjective(lemma_pos);
        const bool verb = is_verb(lemma_pos);
        // Everything but the mood column is the same on every line.
        std::string head = get_word_form();
        head.append(1, '\t').append(m_lemma).append(1, '\t').append(lemma_pos);
        head.append(1, '\t').append(m_pos.str());
        head.append(1, '\t').append(lexicon_detail::join_set(originating_source_word_forms()));
        head.append(1, '\t').append(lexicon_detail::join_set(originating_source_lemmas()));
        head.append(1, '\t').append(lexicon_detail::join_set(originating_source_pos()));
        head.append(1, '\t').append(noun ? m_case.str() : std::string());
        head.append(1, '\t').append(adjective ? m_comparison_degree.str() : std::string());
        // The final tab opens column 11, the mood; the tail begins with the tab that closes it.
        head.append(1, '\t').append(m_gender.str()).append(1, '\t');
        std::string tail = "\t" + m_number.str() + "\t" + m_person.str() + "\t" + m_tense.str() + "\t" +
                           m_semtype.str() + "\n";
        for (const std::string& mood : moods)
            *os << head << (verb ? mood : std::string()) << tail;
    }
    // Reached even when no line was written.
    os->flush();
}

std::string EnglishLexicalEntry::to_string() const {
    std::ostringstream os;
    export_entry(&os);
    return os.str();
}

// The result is sorted only when two different lists are joined: "sg" and "pl" give "pl,sg", while
// "sg,pl" combined with itself or with an empty value comes back as it is.
std::string EnglishLexicalEntry::combine(const std::string& l1, const std::string& l2) const {
    if (l1 == l2)
        return l2;
    if (l1.empty())
        return l2;
    if (l2.empty())
        return l1;
    std::set<std::string> values;
    tokenize_arg_set(l1, ",", values);
    tokenize_arg_set(l2, ",", values);
    return lexicon_detail::join_set(values);
}

// On true both containers hold this very pointer, so the entry must outlive their use of it. On
// false neither has gained a pointer to it, and its data has gone into the earlier entry.
bool EnglishLexicalEntry::merge(std::vector<BaseLexicalEntry*>& entries,
                                std::multimap<std::string, BaseLexicalEntry*>& by_lemma, bool extended_comparison) {
    const std::string word_form = get_word_form();
    auto range = by_lemma.equal_range(m_lemma.str());
    for (auto it = range.first; it != range.second; ++it) {
        auto* x = dynamic_cast<EnglishLexicalEntry*>(it->second);
        if (x == nullptr || x == this)
            continue;
        // The lemma is checked again because the map key is a copy made at filing and does not
        // follow a later set_lemma.
        if (x->m_lemma != m_lemma || x->m_pos != m_pos || x->get_word_form() != word_form)
            continue;
        // Without this test "sg" and "pl" entries merge into number "pl,sg"; with it they stay
        // apart, and among the features combined below only degree and semantic type can still
        // change.
        if (extended_comparison &&
            (x->m_tense != m_tense || x->m_number != m_number || x->m_mood != m_mood || x->m_case != m_case ||
             x->m_person != m_person || x->m_lemma_pos != m_lemma_pos ||
             !null_equals(x->m_semtype.str(), m_semtype.str())))
            continue;
        x->unite_originating_sets(*this);
        x->unite_source_sets(*this);
        x->m_case = InternedString(combine(x->m_case.str(), m_case.str()));
        x->m_comparison_degree = InternedString(combine(x->m_comparison_degree.str(), m_comparison_degree.str()));
        x->m_number = InternedString(combine(x->m_number.str(), m_number.str()));
        // The lemmas are equal at this point, so the text stays the same and the key in by_lemma
        // remains valid.
        x->set_lemma(combine(x->m_lemma.str(), m_lemma.str()));
        x->m_mood = InternedString(combine(x->m_mood.str(), m_mood.str()));
        x->m_lemma_pos = InternedString(combine(x->m_lemma_pos.str(), m_lemma_pos.str()));
        x->m_semtype = InternedString(combine(x->m_semtype.str(), m_semtype.str()));
        return false;
    }
    entries.push_back(this);
    by_lemma.emplace(m_lemma.str(), this);
    return true;
}

}  // namespace quillan
