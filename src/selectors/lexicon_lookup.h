// What the lexicon says about a word form, as the lemma and part-of-speech
// selectors (and the switching Selector) read it.
#pragma once

#include <string>

#include "lexicon/Lexicon.h"

namespace quillan {

// ",", ";", ".", a double quote or an apostrophe.
bool is_selector_punctuation(const std::string& word_form);

// "$," for ",", ";", a double quote or an apostrophe; "$." for "."; "" for
// every other word form.
std::string punctuation_pos(const std::string& word_form);

// The lemma that every entry stored under exactly `word_form` shares; "" when
// there is no entry, the entries disagree, or `plexicon` is null.
std::string unique_lexicon_lemma(const Lexicon* plexicon, const std::string& word_form);
// The same for the entries' parts of speech.
std::string unique_lexicon_pos(const Lexicon* plexicon, const std::string& word_form);

}  // namespace quillan
