// Word classes of the tag set that several stages single out.
#pragma once

#include <string_view>

namespace quillan {

// The open word classes: nouns (NN), names (NE, NP), verbs (V) and
// adjectives (ADJ). A form of one of them may have lemmas the lexicon does
// not list, so the outside lemmatizer and stemmer are asked about it.
inline bool is_open_word_class(std::string_view pos) {
    return pos == "NN" || pos == "V" || pos == "ADJ" || pos == "NP" || pos == "NE";
}

// The open word classes and adverbs (ADV): the classes whose words the
// part-of-speech-or-word selector reads as their class rather than as words.
inline bool is_open_class_or_adverb(std::string_view pos) { return is_open_word_class(pos) || pos == "ADV"; }

}  // namespace quillan
