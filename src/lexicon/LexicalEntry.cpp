/*
 * Reads a Latin lexicon line, cut at '#', into an entry, writes an entry back in the same field
 * order, and merges entries that describe the same word form. The three parse functions differ in
 * how much of the line they take; they share try_parse_latin, which reports a short line as false,
 * and turn that into an exception. An entry's values lie in three places: interned strings in the
 * entry itself, the open-vocabulary texts kept together in m_open_fields, and seldom used values
 * in m_rare. An empty value means "not known", and merge relies on this both when comparing
 * entries and when filling gaps. Entries and blocks of rare values take their memory from two
 * separate pools.
 */
#include "lexicon/LexicalEntry.h"

#include <ostream>
#include <stdexcept>

#include "lexicon/line_fields.h"
#include "util/fixed_size_pool.h"
#include "util/string_utils.h"

namespace quillan {

using lexicon_detail::trim_field;

namespace {

// Latin lines have 31 fields; a longer line keeps its surplus unread.
constexpr std::size_t kLatinFields = 31;

// Maps the three spelled-out persons to the PERSON_n form, so "THIRD_PERSON" becomes "PERSON_3";
// any other text, the empty one included, comes back unchanged. An unchanged result is still a
// view of the caller's text, so it has to be interned or copied while that text exists.
std::string_view normalise_person(std::string_view person) {
    if (person == "FIRST_PERSON")
        return "PERSON_1";
    if (person == "SECOND_PERSON")
        return "PERSON_2";
    if (person == "THIRD_PERSON")
        return "PERSON_3";
    return person;
}

// Adds the non-empty ","-separated pieces of `list` (not trimmed one by one).
void add_pieces(std::string_view list, std::set<std::string>& target) {
    // For "a,,b" the pieces start at 0, 2 and 3: "a" is added, the empty piece at 2 is skipped,
    // and "b" ends at the list's size, 4. Then start becomes 5, which is past the size and ends
    // the loop.
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        if (comma > start)
            target.emplace(list.substr(start, comma - start));
        start = comma + 1;
    }
}

// True if add_pieces would add something: an empty list and one of commas alone, such as ",,",
// both give false.
bool has_pieces(std::string_view list) {
    return list.find_first_not_of(',') != std::string_view::npos;
}

// Interned once, on the first call, so that the mood test in try_parse_latin does not intern the
// same text again for each line.
const InternedString& gerund() {
    static const InternedString value("GERUND");
    return value;
}
const InternedString& gerundive() {
    static const InternedString value("GERUNDIVE");
    return value;
}

// Never destroyed: entries held by static objects may be deleted after it.
FixedSizePool& entry_pool() {
    static FixedSizePool* pool = new FixedSizePool(sizeof(LexicalEntry));
    return *pool;
}

}  // namespace

// A class derived from LexicalEntry inherits this operator and may ask for more than
// sizeof(LexicalEntry). Both sizes are therefore handed on: the pool's block size and the one
// really requested.
void* LexicalEntry::operator new(std::size_t size) {
    return pooled_new(entry_pool(), sizeof(LexicalEntry), size);
}

// Has to name the same pool and block size as operator new, and the size has to be the one
// requested there, or the memory would go back to the wrong place.
void LexicalEntry::operator delete(void* entry, std::size_t size) noexcept {
    pooled_delete(entry_pool(), sizeof(LexicalEntry), entry, size);
}

// Never destroyed, for the same reason as the entries' pool.
FixedSizePool& LexicalEntry::RareValues::Values::pool() {
    static FixedSizePool* values_pool = new FixedSizePool(sizeof(Values));
    return *values_pool;
}

// Blocks of rare values differ in size from entries, hence a pool of their own; the pairing of new
// and delete follows the same rule as for entries.
void* LexicalEntry::RareValues::Values::operator new(std::size_t size) {
    return pooled_new(pool(), sizeof(Values), size);
}

void LexicalEntry::RareValues::Values::operator delete(void* block, std::size_t size) noexcept {
    pooled_delete(pool(), sizeof(Values), block, size);
}

// Some enumerators and texts differ: plusquam gives "PLUPERFECT" and future2 gives
// "FUTURE_PERFECT". A value that is no enumerator matches no case and ends at the empty string
// below the switch.
std::string to_string(Time_val value) {
    switch (value) {
        case Time_val::present:
            return "PRESENT";
        case Time_val::perfect:
            return "PERFECT";
        case Time_val::plusquam:
            return "PLUPERFECT";
        case Time_val::imperfect:
            return "IMPERFECT";
        case Time_val::future:
            return "FUTURE";
        case Time_val::future2:
            return "FUTURE_PERFECT";
    }
    return std::string();
}

// The texts for gerund and gerundive are spelled as in gerund() and gerundive() above, which are
// compared with the mood field of a line; the spellings have to stay equal.
std::string to_string(Mood value) {
    switch (value) {
        case Mood::indicative:
            return "INDICATIVE";
        case Mood::subjunctive:
            return "SUBJUNCTIVE";
        case Mood::infinitive:
            return "INFINITIVE";
        case Mood::imperative:
            return "IMPERATIVE";
        case Mood::gerund:
            return "GERUND";
        case Mood::gerundive:
            return "GERUNDIVE";
        case Mood::participle:
            return "PARTICIPLE";
        case Mood::supina:
            return "SUPINE";
    }
    return std::string();
}

// gnone gives the empty string, which unifiable and merge take as "not known" and so as compatible
// with any gender.
std::string to_string(Gender value) {
    switch (value) {
        case Gender::masculine:
            return "MASCULINE";
        case Gender::feminine:
            return "FEMININE";
        case Gender::neuter:
            return "NEUTER";
        case Gender::gnone:
            return std::string();
    }
    return std::string();
}

// As with the gender, none gives the empty string and not a text of its own.
std::string to_string(Case value) {
    switch (value) {
        case Case::vocative:
            return "VOCATIVE";
        case Case::nominative:
            return "NOMINATIVE";
        case Case::genitive:
            return "GENITIVE";
        case Case::ablative:
            return "ABLATIVE";
        case Case::dative:
            return "DATIVE";
        case Case::accusative:
            return "ACCUSATIVE";
        case Case::locative:
            return "LOCATIVE";
        case Case::none:
            return std::string();
    }
    return std::string();
}

// An empty value fits everything. The relation is not transitive: "" fits both "N" and "V", but
// "N" does not fit "V", so the outcome of a series of merges can depend on their order.
bool unifiable(const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || a == b;
}

LexicalEntry::LexicalEntry() = default;

LexicalEntry::LexicalEntry(const std::string& lemma, const std::string& word_form, const std::string& pos)
    : EnglishLexicalEntry(lemma, word_form, pos) {}

LexicalEntry::LexicalEntry(const LexicalEntry& other) = default;
LexicalEntry& LexicalEntry::operator=(const LexicalEntry& other) = default;
LexicalEntry::~LexicalEntry() = default;

// ---------------------------------------------------------------------------
// Latin lexicon line
// ---------------------------------------------------------------------------

void LexicalEntry::parse_latin(const std::string& line) {
    // The exception comes after the fields that were present have been stored. A line of 10 fields
    // leaves its lemma, word form and case in the entry and an empty m_pos, while the gender and
    // other later attributes keep their former values.
    if (!try_parse_latin(line, LatinLineReader::full))
        throw std::out_of_range("Latin lexicon line has fewer than 22 fields");
}

// Needs the same 22 fields as parse_latin, but leaves out those the tagger does not use and sets
// the part of speech of gerunds and gerundives to "V".
void LexicalEntry::parse_latin_tagger(const std::string& line) {
    if (!try_parse_latin(line, LatinLineReader::tagger))
        throw std::out_of_range("Latin lexicon line has fewer than 22 fields");
}

// Is content with 18 fields, as the part of speech in field 18 is the last one it reads.
void LexicalEntry::parse_latin_tagger_reduced(const std::string& line) {
    if (!try_parse_latin(line, LatinLineReader::tagger_reduced))
        throw std::out_of_range("Latin lexicon line has fewer than 18 fields");
}

// Takes the fields in the order of the line and stops at the first missing one. The result tells
// whether the required fields (22, or 18 for the reduced reader) were all there; false does not
// mean that the entry is unchanged.
bool LexicalEntry::try_parse_latin(std::string_view line, LatinLineReader reader) {
    const bool full = reader == LatinLineReader::full;
    const bool reduced = reader == LatinLineReader::tagger_reduced;
    // The tagger's readers take nothing after field 26, the corpus frequency
    // (18 for the reduced one): the rest of the line is not even cut.
    std::string_view fields[kLatinFields];
    // The fields are views into `line`, not copies, so the line's text has to stay in place until
    // the values have been interned or stored.
    const std::size_t count = full ? lexicon_detail::split_fields(line, '#', fields, kLatinFields)
                                   : lexicon_detail::split_first_fields(line, '#', fields, reduced ? 18 : 26);

    // The open-vocabulary fields are gathered here and stored in one block at
    // the end, also when the line turns out short.
    std::array<std::string_view, num_open_fields> open;
    // Starting from the stored values preserves what is not read: the tagger's readers, for
    // example, leave superlemma_id and lemma_id as they were.
    for (std::size_t i = 0; i < num_open_fields; ++i)
        open[i] = m_open_fields.get(i);
    // These are emptied before anything is read, so that a short line cannot leave the superlemma,
    // lemma, word form or part of speech of an earlier line in a reused entry.
    open[superlemma] = std::string_view();
    m_lemma.clear();
    m_word_form.clear();
    m_word_form_literal = false;
    m_pos = InternedString();

    // Fields are numbered from 1, as in the error messages: field(18) reads fields[17]. The steps
    // below compare `count` with a number before asking for that field.
    auto field = [&fields](std::size_t number) { return trim_field(fields[number - 1]); };
    auto interned = [&field](std::size_t number) { return InternedString(field(number)); };

    bool complete = false;
    // Runs once; the loop exists so that `break` can leave from any step and still reach the code
    // behind it. A `return` in its place would lose the open fields gathered so far.
    do {
        if (count < 1)
            break;
        if (full)
            open[superlemma_id] = field(1);
        if (count < 2)
            break;
        open[superlemma] = field(2);
        if (count < 3)
            break;
        m_superlemma_pos = interned(3);
        if (count < 4)
            break;
        if (full)
            open[lemma_id] = field(4);
        if (count < 5)
            break;
        {
            std::string_view lemma = field(5);
            m_lemma.assign(lemma.data(), lemma.size());
        }
        if (count < 6)
            break;
        if (full)
            m_rare.set(rare_source, interned(6));
        if (count < 7)
            break;
        m_lemma_pos = interned(7);
        if (count < 8)
            break;
        open[word_form_id] = field(8);
        if (count < 9)
            break;
        store_word_form_as_read(field(9));
        if (count < 10)
            break;
        m_case = interned(10);
        // The reduced reader does not read the comparison degree but empties it, so that no value
        // of an earlier line survives in a reused entry. Gender, mood, number, person, tense and
        // voice are treated alike further down.
        if (reduced)
            m_comparison_degree = InternedString();
        if (count < 11)
            break;
        if (!reduced)
            m_comparison_degree = interned(11);
        if (count < 12)
            break;
        if (full)
            m_rare.set(rare_conjugation_type, interned(12));
        if (count < 13)
            break;
        if (full)
            m_rare.set(rare_declension_type, interned(13));
        if (reduced)
            m_gender = m_mood = m_number = m_person = InternedString();
        if (count < 14)
            break;
        if (!reduced)
            m_gender = interned(14);
        if (count < 15)
            break;
        if (!reduced)
            m_mood = interned(15);
        if (count < 16)
            break;
        if (!reduced)
            m_number = interned(16);
        if (count < 17)
            break;
        if (!reduced)
            m_person = InternedString(normalise_person(field(17)));
        if (count < 18)
            break;
        m_pos = interned(18);
        // The reduced reader is done here: the two attributes that would come later are emptied,
        // and 18 fields count as a complete line.
        if (reduced) {
            m_tense = m_voice = InternedString();
            complete = true;
            break;
        }
        if (count < 19)
            break;
        if (full)
            m_rare.set(rare_pronoun, interned(19));
        if (count < 20)
            break;
        m_tense = interned(20);
        if (count < 21)
            break;
        if (full)
            m_rare.set(rare_verb_type, interned(21));
        if (count < 22)
            break;
        m_voice = interned(22);
        // Whatever follows field 22 is optional, so the line counts as complete before any of it
        // is looked at.
        complete = true;
        if (!full) {
            // The corpus frequency weighs a form's lemmas; a count of 0 (the
            // readings no corpus gives) costs no block of rare fields.
            if (count >= 26) {
                // Only the exact text "0" is left out. In a new entry the field then stays empty,
                // and corpus_count returns 0 for that as well.
                const std::string_view frequency = field(26);
                if (!frequency.empty() && frequency != "0")
                    m_rare.set(rare_corpus_frequency, InternedString(frequency));
            }
            break;
        }
        // Optional fields of the full reader: the source sets (added to, not
        // replaced) and the bookkeeping columns.
        OriginatingLexicalEntryRepresentation::StringSet Provenance::*source_sets[] = {
            &Provenance::m_originating_source_word_forms, &Provenance::m_originating_source_lemmas,
            &Provenance::m_originating_source_pos};
        // Fields 23 to 25 go to the three sets in turn. With a count of 24 the condition holds for
        // i = 0 and 1, so only the word forms and lemmas are read.
        for (std::size_t i = 0; i < 3 && 23 + i <= count; ++i) {
            std::string_view list = field(23 + i);
            // The test comes first so that provenance() is not called for a list that would add
            // nothing.
            if (has_pieces(list))
                add_pieces(list, provenance().*source_sets[i]);
        }
        constexpr RareField bookkeeping[] = {rare_corpus_frequency, rare_text_frequency, rare_created_by,
                                             rare_last_change_by,   rare_error_reported, rare_lemma_source};
        // Fields 26 to 31, in the order in which export_latin writes them; the last index, 5,
        // gives 31, which is kLatinFields. Unlike the tagger's branch, this one stores a frequency
        // of "0" as it stands.
        for (std::size_t i = 0; i < 6 && 26 + i <= count; ++i)
            m_rare.set(bookkeeping[i], interned(26 + i));
    } while (false);

    // Some views in `open` may still come from m_open_fields itself, so assign has to take over
    // their text before it gives up the old one.
    m_open_fields.assign(open);
    // Asking for `complete` first makes sure that the mood and the part of speech both come from
    // this line. With mood "GERUND" and "N" in field 18, the tagger's reader ends with "V".
    if (complete && reader == LatinLineReader::tagger && (m_mood == gerund() || m_mood == gerundive()))
        m_pos = InternedString("V");
    return complete;
}

// Writes 31 fields in the order parse_latin reads them: 30 that end in a tab and '#', and the
// last, which ends the line. An empty value still writes its separator, since fields are
// recognised by position alone. A new field has to be added at the same place in both functions.
void LexicalEntry::export_latin(std::ostream& os) const {
    std::string line;
    line.reserve(256);
    auto add = [&line](std::string_view value) { line.append(value.data(), value.size()).append("\t#"); };
    add(m_open_fields.get(superlemma_id));
    add(m_open_fields.get(superlemma));
    add(m_superlemma_pos.str());
    add(m_open_fields.get(lemma_id));
    add(m_lemma);
    add(m_rare.get(rare_source).str());
    add(m_lemma_pos.str());
    add(m_open_fields.get(word_form_id));
    add(get_word_form());
    add(m_case.str());
    add(m_comparison_degree.str());
    add(m_rare.get(rare_conjugation_type).str());
    add(m_rare.get(rare_declension_type).str());
    add(m_gender.str());
    add(m_mood.str());
    add(m_number.str());
    add(m_person.str());
    add(m_pos.str());
    add(m_rare.get(rare_pronoun).str());
    add(m_tense.str());
    add(m_rare.get(rare_verb_type).str());
    add(m_voice.str());
    add(lexicon_detail::join_set(originating_source_word_forms()));
    add(lexicon_detail::join_set(originating_source_lemmas()));
    add(lexicon_detail::join_set(originating_source_pos()));
    add(m_rare.get(rare_corpus_frequency).str());
    add(m_rare.get(rare_text_frequency).str());
    add(m_rare.get(rare_created_by).str());
    add(m_rare.get(rare_last_change_by).str());
    add(m_rare.get(rare_error_reported).str());
    line.append(m_rare.get(rare_lemma_source).str()).append(1, '\n');
    // The line is put together first and written in one unformatted call, so a width or fill
    // character set on the stream has no effect on it.
    os.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// ---------------------------------------------------------------------------
// Merging and copying
// ---------------------------------------------------------------------------

bool LexicalEntry::merge(std::vector<BaseLexicalEntry*>& entries,
                         std::multimap<std::string, BaseLexicalEntry*>& by_lemma, bool extended_comparison) {
    // A result of false means that this entry was folded into one already listed and is in neither
    // container, so the caller still has to deal with it. True means that both containers now hold
    // a plain pointer to it, and it has to live as long as they are used.
    auto range = by_lemma.equal_range(m_lemma.str());
    for (auto it = range.first; it != range.second; ++it) {
        // The map may hold other kinds of entries, which cannot be merged here, and it may already
        // hold this one, which must not be merged with itself.
        auto* x = dynamic_cast<LexicalEntry*>(it->second);
        if (x == nullptr || x == this)
            continue;
        // The map's key is the lemma at the time of insertion; comparing the lemmas again passes
        // over an entry whose lemma was changed since. Lemma and word form have to be equal,
        // whereas an empty part of speech on either side is enough.
        if (x->m_lemma != m_lemma || !x->same_stored_word_form(*this) || !unifiable(x->get_pos(), get_pos()))
            continue;
        // Without this comparison a nominative and an accusative with the same lemma, word form
        // and part of speech become one entry, which keeps the case it had first. With it the two
        // differing cases keep them apart, while an entry without a case would still fit either.
        if (extended_comparison) {
            const std::pair<InternedString, InternedString> pairs[] = {
                {x->m_tense, m_tense},
                {x->m_number, m_number},
                {x->m_mood, m_mood},
                {x->m_voice, m_voice},
                {x->m_case, m_case},
                {x->m_person, m_person},
                {x->m_gender, m_gender},
                {x->m_rare.get(rare_declension_type), m_rare.get(rare_declension_type)},
                {x->m_rare.get(rare_conjugation_type), m_rare.get(rare_conjugation_type)},
                {x->m_superlemma_pos, m_superlemma_pos},
                {x->m_lemma_pos, m_lemma_pos},
                {x->m_rare.get(rare_verb_type), m_rare.get(rare_verb_type)},
                {x->m_rare.get(rare_pronoun), m_rare.get(rare_pronoun)},
                {x->m_comparison_degree, m_comparison_degree},
            };
            bool all = unifiable(x->get_superlemma(), get_superlemma());
            // The rule of unifiable, applied to interned strings directly so that no std::string
            // has to be made for each pair.
            for (const auto& p : pairs)
                all = all && (p.first.empty() || p.second.empty() || p.first == p.second);
            if (!all)
                continue;
        }
        x->unite_source_sets(*this);
        // Only gaps are filled: where both entries have a value, the one already listed keeps its
        // own. If x has no number and this entry has "PLURAL", x becomes "PLURAL".
        auto fill = [](InternedString& target, const InternedString& value) {
            if (target.empty())
                target = value;
        };
        auto fill_rare = [x, this](RareField field) {
            if (x->m_rare.get(field).empty())
                x->m_rare.set(field, m_rare.get(field));
        };
        fill(x->m_pos, m_pos);
        fill(x->m_superlemma_pos, m_superlemma_pos);
        fill(x->m_lemma_pos, m_lemma_pos);
        fill_rare(rare_source);
        for (OpenField f : {superlemma, superlemma_id, lemma_id, word_form_id})
            if (x->m_open_fields.get(f).empty() && !m_open_fields.get(f).empty())
                x->m_open_fields.set(f, m_open_fields.get(f));
        fill(x->m_case, m_case);
        fill(x->m_number, m_number);
        fill(x->m_person, m_person);
        fill(x->m_gender, m_gender);
        fill_rare(rare_declension_type);
        fill_rare(rare_conjugation_type);
        fill_rare(rare_verb_type);
        fill_rare(rare_pronoun);
        fill(x->m_comparison_degree, m_comparison_degree);
        fill_rare(rare_corpus_frequency);
        fill_rare(rare_text_frequency);
        fill_rare(rare_created_by);
        fill_rare(rare_last_change_by);
        fill_rare(rare_error_reported);
        fill_rare(rare_lemma_source);
        // The first fitting entry takes everything and ends the search. Entries with the same
        // lemma stand in the map in the order of their insertion, so the earliest one wins.
        return false;
    }
    // Nothing fitted, so later calls have to be able to find this entry; the key is a copy of the
    // lemma and does not follow later changes to it.
    entries.push_back(this);
    by_lemma.emplace(m_lemma.str(), this);
    return true;
}

// Makes a partial copy, which the caller owns. What is not named here, such as the ids, the source
// sets and the frequencies, stays as the default constructor leaves it; the copy constructor is
// the one that takes over all members.
LexicalEntry* LexicalEntry::clone() const {
    auto* copy = new LexicalEntry();
    copy->m_pos = m_pos;
    copy->set_lemma(m_lemma.str());
    copy->set_word_form(get_word_form());
    copy->m_comparison_degree = m_comparison_degree;
    copy->m_rare.set(rare_declension_type, m_rare.get(rare_declension_type));
    copy->m_lemma_pos = m_lemma_pos;
    copy->m_rare.set(rare_verb_type, m_rare.get(rare_verb_type));
    copy->set_open_field(superlemma, m_open_fields.get(superlemma));
    copy->m_superlemma_pos = m_superlemma_pos;
    copy->m_person = m_person;
    copy->m_number = m_number;
    copy->m_tense = m_tense;
    copy->m_case = m_case;
    copy->m_rare.set(rare_conjugation_type, m_rare.get(rare_conjugation_type));
    copy->m_rare.set(rare_pronoun, m_rare.get(rare_pronoun));
    return copy;
}

void LexicalEntry::set_num_sources(int num_sources) {
    // A negative number becomes 0; converted directly, -1 would turn into the largest unsigned
    // value. The class name in front is needed because the parameter hides the member of the same
    // name.
    OriginatingLexicalEntryRepresentation::num_sources = num_sources < 0 ? 0u : static_cast<unsigned int>(num_sources);
}

bool LexicalEntry::contains_originating_lemmas(const std::string& value) const {
    return originating_lemmas().count(value) > 0;
}
bool LexicalEntry::contains_originating_word_forms(const std::string& value) const {
    return originating_word_forms().count(value) > 0;
}
bool LexicalEntry::contains_originating_pos(const std::string& value) const {
    return originating_pos().count(value) > 0;
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

void LexicalEntry::set_open_field(OpenField field, std::string_view value) {
    // The open fields are stored together, so setting one can touch the others' storage; an
    // unchanged value is therefore not written again.
    if (m_open_fields.get(field) != value)
        m_open_fields.set(field, value);
}

// Returns a copy, which stays valid when the open fields are changed later; the same holds for the
// three id getters below.
std::string LexicalEntry::get_superlemma() const {
    return std::string(m_open_fields.get(superlemma));
}
void LexicalEntry::set_superlemma(const std::string& value) {
    set_open_field(superlemma, value);
}
std::string LexicalEntry::get_superlemma_id() const {
    return std::string(m_open_fields.get(superlemma_id));
}
std::string LexicalEntry::get_lemma_id() const {
    return std::string(m_open_fields.get(lemma_id));
}
std::string LexicalEntry::get_word_form_id() const {
    return std::string(m_open_fields.get(word_form_id));
}

// `field` is a member of the entry in the LATIN macros, but a RareField value passed to m_rare in
// the RARE ones. The getters return copies and the setters intern the new value. The macros are
// undefined again after their last use.
#define QUILLAN_LATIN_GETTER(getter, field) \
    std::string LexicalEntry::getter() const { return field.str(); }
#define QUILLAN_LATIN_ACCESSORS(getter, setter, field) \
    QUILLAN_LATIN_GETTER(getter, field)                \
    void LexicalEntry::setter(const std::string& value) { field = InternedString(value); }
#define QUILLAN_RARE_GETTER(getter, field) \
    std::string LexicalEntry::getter() const { return m_rare.get(field).str(); }
#define QUILLAN_RARE_ACCESSORS(getter, setter, field) \
    QUILLAN_RARE_GETTER(getter, field)                \
    void LexicalEntry::setter(const std::string& value) { m_rare.set(field, InternedString(value)); }

// Each of these lines expands to complete function definitions, so no semicolon follows.
QUILLAN_LATIN_ACCESSORS(get_superlemma_pos, set_superlemma_pos, m_superlemma_pos)
QUILLAN_RARE_ACCESSORS(get_conjugation_type, set_conjugation_type, rare_conjugation_type)
QUILLAN_RARE_ACCESSORS(get_declension_type, set_declension_type, rare_declension_type)
QUILLAN_RARE_ACCESSORS(get_pronoun_type, set_pronoun_type, rare_pronoun)
QUILLAN_RARE_ACCESSORS(get_verb_type, set_verb_type, rare_verb_type)
QUILLAN_LATIN_ACCESSORS(get_voice, set_voice, m_voice)
QUILLAN_RARE_GETTER(get_function, rare_function)
QUILLAN_RARE_GETTER(get_source, rare_source)
QUILLAN_RARE_ACCESSORS(get_corpus_frequency, set_corpus_frequency, rare_corpus_frequency)

long long LexicalEntry::corpus_count() const {
    // A missing frequency counts as 0 and is answered here, without handing an empty text to the
    // parser.
    const InternedString frequency = m_rare.get(rare_corpus_frequency);
    return frequency.empty() ? 0 : parse_long_saturating(frequency.str());
}
QUILLAN_RARE_ACCESSORS(get_text_frequency, set_text_frequency, rare_text_frequency)
QUILLAN_RARE_ACCESSORS(get_created_by, set_created_by, rare_created_by)
QUILLAN_RARE_ACCESSORS(get_last_change_by, set_last_change_by, rare_last_change_by)
QUILLAN_RARE_ACCESSORS(get_error_reported, set_error_reported, rare_error_reported)
QUILLAN_RARE_ACCESSORS(get_lemma_source, set_lemma_source, rare_lemma_source)
QUILLAN_RARE_ACCESSORS(get_case_gender_number, set_case_gender_number, rare_case_gender_number)

#undef QUILLAN_RARE_ACCESSORS
#undef QUILLAN_RARE_GETTER
#undef QUILLAN_LATIN_ACCESSORS
#undef QUILLAN_LATIN_GETTER

}  // namespace quillan
