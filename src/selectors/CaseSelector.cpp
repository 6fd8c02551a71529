/*
 * Collects the distinct cases of the Latin entries a token refers to; the single-text reading
 * stays empty once the index has been checked.
 */
#include "selectors/CaseSelector.h"

#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"

namespace quillan {

CaseSelector::CaseSelector() { m_name = "case"; }

CaseSelector::~CaseSelector() = default;

std::string CaseSelector::get_value(int i) {
    token(i);  // an index outside the sentence is an error here too
    return std::string();
}

std::string CaseSelector::get_label() { return "case"; }

void CaseSelector::get_multiple_values(int i, std::set<std::string>& values) {
    for (BaseLexicalEntry* entry : *token(i)->get_referred_lexical_entries()) {
        // The cast gives null for a null entry as well as for one of another type, so both are
        // passed over.
        const auto* latin = dynamic_cast<const LexicalEntry*>(entry);
        if (latin == nullptr)
            continue;
        std::string value = latin->get_case();
        if (value.empty())
            continue;
        values.insert(std::move(value));
    }
}

}  // namespace quillan
