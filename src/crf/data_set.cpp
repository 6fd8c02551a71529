/*
 * Packs training sequences into flat arrays: `append` interns labels and attribute names to ids
 * and records where each item and sequence ends, while `read` feeds it from the text reader.
 */
#include "crf/data_set.h"

#include <cmath>
#include <stdexcept>

namespace quillan::crf {

// The leading 0 lets entry s + 1 serve as the end of run s, even for the last one.
DataSet::DataSet() : m_sequence_begin{0}, m_item_begin{0} {}

void DataSet::append(const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items) {
    if (labels.size() != items.size())
        throw std::invalid_argument("DataSet::append: one label per item is needed");
    if (items.empty())
        return;
    // All values are checked before the first push, so a throw here leaves the set unchanged.
    for (const auto& item : items)
        for (const auto& a : item)
            if (!std::isfinite(a.value))
                throw std::invalid_argument("DataSet::append: attribute value is not a finite number");
    for (size_t i = 0; i < items.size(); ++i) {
        m_item_label.push_back(m_labels.intern(labels[i]));
        for (const auto& a : items[i]) {
            m_occurrence_attribute.push_back(m_attributes.intern(a.attr));
            // The value array stays empty until the first value other than 1. If that is the third
            // occurrence, two 1.0 entries are filled in for the earlier ones, and from then on
            // both arrays grow together.
            if (a.value != 1.0 && m_occurrence_value.empty())
                m_occurrence_value.assign(m_occurrence_attribute.size() - 1, 1.0);
            if (!m_occurrence_value.empty())
                m_occurrence_value.push_back(a.value);
        }
        m_item_begin.push_back(m_occurrence_attribute.size());
    }
    m_sequence_begin.push_back(m_item_label.size());
}

ReadSummary DataSet::read(std::istream& in) {
    return DataReader::read(in, [this](const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items) {
        append(labels, items);
    });
}

}  // namespace quillan::crf
