// The genders of the token's Latin lexicon entries
// (entries without a gender add nothing).
// Name "gender", label "gender" (MorphologicalSelector.h).
#pragma once

#include "lexicon/EnglishLexicalEntry.h"
#include "selectors/MorphologicalSelector.h"

namespace quillan {

class GenderSelector : public MorphologicalSelector {
public:
    GenderSelector()
        : MorphologicalSelector("gender", "gender", &EnglishLexicalEntry::get_gender, EmptyValue::skipped) {}
};

}  // namespace quillan
