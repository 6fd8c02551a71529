/*
 * Tries the word form as punctuation first and turns to the lexicon only when that gives no tag,
 * so a mark's tag does not depend on the entries.
 */
#include "selectors/PosSelector.h"

#include "lexicon/WordFormContainer.h"
#include "selectors/lexicon_lookup.h"

namespace quillan {

PosSelector::PosSelector() { m_name = "pos"; }

PosSelector::~PosSelector() = default;

std::string PosSelector::get_value(int i) {
    const std::string word_form = token(i)->get_word_form();
    std::string pos = punctuation_pos(word_form);
    if (!pos.empty())
        return pos;
    return unique_lexicon_pos(m_pmulti_map_lexicon, word_form);
}

std::string PosSelector::get_label() { return "p"; }

}  // namespace quillan
