/*
 * Collects the distinct grammatical numbers of the Latin entries a token refers to, while the
 * single-text reading only checks the index and stays empty.
 */
#include "selectors/NumberSelector.h"

#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"

namespace quillan {

NumberSelector::NumberSelector() { m_name = "grammatical_number"; }

NumberSelector::~NumberSelector() = default;

std::string NumberSelector::get_value(int i) {
    token(i);  // an index outside the sentence is an error here too
    return std::string();
}

std::string NumberSelector::get_label() { return "number"; }

void NumberSelector::get_multiple_values(int i, std::set<std::string>& values) {
    for (BaseLexicalEntry* entry : *token(i)->get_referred_lexical_entries()) {
        const auto* latin = dynamic_cast<const LexicalEntry*>(entry);
        if (latin == nullptr)
            continue;
        std::string value = latin->get_number();
        // An empty number goes in too, and the set holds it once however many entries lack one.
        values.insert(std::move(value));
    }
}

}  // namespace quillan
