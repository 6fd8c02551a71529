// The WordNet 3.0 library behind a small interface. The library's header
// defines macros with common names (NOUN, VERB, ADJ, CLASS, ...), so it is
// included in wordnet_lookup.cpp only; everything else uses these functions.
//
// Part-of-speech numbers are WordNet's: 1 noun, 2 verb, 3 adjective,
// 4 adverb. The database is opened on first use when the program has not
// opened it. Answers are cached for the life of the process: the library
// searches its files on disk for every call (a morphological lookup costs
// milliseconds). Words the library cannot take (empty, very long, holding a
// NUL byte) and other part-of-speech numbers are answered "not found" without
// asking it.
#pragma once

#include <optional>
#include <string>

namespace quillan::wordnet {

constexpr int kNoun = 1;
constexpr int kVerb = 2;
constexpr int kAdjective = 3;
constexpr int kAdverb = 4;

enum class InstanceLookup {
    not_found,  // the word is not in the index of that part of speech
    type,       // it is, and no noun sense is an instance
    instance,   // some noun sense has an instance-hypernym pointer ("@i")
};

// True when the database is open (opening it on the first call).
bool database_open();

// The base form WordNet's morphology finds for `word` (morphword), or nothing.
std::optional<std::string> base_form(const std::string& word, int pos);

// True when `word` is in the index of that part of speech (index_lookup).
bool in_index(const std::string& word, int pos);

// Whether `word` is in the index of `pos` and, for nouns, whether one of its
// synsets is an instance of another.
InstanceLookup instance_lookup(const std::string& word, int pos);

}  // namespace quillan::wordnet
