// The selectors of one morphological category (case, gender, grammatical
// number) of a token's Latin lexicon entries. A token has several values at
// once, so get_value is always "" and the values come from
// get_multiple_values: the category value of each referred entry that is a
// LexicalEntry, in a set (each value once, ascending). CaseSelector,
// GenderSelector and NumberSelector differ only in their name, label, the
// category read and whether an entry without a value adds "".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "selectors/AbstractSelector.h"

namespace quillan {

class EnglishLexicalEntry;

class MorphologicalSelector : public AbstractSelector {
public:
    ~MorphologicalSelector() override;

    // Always "" (an index outside the sentence still throws).
    std::string get_value(int i) override;
    std::string get_label() override;
    void get_multiple_values(int i, std::set<std::string>& values) override;

protected:
    // The same members, kept sorted in the vector in place of a set.
    void fill_multiple_values(int i, std::vector<std::string>& values) override;

    using CategoryGetter = std::string (EnglishLexicalEntry::*)() const;

    enum class EmptyValue { skipped, inserted };

    MorphologicalSelector(const char* name, const char* label, CategoryGetter category, EmptyValue empty);

private:
    std::string m_label;
    CategoryGetter m_category;
    EmptyValue m_empty;
};

}  // namespace quillan
