/*
 * Classifies the current word form by its letter sequence and emits the name of the winning class.
 * produce asks winner for a class index, and winner consults the memo before it runs the
 * classifier. The memo also stores -1, so forms without a clear class are not classified again
 * either.
 */
#include "features/MarkovFeature.h"

#include <glibmm/ustring.h>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"
#include "lexicon/LexicalEntry.h"
#include "util/common_utils.h"

namespace quillan {

MarkovFeature::MarkovFeature()
    : m_morvanel_data_type_header(nullptr), m_pvec_classifier_data_type(nullptr), m_pmorvanel(nullptr) {
    m_name = "markov";
}

MarkovFeature::~MarkovFeature() = default;

void MarkovFeature::init(MorvanelDataTypeHeader* header, std::vector<MorvanelDataType*>* pvec_classifier_data_type,
                         Morvanel* pmorvanel) {
    m_morvanel_data_type_header = header;
    m_pvec_classifier_data_type = pvec_classifier_data_type;
    m_pmorvanel = pmorvanel;
    m_memo.clear();
}

int MarkovFeature::winner(const std::string& word_form) {
    // The header is lent and its tolerance can change between calls, which would make the stored
    // answers stale.
    if (m_memo_tolerance != m_morvanel_data_type_header->tolerance) {
        m_memo.clear();
        m_memo_tolerance = m_morvanel_data_type_header->tolerance;
    }
    auto found = m_memo.find(word_form);
    if (found != m_memo.end())
        return found->second;
    int index = -1;
    const Glib::ustring text(word_form);
    if (all_alphanum(text)) {
        std::vector<int> results;
        m_pmorvanel->classify_lemma_generic_multiclass(text, false, *m_pvec_classifier_data_type, results,
                                                       m_morvanel_data_type_header->tolerance);
        // Two or more results mean no clear winner. The range and null tests let produce use the
        // index without checking it again.
        if (results.size() == 1 && results[0] >= 0 &&
            static_cast<std::size_t>(results[0]) < m_pvec_classifier_data_type->size() &&
            (*m_pvec_classifier_data_type)[static_cast<std::size_t>(results[0])] != nullptr)
            index = results[0];
    }
    // Long forms are classified anew each time, which bounds the size of a memo key.
    if (word_form.size() > kLongestRemembered)
        return index;
    // Emptied before the insertion, so the memo holds at most 262144 forms.
    if (m_memo.size() >= kMemoSize)
        m_memo.clear();
    m_memo.emplace(word_form, index);
    return index;
}

template <typename Sink, typename Token>
void MarkovFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // Fetched before the null tests, so a bad position throws even without a model.
    const std::string word_form = sentence.at(static_cast<std::size_t>(p))->get_word_form();
    if (m_morvanel_data_type_header == nullptr || m_pvec_classifier_data_type == nullptr || m_pmorvanel == nullptr)
        return;
    const int index = winner(word_form);
    if (index >= 0)
        sink.add("MARKOV=" + (*m_pvec_classifier_data_type)[static_cast<std::size_t>(index)]->name);
}

template class SinkFeature<MarkovFeature>;

}  // namespace quillan
