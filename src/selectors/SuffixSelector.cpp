/*
 * Reads the suffix through a downcast of the token, so a token of another type, or a null one,
 * gives an empty string.
 */
#include "selectors/SuffixSelector.h"

#include "lexicon/EnglishLexicalEntry.h"

namespace quillan {

SuffixSelector::SuffixSelector() { m_name = "suffix"; }

SuffixSelector::~SuffixSelector() = default;

std::string SuffixSelector::get_value(int i) {
    const auto* entry = dynamic_cast<const EnglishLexicalEntry*>(token(i));
    return entry ? entry->get_longest_suffix() : std::string();
}

std::string SuffixSelector::get_label() { return "x"; }

}  // namespace quillan
