// Fixed names and token tests shared by the engine's source files.
#pragma once

#include <cstddef>
#include <string>

#include "lemmatizer/lemmatizer_cache.h"
#include "text/Separators.h"

namespace quillan {
namespace engine_detail {

// A setting that becomes part of a file name (language code, log suffix),
// with every byte that could leave the folder or hide the file ('/', '.',
// '%', control bytes) written "%XX", as the lemmatizer cache names its files.
inline std::string safe_file_name_part(const std::string& part) {
    return part.empty() ? part : cache_file_name(part);
}

// Sentence marks, paragraph marks and the separators that are never looked
// up: "<s>", "</s>", "<p>", "</p>", line feed, carriage return, blank, "-",
// "|" and "/". (Tested by length first: it runs for every token.)
inline bool is_skipped_form(const std::string& w) {
    switch (w.size()) {
    case 1:
        return w[0] == '\n' || w[0] == '\r' || w[0] == ' ' || w[0] == '-' || w[0] == '|' || w[0] == '/';
    case 3:
        return w == "<s>" || w == "<p>";
    case 4:
        return w == "</s>" || w == "</p>";
    default:
        return false;
    }
}

// A blank, tab, line feed or carriage return on its own.
inline bool is_white_space_token(const std::string& w) {
    return w.size() == 1 && (w[0] == ' ' || w[0] == '\n' || w[0] == '\t' || w[0] == '\r');
}

// Tokens the lexicon pass looks up.
inline bool passes_lookup_filter(const std::string& w) {
    return !is_skipped_form(w) && !(w.size() > 0 && w[0] == '<');
}

// A token of more bytes than this (a hundred letters and more; the longest
// form of the shipped lexicon has 22) is no word a lexicon, a lemmatizer or
// a compound holds: the stages that look for such words in it or for it
// (the outside programs, compound segmentation) are left out, as their cost
// grows with its length for no result.
constexpr std::size_t kLongestWordBytes = 256;

inline bool is_overlong_word(const std::string& w) { return w.size() > kLongestWordBytes; }

// Tokens that get a lemma choice: no mark, no single separator, not empty.
inline bool passes_choice_filter(const std::string& w) {
    return !is_skipped_form(w) && SEPARATORS.raw().find(w) == std::string::npos;
}

}  // namespace engine_detail
}  // namespace quillan
