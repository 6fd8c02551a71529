/*
 * Passes on the token's own best lemma, so the lexicon held by the base class plays no part in the
 * answer.
 */
#include "selectors/LemmatizerLemmaSelector.h"

#include "lexicon/WordFormContainer.h"

namespace quillan {

LemmatizerLemmaSelector::LemmatizerLemmaSelector() { m_name = "lemmatizer_lemma"; }

LemmatizerLemmaSelector::~LemmatizerLemmaSelector() = default;

std::string LemmatizerLemmaSelector::get_value(int i) {
    return token(i)->get_best_lemma();
}

std::string LemmatizerLemmaSelector::get_label() { return "ll"; }

}  // namespace quillan
