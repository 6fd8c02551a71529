#include "selectors/lexicon_lookup.h"

#include <string_view>

#include "lexicon/BaseLexicalEntry.h"

namespace quillan {

namespace {

// The single member of the set of `read(entry)` over the entries of
// `word_form`, or "" when that set does not have exactly one member.
template <typename Read>
std::string unique_entry_value(const Lexicon* plexicon, const std::string& word_form, Read read) {
    if (plexicon == nullptr)
        return std::string();
    auto range = plexicon->equal_range(word_form);
    bool found = false;
    std::string result;
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == nullptr)
            continue;
        std::string value = read(*it->second);
        if (!found) {
            result = std::move(value);
            found = true;
        } else if (value != result) {
            return std::string();
        }
    }
    return result;
}

}  // namespace

// Compared as views: by length first, without a library call per literal.
bool is_selector_punctuation(const std::string& word_form) {
    const std::string_view w = word_form;
    return w == "," || w == ";" || w == "." || w == "\"" || w == "'";
}

std::string punctuation_pos(const std::string& word_form) {
    const std::string_view w = word_form;
    if (w == "," || w == ";" || w == "\"" || w == "'")
        return "$,";
    if (w == ".")
        return "$.";
    return std::string();
}

std::string unique_lexicon_lemma(const Lexicon* plexicon, const std::string& word_form) {
    return unique_entry_value(plexicon, word_form, [](const BaseLexicalEntry& e) { return e.get_lemma(); });
}

std::string unique_lexicon_pos(const Lexicon* plexicon, const std::string& word_form) {
    return unique_entry_value(plexicon, word_form, [](const BaseLexicalEntry& e) { return e.get_pos(); });
}

}  // namespace quillan
