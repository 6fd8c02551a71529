#include "features/CapitalizationFeature.h"

#include <algorithm>

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

using feature_detail::append_int;

CapitalizationFeature::CapitalizationFeature() : m_limit(-1) { m_name = "capitalization"; }

CapitalizationFeature::~CapitalizationFeature() = default;

void CapitalizationFeature::init(int limit) { m_limit = limit; }

template <typename Sink, typename T>
void CapitalizationFeature::produce(Sink& sink, int p, std::vector<T*>* pvec) {
    pvec->at(static_cast<std::size_t>(p));
    if (m_limit < 0)
        return;
    const int length = static_cast<int>(pvec->size());
    const int last = std::min(p + m_limit, length - 1);
    for (int i = std::max(p - m_limit, 1); i <= last; ++i) {
        const std::string word_form = (*pvec)[static_cast<std::size_t>(i)]->get_word_form();
        if (word_form.empty())
            continue;
        const bool upper = word_form[0] >= 'A' && word_form[0] <= 'Z';
        feature_detail::TextBuilder& text = sink.begin();
        text.append("cap[");
        text.append_int(i - p);
        text.append(upper ? "]=true" : "]=false");
        sink.end();
    }
}

void CapitalizationFeature::create_training_feature(std::ostream& os, int current_pos,
                                                    std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink sink(os);
    produce(sink, current_pos, pvec);
}

void CapitalizationFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                          std::vector<WordFormContainer*>* pvec) {
    feature_detail::ItemSink sink(item);
    produce(sink, current_pos, pvec);
}

}  // namespace quillan
