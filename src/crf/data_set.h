// Training data held compactly: labels and attribute names interned, every item a
// gold label id and a run of attribute occurrences (attribute id, value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "crf/dictionary.h"

namespace quillan::crf {

class DataSet {
public:
    DataSet();

    // Adds one sequence. Throws std::invalid_argument, adding nothing, unless there is
    // one label per item and every value is finite. An empty sequence is ignored.
    void append(const CRFSuite::StringList& labels, const CRFSuite::ItemSequence& items);
    // Appends every sequence of a training text (DataReader).
    ReadSummary read(std::istream& in);

    const Dictionary& labels() const { return m_labels; }
    const Dictionary& attributes() const { return m_attributes; }

    size_t num_sequences() const { return m_sequence_begin.size() - 1; }
    size_t num_items() const { return m_item_label.size(); }
    size_t num_occurrences() const { return m_occurrence_attribute.size(); }

    // Sequence s holds the items [sequence_begin(s), sequence_begin(s + 1)).
    size_t sequence_begin(size_t s) const { return m_sequence_begin[s]; }
    uint32_t item_label(size_t i) const { return m_item_label[i]; }
    // Item i holds the occurrences [item_begin(i), item_begin(i + 1)).
    size_t item_begin(size_t i) const { return m_item_begin[i]; }
    uint32_t occurrence_attribute(size_t k) const { return m_occurrence_attribute[k]; }
    double occurrence_value(size_t k) const { return m_occurrence_value.empty() ? 1.0 : m_occurrence_value[k]; }
    // False while every value is 1, which spares the trainer the multiplications.
    bool has_values() const { return !m_occurrence_value.empty(); }
    const uint32_t* occurrence_attributes() const { return m_occurrence_attribute.data(); }
    const double* occurrence_values() const { return has_values() ? m_occurrence_value.data() : nullptr; }

private:
    Dictionary m_labels;
    Dictionary m_attributes;
    std::vector<size_t> m_sequence_begin;
    std::vector<uint32_t> m_item_label;
    std::vector<size_t> m_item_begin;
    std::vector<uint32_t> m_occurrence_attribute;
    std::vector<double> m_occurrence_value;
};

}  // namespace quillan::crf
