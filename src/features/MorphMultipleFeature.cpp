#include "features/MorphMultipleFeature.h"

#include <set>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

MorphMultipleFeature::MorphMultipleFeature() { m_name = "error"; }

MorphMultipleFeature::~MorphMultipleFeature() = default;

void MorphMultipleFeature::set_morph(const std::string& tag) {
    m_selected_morphtag = tag;
    m_name = "mmf_" + tag;
}

std::string MorphMultipleFeature::get_morph_tag(LexicalEntry* plexical_entry) {
    const std::string& tag = m_selected_morphtag;
    if (tag == "CASE")
        return plexical_entry->get_case();
    if (tag == "COMPARISON_DEGREE" || tag == "DEGREE")
        return plexical_entry->get_comparison_degree();
    if (tag == "TENSE")
        return plexical_entry->get_tense();
    if (tag == "VOICE")
        return plexical_entry->get_voice();
    if (tag == "MOOD")
        return plexical_entry->get_mood();
    if (tag == "PERSON")
        return plexical_entry->get_person();
    if (tag == "NUMBER")
        return plexical_entry->get_number();
    return "error";
}

template <typename Sink, typename Token>
void MorphMultipleFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    std::set<std::string> values;
    for (BaseLexicalEntry* entry : *token->get_referred_lexical_entries())
        if (LexicalEntry* latin = as_latin_entry(entry))
            values.insert(get_morph_tag(latin));
    for (const std::string& value : values) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append(m_name);
        text.append('=');
        text.append(value);
        sink.end();
    }
}

template class SinkFeature<MorphMultipleFeature>;

}  // namespace quillan
