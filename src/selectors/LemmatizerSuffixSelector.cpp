/*
 * Passes on the token's stemming suffix; the "lem_suffix" selection of Selector has the same label
 * but reads the best suffix instead.
 */
#include "selectors/LemmatizerSuffixSelector.h"

#include "lexicon/WordFormContainer.h"

namespace quillan {

LemmatizerSuffixSelector::LemmatizerSuffixSelector() { m_name = "lemmatizer_suffix"; }

LemmatizerSuffixSelector::~LemmatizerSuffixSelector() = default;

std::string LemmatizerSuffixSelector::get_value(int i) {
    return token(i)->get_stemming_suffix();
}

std::string LemmatizerSuffixSelector::get_label() { return "ls"; }

}  // namespace quillan
