// The cases of the token's Latin lexicon entries
// (entries without a case add nothing).
// Name "case", label "case" (MorphologicalSelector.h).
#pragma once

#include "lexicon/EnglishLexicalEntry.h"
#include "selectors/MorphologicalSelector.h"

namespace quillan {

class CaseSelector : public MorphologicalSelector {
public:
    CaseSelector()
        : MorphologicalSelector("case", "case", &EnglishLexicalEntry::get_case, EmptyValue::skipped) {}
};

}  // namespace quillan
