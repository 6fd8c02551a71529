/*
 * Looks the token's word form up in the lexicon, but answers punctuation with itself first, so a
 * mark's lemma does not depend on the lexicon's entries.
 */
#include "selectors/LemmaSelector.h"

#include "lexicon/WordFormContainer.h"
#include "selectors/lexicon_lookup.h"

namespace quillan {

LemmaSelector::LemmaSelector() { m_name = "lemma"; }

LemmaSelector::~LemmaSelector() = default;

std::string LemmaSelector::get_value(int i) {
    const std::string word_form = token(i)->get_word_form();
    if (is_selector_punctuation(word_form))
        return word_form;
    return unique_lexicon_lemma(m_pmulti_map_lexicon, word_form);
}

std::string LemmaSelector::get_label() { return "l"; }

}  // namespace quillan
