// The corpus word readers, the German-style line writer and the paradigm
// constructors of LexicalEntry.
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <iostream>
#include <stdexcept>
#include <utility>

#include "lexicon/LexicalEntry.h"
#include "lexicon/line_fields.h"
#include "util/common_utils.h"
#include "util/treebank_xml.h"

namespace quillan {

namespace {

// The static reference is bound on the first call, so later calls skip the lookup by name.
log4cpp::Category& corpus_log() {
    static log4cpp::Category& category = log4cpp::Category::getInstance("lexicon");
    return category;
}

// Part of speech of an LDT postag's first letter; null when the letter has none.
const char* ldt_pos(char letter) {
    // Several letters may share a value: 'i' and 'e' both give "ITJ". The caller keeps its
    // previous part of speech on null, so a new letter needs a case here to have any effect.
    switch (letter) {
        case 'n':
            return "NN";
        case 'v':
            return "V";
        case 't':
            return "VP";
        case 'a':
            return "ADJ";
        case 'd':
            return "ADV";
        case 'c':
            return "CON";
        case 'p':
            return "P";
        case 'm':
            return "NUM";
        case 'i':
        case 'e':
            return "ITJ";
        case 'r':
            return "APPR";
        case 'u':
            return "$,";
        default:
            return nullptr;
    }
}

// Any number outside 1 to 3, such as the cell default of 0, gives an empty text, which leaves the
// person field empty.
std::string person_text(int person) {
    switch (person) {
        case 1:
            return "FIRST_PERSON";
        case 2:
            return "SECOND_PERSON";
        case 3:
            return "THIRD_PERSON";
        default:
            return std::string();
    }
}

// Gerund, gerundive and the finite moods are not listed, so cells of those moods do take their
// number from sg.
bool has_no_number(Mood mood) {
    return mood == Mood::infinitive || mood == Mood::participle || mood == Mood::supina;
}

}  // namespace

// Takes form, lemma and part of speech from the element's attributes. A null element leaves the
// entry as it was.
void LexicalEntry::parse_ldt(xmlpp::Element* word, bool /*autocorrect*/) {
    if (word == nullptr)
        return;
    TreebankWordAttributes attributes = read_treebank_word(*word);
    store_word_form_as_read(attributes.form);
    // Treebank lemmas carry a sense number ("sum1", "que1"); a lemma without
    // one ("cum", "et", "-que") is taken whole.
    std::string& lemma = attributes.lemma;
    // Only one digit is cut: "sum1" becomes "sum", but "x12" would become "x1". The size test
    // keeps a lemma that is a lone digit from becoming empty.
    if (lemma.size() > 1 && lemma.back() >= '0' && lemma.back() <= '9')
        lemma.pop_back();
    m_lemma = std::move(lemma);
    std::string& postag = attributes.postag;
    // Only the first letter of the tag is used, so "v3spia---" is cut to "v", and the log line
    // below shows just that letter. An empty tag stays empty and is guarded again before postag[0]
    // is read.
    if (!postag.empty())
        postag.resize(1);
    // Asked once, so that the message strings are built only when debug output is on.
    const bool debug = corpus_log().isDebugEnabled();
    if (debug)
        corpus_log().debug("pos: " + postag);
    const char* pos = postag.empty() ? nullptr : ldt_pos(postag[0]);
    // An empty tag or an unknown letter leaves the earlier part of speech in place instead of
    // clearing it.
    if (pos != nullptr)
        m_pos = InternedString(pos);
    if (debug)
        corpus_log().debug("mpos: " + m_pos.str());
}

// Unlike parse_ldt, this overwrites the part of speech, lemma and function even when the attribute
// is missing, since libxml++ then returns an empty string.
void LexicalEntry::parse_tei(xmlpp::Element* word) {
    if (word == nullptr)
        return;
    m_pos = InternedString(word->get_attribute_value("type").raw());
    m_lemma = word->get_attribute_value("lemma").raw();
    m_rare.set(rare_function, InternedString(word->get_attribute_value("function").raw()));
    store_word_form_as_read(get_text_node_contents(word));
}

void LexicalEntry::parse_german(const std::string& /*line*/) {
    std::cerr << "not implemented yet" << std::endl;
}

void LexicalEntry::export_german(std::ostream& os) const {
    // The order of this array is the column order of the line. A rare field that was never set
    // reads as an empty value, so its column is still written and the later ones do not shift.
    const std::string values[] = {
        m_lemma.str(),
        m_lemma_pos.str(),
        get_word_form(),
        m_case.str(),
        m_comparison_degree.str(),
        m_gender.str(),
        m_mood.str(),
        m_number.str(),
        m_person.str(),
        m_pos.str(),
        m_rare.get(rare_pronoun).str(),
        m_tense.str(),
        m_rare.get(rare_verb_type).str(),
        m_voice.str(),
        lexicon_detail::join_set(originating_source_word_forms()),
        lexicon_detail::join_set(originating_source_lemmas()),
        lexicon_detail::join_set(originating_source_pos()),
        m_rare.get(rare_corpus_frequency).str(),
    };
    std::string line;
    // The last value gets the tab and "#" too, so a line ends in "\t#" before the line end, unlike
    // the Latin format.
    for (const std::string& value : values)
        line.append(value).append("\t#");
    line.append(1, '\n');
    os << line;
}

// ---------------------------------------------------------------------------
// Paradigm constructors
// ---------------------------------------------------------------------------

void LexicalEntry::set_person_number(const ConjugationEntry* cell) {
    // For infinitive, participle and supine the cell's sg is ignored and the number stays unset.
    if (!has_no_number(cell->mood))
        m_number = InternedString(cell->sg ? "SINGULAR" : "PLURAL");
    m_mood = InternedString(quillan::to_string(cell->mood));
    // The word form takes the cell's own part of speech while lemma and superlemma are fixed to
    // "V", so a participle cell tagged "VP" still belongs to a verb lemma.
    m_pos = InternedString(cell->pos);
    m_lemma_pos = InternedString("V");
    m_superlemma_pos = InternedString("V");
    m_voice = InternedString(cell->active ? "ACTIVE" : "PASSIVE");
}

// Builds an entry from the ending alone, without a stem. set_person_number has to run before the
// superlemma is composed, because that reads m_lemma_pos: "amo" gives "amo@V".
LexicalEntry::LexicalEntry(const ConjugationEntry* cell, const std::string& lemma) {
    set_person_number(cell);
    m_person = InternedString(person_text(cell->person));
    m_tense = InternedString(quillan::to_string(cell->tense_val));
    // The parameter is const, so this copies and leaves lemma intact for the superlemma below.
    m_lemma = std::move(lemma);
    // The cell's suffix is written in the abbreviated notation ("-" + ending).
    store_abbreviated_word_form(cell->suffix);
    m_gender = InternedString(quillan::to_string(cell->gender));
    m_case = InternedString(quillan::to_string(cell->cas));
    set_superlemma(lemma + "@" + m_lemma_pos.str());
}

LexicalEntry::LexicalEntry(const DeclensionEntry* cell, const std::string& lemma, const std::string& gender,
                           const std::string& pos) {
    abbreviate_word_form(cell->suffix, true);
    set_lemma(lemma);
    m_case = InternedString(quillan::to_string(cell->cas));
    // A gender passed by the caller wins over the cell's. With neither given, gnone yields an
    // empty text.
    m_gender = InternedString(gender.empty() ? quillan::to_string(cell->gender) : gender);
    m_number = InternedString(cell->sg ? "SINGULAR" : "PLURAL");
    m_pos = m_lemma_pos = m_superlemma_pos = InternedString(pos);
    set_superlemma(lemma + "@" + pos);
}

LexicalEntry::LexicalEntry(const ConjugationEntry* cell, const std::string& lemma,
                           const std::vector<std::string>& stems, const std::string& conjugation_type,
                           const std::string& separator) {
    m_lemma = std::move(lemma);
    set_word_form(cell->suffix);
    set_person_number(cell);
    // Stem 1 maps to index 0. A stem_index of 0 or less wraps to a huge unsigned value, which at()
    // below rejects with std::out_of_range.
    const std::size_t index = static_cast<std::size_t>(static_cast<long long>(cell->stem_index) - 1);
    // Stem "am", separator "-" and suffix "o" give "am-o".
    store_abbreviated_word_form(stems.at(index) + separator + cell->suffix);
    set_superlemma(lemma + "@V");
    m_rare.set(rare_conjugation_type, InternedString(conjugation_type));
    m_gender = InternedString(quillan::to_string(cell->gender));
    m_person = InternedString(person_text(cell->person));
    m_tense = InternedString(quillan::to_string(cell->tense_val));
    m_case = InternedString(quillan::to_string(cell->cas));
}

LexicalEntry::LexicalEntry(const DeclensionEntry* cell, const std::string& lemma,
                           const std::vector<std::string>& stems, const std::string& declension_type,
                           const std::string& gender, const std::string& pos, const std::string& separator) {
    m_case = InternedString(quillan::to_string(cell->cas));
    m_gender = InternedString(gender.empty() ? quillan::to_string(cell->gender) : gender);
    m_number = InternedString(cell->sg ? "SINGULAR" : "PLURAL");
    m_rare.set(rare_declension_type, InternedString(declension_type));
    m_lemma = std::move(lemma);
    // Both numbers are held as signed values, so a negative stem_index compares as less than 1
    // rather than as a huge unsigned number.
    const long long index = cell->stem_index;
    const long long available = static_cast<long long>(stems.size());
    // Checked before the casts to size_t below, since the first branch indexes the stems without a
    // bounds check.
    if (index < 1)
        throw std::out_of_range("declension cell names stem " + std::to_string(index));
    // With two stems, cell stem 2 uses stems[1], while stem 3 falls back to stems[0] and stem 4 to
    // stems[1]. Stem 5 would need stems[2], so at() throws.
    if (available >= index) {
        store_abbreviated_word_form(stems[static_cast<std::size_t>(index - 1)] + separator + cell->suffix);
    } else if (index > 2) {
        // Paradigms with fewer stems fall back two stems.
        store_abbreviated_word_form(stems.at(static_cast<std::size_t>(index - 3)) + separator + cell->suffix);
    }
    // One interned value serves word form, lemma and superlemma alike, unlike the conjugation
    // cells, where the word form may differ.
    m_pos = m_lemma_pos = m_superlemma_pos = InternedString(pos);
    set_superlemma(lemma + "@" + pos);
}

}  // namespace quillan
