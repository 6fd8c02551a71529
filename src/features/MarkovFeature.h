// The word class the letter-sequence classifier gives the current word form:
// MARKOV=<class name> when the form is ASCII letters and digits throughout and
// one class wins clearly (not two within the model's tolerance). Nothing
// otherwise, and nothing before init.
#pragma once

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class Morvanel;
class MorvanelDataType;
struct MorvanelDataTypeHeader;

class MarkovFeature : public SinkFeature<MarkovFeature> {
public:
    MarkovFeature();
    ~MarkovFeature() override;

    // All three are lent: the model header (its tolerance is read), the
    // classes in model order and the loaded classifier.
    void init(MorvanelDataTypeHeader* header, std::vector<MorvanelDataType*>* pvec_classifier_data_type,
              Morvanel* pmorvanel);

private:
    friend class SinkFeature<MarkovFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    MorvanelDataTypeHeader* m_morvanel_data_type_header;
    std::vector<MorvanelDataType*>* m_pvec_classifier_data_type;
    Morvanel* m_pmorvanel;
};

}  // namespace quillan
