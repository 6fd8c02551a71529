/*
 * Reads the word form straight from the token, so position i must hold one; the skip flag changes
 * only the label.
 */
#include "selectors/WordSelector.h"

#include "lexicon/WordFormContainer.h"

namespace quillan {

WordSelector::WordSelector(bool skip) : m_skip(skip) { m_name = "word"; }

WordSelector::~WordSelector() = default;

std::string WordSelector::get_value(int i) { return token(i)->get_word_form(); }

std::string WordSelector::get_label() { return m_skip ? "s" : "w"; }

}  // namespace quillan
