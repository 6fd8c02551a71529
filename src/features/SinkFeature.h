// The step between CrfFeature and a feature that makes its attribute texts
// once, in a template over the sink (attribute_sink.h): it provides the
// training and the classification operation, which differ only in the sink,
// so that no feature repeats them and the two cannot drift apart.
//
// The feature (Derived) declares `friend class SinkFeature<Derived, Base>;`
// and defines
//   template <typename Sink, typename Token>
//   void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
// for Token = LexicalEntry (training) and WordFormContainer (classification);
// Sink::classification tells them apart where a feature must. Its .cpp file
// includes features/SinkFeature_definitions.h and instantiates the template
// there (`template class SinkFeature<Derived, Base>;`), the one place that
// sees produce(); everywhere else the two operations are plain calls.
// Base is CrfFeature, or a feature that another one refines.
#pragma once

#include <iosfwd>
#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

template <typename Derived, typename Base = CrfFeature>
class SinkFeature : public Base {
public:
    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;
};

}  // namespace quillan
