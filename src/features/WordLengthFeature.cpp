#include "features/WordLengthFeature.h"

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

WordLengthFeature::WordLengthFeature() { m_name = "word_length"; }

WordLengthFeature::~WordLengthFeature() = default;

const char* WordLengthFeature::attribute_for(const std::string& word_form) {
    const std::size_t length = word_form.size();
    if (length < 5)
        return "WORD_LENGTH=SHORT";
    if (length < 10)
        return "WORD_LENGTH=MEDIUM";
    if (length < 15)
        return "WORD_LENGTH=LONG";
    return "WORD_LENGTH=VERY_LONG";
}

void WordLengthFeature::create_training_feature(std::ostream& os, int current_pos,
                                                std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink(os).add(attribute_for(pvec->at(static_cast<std::size_t>(current_pos))->get_word_form()));
}

void WordLengthFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                      std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink(item).add(attribute_for(pvec->at(static_cast<std::size_t>(current_pos))->get_word_form()));
}

}  // namespace quillan
