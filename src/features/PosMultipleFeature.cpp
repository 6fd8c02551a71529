#include "features/PosMultipleFeature.h"

#include <set>
#include <string>

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/lexicon_utils.h"

namespace quillan {

PosMultipleFeature::PosMultipleFeature() : m_limit(-1) { m_name = "pos_multiple"; }

PosMultipleFeature::~PosMultipleFeature() = default;

void PosMultipleFeature::init(int limit) { m_limit = limit; }

template <typename Sink>
void PosMultipleFeature::produce(Sink& sink, WordFormContainer* token) {
    std::set<std::string> parts_of_speech;
    get_possible_pos(token->get_referred_lexical_entries(), parts_of_speech);
    for (const std::string& pos : parts_of_speech) {
        feature_detail::TextBuilder& text = sink.begin();
        text.append("lpos=");
        text.append(pos);
        sink.end();
    }
}

void PosMultipleFeature::create_training_feature(std::ostream& os, int current_pos,
                                                 std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    produce(sink, pvec->at(static_cast<std::size_t>(current_pos)));
}

void PosMultipleFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                       std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    produce(sink, pvec->at(static_cast<std::size_t>(current_pos)));
}

}  // namespace quillan
