#include "features/LexiconContainerFeature.h"

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

const char* lexicon_attribute(WordFormContainer* token) {
    return token->get_referred_lexical_entries()->empty() ? "lexcont=false" : "lexcont=true";
}

}  // namespace

LexiconContainerFeature::LexiconContainerFeature() { m_name = "lexicon_container"; }

LexiconContainerFeature::~LexiconContainerFeature() = default;

void LexiconContainerFeature::create_training_feature(std::ostream& os, int current_pos,
                                                      std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink(os).add(lexicon_attribute(pvec->at(static_cast<std::size_t>(current_pos))));
}

void LexiconContainerFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                            std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink(item).add(lexicon_attribute(pvec->at(static_cast<std::size_t>(current_pos))));
}

}  // namespace quillan
