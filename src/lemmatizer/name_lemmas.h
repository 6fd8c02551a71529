// The lemma of a Latin name the lexicon does not know ("Trimalchionis",
// "Titurium", "Sabim"), guessed from its declension ending: the nominative
// that the stem gives, with the capital kept.
#pragma once

#include <string>

namespace quillan {

// The nominative of the name `form` by its ending, or "" where no ending of
// the table fits (or too little of the form would stay as the stem). Third
// declension: "-onis", "-oni", "-onem", "-one" give "-o"; "-aris", "-ari",
// "-arem", "-are" give "-ar" (and "-al" likewise); "-igis", "-icis", ... give
// "-ix"; "-im" gives "-is"; "-ibus" and "-es" the plural "-es". Second: "-ium"
// gives "-ius", "-um" and "-i" "-us" (a name's "-i" is mostly the genitive:
// "Labieni", "Antonii"; a people's plural, "Nervii", is the rarer reading);
// "-os" and "-orum" the plural "-i". First: "-am" gives "-a", "-arum" the
// plural "-ae". Plural peoples ("Venetos", "Atrebatibus") take the plural as
// their lemma, as the treebank writes them. Endings of several declensions
// ("-o" of "Cicero" and of "Titurio", "-is", "-ae") are left to the
// lemmatizer.
std::string name_lemma(const std::string& form);

}  // namespace quillan
