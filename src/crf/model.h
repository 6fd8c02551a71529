// A trained first-order linear-chain CRF: labels, attribute names, state features
// (attribute, label, weight) grouped by attribute, and dense label-to-label transition
// weights. The file format is described in src/crf/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crf/dictionary.h"

namespace quillan::crf {

class Model {
public:
    Model() = default;

    // Assembles a model. feature_begin has one entry per attribute plus one: the
    // features of attribute a are [feature_begin[a], feature_begin[a + 1]), at least
    // one, with increasing labels below the label count. transitions has
    // labels.size()² entries, row = previous label. Every weight is finite; there is at
    // least one label. Throws std::invalid_argument when any of this does not hold.
    Model(Dictionary labels, Dictionary attributes, std::vector<uint32_t> feature_begin,
          std::vector<uint32_t> feature_label, std::vector<double> feature_weight, std::vector<double> transitions);

    size_t num_labels() const { return m_labels.size(); }
    size_t num_attributes() const { return m_attributes.size(); }
    size_t num_features() const { return m_feature_label.size(); }

    const Dictionary& labels() const { return m_labels; }
    const Dictionary& attributes() const { return m_attributes; }

    uint32_t features_begin(uint32_t attribute) const { return m_feature_begin[attribute]; }
    uint32_t features_end(uint32_t attribute) const { return m_feature_begin[attribute + 1]; }
    const std::vector<uint32_t>& feature_begin() const { return m_feature_begin; }
    const std::vector<uint32_t>& feature_labels() const { return m_feature_label; }
    const std::vector<double>& feature_weights() const { return m_feature_weight; }
    // Row-major, num_labels()², entry [i * L + j] scores label i followed by label j.
    const std::vector<double>& transitions() const { return m_transitions; }

    // The file image: the same model always gives the same bytes.
    std::string serialize() const;
    // Writes the file image to a temporary file beside `path` and renames it over
    // the old model (replace_file), so that a reader never sees a partial model.
    // Only a regular file or a new name is written; a symbolic link is followed to
    // the file it names. False with a message in `error` when it fails; the
    // temporary file is then removed.
    bool save(const std::string& path, std::string& error) const;

    // Reads a file image. False with a message when it is not a well-formed model of
    // this version; `out` is then left unchanged. The size the header implies is
    // checked before the checksum, and every count, offset and index before it is
    // used. The checksum test can be switched off (fuzzing).
    static bool parse(const char* data, size_t size, Model& out, std::string& error, bool verify_checksum = true);
    // Reads a model file in one block and parses it. The header is read and
    // checked against the file's size first. Every message names the file.
    static bool load(const std::string& path, Model& out, std::string& error);

private:
    // Empty when the parts are consistent, else what is wrong.
    std::string check() const;

    Dictionary m_labels;
    Dictionary m_attributes;
    std::vector<uint32_t> m_feature_begin{0};
    std::vector<uint32_t> m_feature_label;
    std::vector<double> m_feature_weight;
    std::vector<double> m_transitions;
};

}  // namespace quillan::crf
