#include "features/NGramMultipleFeature.h"

#include <stdexcept>

#include "features/attribute_sink.h"
#include "features/multiple_grams.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

NGramMultipleFeature::NGramMultipleFeature() : m_ngram_limit(-1), m_ngram_start(-1), m_limit(-1) {
    m_name = "ngram_multiple";
}

NGramMultipleFeature::~NGramMultipleFeature() = default;

void NGramMultipleFeature::init(AbstractSelector* pselector, int ngram_start, int ngram_limit, int limit) {
    m_pselector = pselector;
    m_ngram_start = ngram_start;
    m_ngram_limit = ngram_limit;
    m_limit = limit;
    m_label = pselector ? pselector->get_label() : std::string();
}

template <typename Sink>
void NGramMultipleFeature::produce(Sink& sink, int p, int sentence_length) {
    if (p < 0 || p >= sentence_length)
        throw std::out_of_range("ngram_multiple feature: position " + std::to_string(p) +
                                " outside the sentence");
    feature_detail::TextBuilder names;
    for_each_gram(p, sentence_length, m_ngram_start, m_ngram_limit, m_limit,
                  [&](int j, int n, const std::vector<std::string>* const* sets) {
                      names.clear();
                      for (int k = 0; k < n; ++k) {
                          if (k > 0)
                              names.append('|');
                          names.append(m_label);
                          names.append('[');
                          names.append_int(j + k - p);
                          names.append(']');
                      }
                      names.append('=');
                      feature_detail::emit_value_combinations(sink, names.view(), sets, n);
                  });
}

void NGramMultipleFeature::create_training_feature(std::ostream& os, int current_pos,
                                                   std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    produce(sink, current_pos, static_cast<int>(pvec->size()));
}

void NGramMultipleFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                         std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    produce(sink, current_pos, static_cast<int>(pvec->size()));
}

}  // namespace quillan
