/*
 * Gathers one category of a token's Latin entries, read through the member pointer given at
 * construction. The work is done in fill_multiple_values, which the base class calls to fill its
 * cache; get_multiple_values runs the same code and copies the result into a set, so both give the
 * same members.
 */
#include "selectors/MorphologicalSelector.h"

#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "util/sorted_vector.h"

namespace quillan {

MorphologicalSelector::MorphologicalSelector(const char* name, const char* label, CategoryGetter category,
                                             EmptyValue empty)
    : m_label(label), m_category(category), m_empty(empty) {
    m_name = name;
}

MorphologicalSelector::~MorphologicalSelector() = default;

std::string MorphologicalSelector::get_value(int i) {
    token(i);  // an index outside the sentence is an error here too
    return std::string();
}

std::string MorphologicalSelector::get_label() { return m_label; }

void MorphologicalSelector::get_multiple_values(int i, std::set<std::string>& values) {
    std::vector<std::string> members;
    fill_multiple_values(i, members);
    values.insert(members.begin(), members.end());
}

void MorphologicalSelector::fill_multiple_values(int i, std::vector<std::string>& values) {
    // The vector may be a cache slot that still holds an earlier sentence's members.
    values.clear();
    for (BaseLexicalEntry* entry : *token(i)->get_referred_lexical_entries()) {
        const LexicalEntry* latin = as_latin_entry(entry);
        if (latin == nullptr)
            continue;
        std::string value = (latin->*m_category)();
        // Under EmptyValue::inserted the empty text goes on and becomes a member like any other.
        if (value.empty() && m_empty == EmptyValue::skipped)
            continue;
        insert_sorted_unique(values, std::move(value));
    }
}

}  // namespace quillan
