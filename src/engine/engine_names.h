// Fixed names and token tests shared by the engine's source files.
#pragma once

#include <cstddef>
#include <string>

#include "lemmatizer/lemmatizer_cache.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "text/Separators.h"

namespace quillan {
namespace engine_detail {

// A setting that becomes part of a file name (language code, log suffix),
// with every byte that could leave the folder or hide the file ('/', '.',
// '%', control bytes) written "%XX", as the lemmatizer cache names its files.
inline std::string safe_file_name_part(const std::string& part) {
    return part.empty() ? part : cache_file_name(part);
}

using quillan::is_skipped_form;

// A blank, tab, line feed or carriage return on its own.
inline bool is_white_space_token(const std::string& w) {
    return w.size() == 1 && (w[0] == ' ' || w[0] == '\n' || w[0] == '\t' || w[0] == '\r');
}

// Tokens the lexicon pass looks up (lemmatizer/lemmatizer_forms.h, one rule
// with the training-set creator).
inline bool passes_lookup_filter(const std::string& w) { return is_lookup_token(w); }

using quillan::is_overlong_word;
using quillan::kLongestWordBytes;

// Tokens that get a lemma choice: no mark, no single separator, not empty.
inline bool passes_choice_filter(const std::string& w) {
    return !is_skipped_form(w) && SEPARATORS.raw().find(w) == std::string::npos;
}

}  // namespace engine_detail
}  // namespace quillan
