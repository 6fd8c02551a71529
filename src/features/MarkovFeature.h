// The word class the letter-sequence classifier gives the current word form:
// MARKOV=<class name> when the form is ASCII letters and digits throughout and
// one class wins clearly (not two within the model's tolerance). Nothing
// otherwise, and nothing before init.
//
// The class of a word form depends on the form and the model alone, and a
// text repeats its forms: the answers are remembered (up to kMemoSize forms,
// then forgotten all at once), since classifying costs a map look-up per
// letter and class. They are forgotten when init is called again or the
// header's tolerance changes; the classes' statistics must not change after
// init.
#pragma once

#include <string>
#include <unordered_map>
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
    // Forgets the remembered answers.
    void init(MorvanelDataTypeHeader* header, std::vector<MorvanelDataType*>* pvec_classifier_data_type,
              Morvanel* pmorvanel);

    static constexpr std::size_t kMemoSize = 1u << 18;
    static constexpr std::size_t kLongestRemembered = 256;  // longer forms are not remembered

private:
    friend class SinkFeature<MarkovFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
    // The index of the class that wins clearly, or -1.
    int winner(const std::string& word_form);

    MorvanelDataTypeHeader* m_morvanel_data_type_header;
    std::vector<MorvanelDataType*>* m_pvec_classifier_data_type;
    Morvanel* m_pmorvanel;
    std::unordered_map<std::string, int> m_memo;
    double m_memo_tolerance = 0;
};

}  // namespace quillan
