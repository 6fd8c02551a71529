// How a token's form is looked up in the lexicon. Tagging and the
// training-set creator both look forms up here, so that a form has the same
// entries, and so gets the same lemmatizer decision (form_lemmatizing), in
// training as in tagging.
#pragma once

#include <string>
#include <vector>

#include "lexicon/Lexicon.h"

namespace quillan {

class BaseLexicalEntry;

// Appends the entries of `word_form`, then those of its lower-cased form,
// then those of the form with all but its first letter lower-cased ("ROMA"
// finds "Roma"), each group in lexicon order. A variant equal to the form
// gives the form's entries again: nothing is de-duplicated.
void append_form_entries(const Lexicon& lexicon, const std::string& word_form,
                         std::vector<BaseLexicalEntry*>& entries);

}  // namespace quillan
