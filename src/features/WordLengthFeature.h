// The byte length of the current word form (UTF-8 bytes): WORD_LENGTH=SHORT
// (0-4), MEDIUM (5-9), LONG (10-14), VERY_LONG (15 and more).
#pragma once

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class WordLengthFeature : public CrfFeature {
public:
    WordLengthFeature();
    ~WordLengthFeature() override;

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

    // The attribute text for a word form.
    static const char* attribute_for(const std::string& word_form);
};

}  // namespace quillan
