#include "features/NumFeature.h"

#include <algorithm>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "text/NumberRecognizer.h"

namespace quillan {

using feature_detail::append_int;

NumFeature::NumFeature() : m_pnumber_recognizer(nullptr) { m_name = "number"; }

NumFeature::~NumFeature() = default;

void NumFeature::init(NumberRecognizer* pnumber_recognizer) {
    m_pnumber_recognizer = pnumber_recognizer;
    m_remembered.clear();
    for (Recent& recent : m_recent)
        recent = Recent();
}

const char* NumFeature::classify(const std::string& word_form) const {
    const Glib::ustring text(word_form);
    bool roman = false;
    bool arabic = false;
    if (m_pnumber_recognizer->is_cardinal_number(text, "la", roman, arabic))
        return arabic ? "CARDINAL_ARABIC" : roman ? "CARDINAL_ROMAN" : "CARDINAL";
    return m_pnumber_recognizer->is_ordinal_number(text, "la") ? "ORDINAL" : "NO";
}

const char* NumFeature::remembered_class(const std::string& word_form) {
    for (const Recent& recent : m_recent)
        if (recent.number_class != nullptr && recent.word_form == word_form)
            return recent.number_class;
    const char* number_class;
    const auto known = m_remembered.find(word_form);
    if (known != m_remembered.end()) {
        number_class = known->second;
    } else {
        number_class = classify(word_form);  // a form that throws is not kept
        if (m_remembered.size() >= kRemembered)
            m_remembered.clear();
        m_remembered.emplace(word_form, number_class);
    }
    Recent& slot = m_recent[m_next_recent];
    m_next_recent = (m_next_recent + 1) % kRecent;
    slot.word_form = word_form;
    slot.number_class = number_class;
    return number_class;
}

template <typename Sink, typename Token>
void NumFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    sentence.at(static_cast<std::size_t>(p));
    if (m_pnumber_recognizer == nullptr)
        return;
    const int last = std::min(p + 1, static_cast<int>(sentence.size()) - 1);
    for (int i = std::max(p - 1, 0); i <= last; ++i) {
        const char* number_class = remembered_class(sentence[static_cast<std::size_t>(i)]->get_word_form());
        feature_detail::TextBuilder& text = sink.begin();
        text.append("NUMBER[");
        text.append_int(i - p);
        text.append("]=");
        text.append(number_class);
        sink.end();
    }
}

template class SinkFeature<NumFeature>;

}  // namespace quillan
