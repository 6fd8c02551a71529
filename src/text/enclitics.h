// Latin enclitics in a token stream: a word written with "que", "ne" or "ve"
// on its end ("minimeque", "Dixitque", "tune") becomes two tokens, the host
// and the enclitic, where the lexicon knows the host but not the whole form.
// Words the lexicon knows whole ("itaque", "neque", "bene", "sive") stay
// whole. Where it knows neither, "que" alone is split off a plausible host
// ("Iovemque"); "imagine" stays whole.
#pragma once

#include <glibmm/ustring.h>

#include <functional>
#include <string>
#include <vector>

namespace quillan {

// The enclitics split off, longest first: "que", "ne", "ve".
extern const char* const kLatinEnclitics[3];

// Whether the lexicon knows a word form (as the engine looks it up, case
// variants included).
using KnownForm = std::function<bool(const std::string&)>;

// The length in bytes of the host of `word` when `word` is a host followed by
// an enclitic (matched without regard to case) and the lexicon does not know
// `word` itself; 0 otherwise, and for a token that is no word (a separator, a
// tag, an abbreviation ending in '.'). A host has at least two characters and
// holds a letter, and the lexicon knows it; before "que" it may also be a
// host of four letters or more, letters only, the lexicon does not know,
// where the word does not end in a word of six letters or more that the
// lexicon knows ("unusquisque", with "quisque").
std::size_t enclitic_host_length(const std::string& word, const KnownForm& known);

// Replaces every token of `tokens` that enclitic_host_length splits by its
// host and its enclitic, both with the characters they had, next to each
// other (no blank between them). Gives how many words were split.
std::size_t split_enclitics(std::vector<Glib::ustring>& tokens, const KnownForm& known);

}  // namespace quillan
