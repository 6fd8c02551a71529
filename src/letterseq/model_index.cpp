#include "letterseq/model_index.h"

#include <set>
#include <stdexcept>

#include "letterseq/MarkovParser.h"
#include "lexicon/lexicon_utils.h"
#include "util/file_utils.h"

namespace quillan {

ModelIndex::ModelIndex(const std::string& filename) {
    MarkovParser markov_parser;
    m_root = markov_parser.read_XML(m_dom_parser, filename);
    std::vector<MorvanelDataType*> records;
    markov_parser.parse_XML_data_type(m_root, records, m_header);
    for (MorvanelDataType* record : records)
        m_types.emplace_back(record);
}

std::vector<MorvanelDataType*> ModelIndex::records() const {
    std::vector<MorvanelDataType*> records;
    for (const auto& type : m_types)
        records.push_back(type.get());
    return records;
}

void ModelIndex::require_sources() const {
    for (const auto& type : m_types) {
        const std::string problem = file_read_problem(type->source_filename);
        if (!problem.empty())
            throw std::runtime_error("class " + type->name + ": source \"" + type->source_filename + "\": " + problem);
    }
}

void load_letter_sequence_model(const std::string& index_filename, MorvanelDataTypeHeader& header,
                                std::vector<std::unique_ptr<MorvanelDataType>>& owned,
                                std::vector<MorvanelDataType*>& classes, Morvanel& classifier) {
    MarkovParser markov_parser;
    xmlpp::DomParser dom_parser;
    xmlpp::Element* root = markov_parser.read_XML(dom_parser, index_filename);
    std::vector<MorvanelDataType*> records;
    try {
        markov_parser.parse_XML_data_type(root, records, header);
    } catch (...) {
        for (MorvanelDataType* record : records)
            delete record;
        throw;
    }
    for (MorvanelDataType* record : records) {
        owned.emplace_back(record);
        classes.push_back(record);
    }
    classifier.init_ngrams_generic(classes);
}

LetterSequenceModel::LetterSequenceModel(const std::string& index_filename) {
    load_letter_sequence_model(index_filename, header, owned, classes, classifier);
}

bool is_wordnet_source(const MorvanelDataType& type) { return type.source_data_type == "wordnet"; }

std::vector<std::string> read_class_words(const MorvanelDataType& type) {
    std::vector<std::string> words;
    if (is_wordnet_source(type)) {
        std::set<std::string> synset_words;
        parse_wordnet_file(type.source_filename, synset_words, nullptr);
        words.assign(synset_words.begin(), synset_words.end());
    } else {
        read_file_contents_vector_arg(type.source_filename, words);
    }
    return words;
}

}  // namespace quillan
