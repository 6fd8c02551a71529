// The grammatical numbers of the token's Latin lexicon entries; an entry
// without a number adds the empty value.
// Name "grammatical_number", label "number" (MorphologicalSelector.h).
#pragma once

#include "lexicon/EnglishLexicalEntry.h"
#include "selectors/MorphologicalSelector.h"

namespace quillan {

class NumberSelector : public MorphologicalSelector {
public:
    NumberSelector()
        : MorphologicalSelector("grammatical_number", "number", &EnglishLexicalEntry::get_number,
                                EmptyValue::inserted) {}
};

}  // namespace quillan
