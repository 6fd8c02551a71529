/*
 * Emits the values that one chosen grammatical property takes across the lexicon entries of the
 * current token. set_morph turns the tag into a pointer to a getter, and produce calls it through
 * get_morph_tag for the entries that as_latin_entry accepts. It must be called before the feature
 * is chosen by name, as it also sets that name.
 */
#include "features/MorphMultipleFeature.h"

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "util/sorted_vector.h"

namespace quillan {

MorphMultipleFeature::MorphMultipleFeature() { m_name = "error"; }

MorphMultipleFeature::~MorphMultipleFeature() = default;

void MorphMultipleFeature::set_morph(const std::string& tag) {
    m_selected_morphtag = tag;
    m_name = "mmf_" + tag;
    // Reset first, so that an unrecognised tag does not keep the getter of an earlier call.
    m_getter = nullptr;
    if (tag == "CASE")
        m_getter = &EnglishLexicalEntry::get_case;
    else if (tag == "COMPARISON_DEGREE" || tag == "DEGREE")
        m_getter = &EnglishLexicalEntry::get_comparison_degree;
    else if (tag == "TENSE")
        m_getter = &EnglishLexicalEntry::get_tense;
    else if (tag == "VOICE")
        m_getter = &LexicalEntry::get_voice;
    else if (tag == "MOOD")
        m_getter = &EnglishLexicalEntry::get_mood;
    else if (tag == "PERSON")
        m_getter = &EnglishLexicalEntry::get_person;
    else if (tag == "NUMBER")
        m_getter = &EnglishLexicalEntry::get_number;
}

std::string MorphMultipleFeature::get_morph_tag(LexicalEntry* plexical_entry) {
    // Without a getter, a token with at least one accepted entry yields a single text ending in
    // =error, since equal values collapse.
    if (m_getter == nullptr)
        return "error";
    return (plexical_entry->*m_getter)();
}

template <typename Sink, typename Token>
void MorphMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    // Each value once, ascending: kept sorted in a reused vector rather than a set.
    m_values.clear();
    for (BaseLexicalEntry* entry : *token->get_referred_lexical_entries())
        if (LexicalEntry* latin = as_latin_entry(entry))
            insert_sorted_unique(m_values, get_morph_tag(latin));
    // Entries with the values b, a, b give two attributes, a before b, whatever the order of the
    // entries.
    for (const std::string& value : m_values) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append(m_name);
        text.append('=');
        text.append(value);
        sink.end();
    }
}

template class SinkFeature<MorphMultipleFeature>;

}  // namespace quillan
