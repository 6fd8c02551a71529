// The two operations of SinkFeature (SinkFeature.h). Included only by a
// feature's own .cpp file, which instantiates SinkFeature for the feature.
#pragma once

#include <ostream>
#include <vector>

#include "features/SinkFeature.h"
#include "features/attribute_sink.h"

namespace quillan {

template <typename Derived, typename Base>
void SinkFeature<Derived, Base>::create_training_feature(std::ostream& os, int current_pos,
                                                         std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    static_cast<Derived&>(*this).produce(sink, current_pos, *pvec);
}

template <typename Derived, typename Base>
void SinkFeature<Derived, Base>::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                               std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    static_cast<Derived&>(*this).produce(sink, current_pos, *pvec);
}

}  // namespace quillan
