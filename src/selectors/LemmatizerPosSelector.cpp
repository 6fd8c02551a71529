/*
 * Passes on the token's own best part of speech without the lexicon; the selector's name, unlike
 * its siblings', ends in "_selector".
 */
#include "selectors/LemmatizerPosSelector.h"

#include "lexicon/WordFormContainer.h"

namespace quillan {

LemmatizerPosSelector::LemmatizerPosSelector() { m_name = "lemmatizer_pos_selector"; }

LemmatizerPosSelector::~LemmatizerPosSelector() = default;

std::string LemmatizerPosSelector::get_value(int i) {
    return token(i)->get_best_pos();
}

std::string LemmatizerPosSelector::get_label() { return "lp"; }

}  // namespace quillan
