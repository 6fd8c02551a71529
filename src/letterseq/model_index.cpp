/*
 * Finds the files that a model index names and turns the index into class records with usable
 * paths. Both loading routes parse the XML into plain record pointers, give these to unique_ptrs,
 * then rewrite the file names in place through class_file_path. load_letter_sequence_model also
 * has the classifier fill the n-gram tables, which must come after the rewriting because the
 * records carry the file names.
 */
#include "letterseq/model_index.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "letterseq/MarkovParser.h"
#include "lexicon/lexicon_utils.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

std::string class_file_path(const std::string& index_filename, const std::string& name) {
    if (name.empty() || name[0] == '/')
        return name;
    // For an index given as plain "index.xml" the folder is empty: beside the index and in the
    // current folder are then the same place, so the name stands.
    const std::string folder = std::filesystem::path(index_filename).parent_path().string();
    if (folder.empty() || file_exists(name))
        return name;
    const std::string beside = append_path(folder, name);
    if (file_exists(beside))
        return beside;
    // With index "models/index.xml" and name "out/a.xml", neither file existing, the result is
    // "models/out/a.xml" if "models/out" is a directory, else "out/a.xml".
    const std::string beside_folder = std::filesystem::path(beside).parent_path().string();
    return is_directory(beside_folder) ? beside : name;
}

void resolve_class_file_names(const std::string& index_filename, const std::vector<MorvanelDataType*>& records) {
    for (MorvanelDataType* record : records) {
        for (std::string* name : {&record->filename, &record->source_filename, &record->destination_filename,
                                  &record->eval_filename, &record->training_ignore_filename})
            *name = class_file_path(index_filename, *name);
    }
}

ModelIndex::ModelIndex(const std::string& filename) {
    MarkovParser markov_parser;
    m_root = markov_parser.read_XML(m_dom_parser, filename);
    std::vector<MorvanelDataType*> records;
    markov_parser.parse_XML_data_type(m_root, records, m_header);
    // Ownership passes to m_types here; the plain pointers in records stay valid because the
    // objects themselves do not move.
    for (MorvanelDataType* record : records)
        m_types.emplace_back(record);
    resolve_class_file_names(filename, records);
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
    // Parsing works on a copy, so that a failure leaves the caller's header untouched.
    MorvanelDataTypeHeader read_header = header;
    std::vector<MorvanelDataType*> records;
    std::vector<std::unique_ptr<MorvanelDataType>> read;
    try {
        markov_parser.parse_XML_data_type(root, records, read_header);
    } catch (...) {
        // Records appended before the exception have no owner yet, so they are deleted here.
        for (MorvanelDataType* record : records)
            delete record;
        throw;
    }
    for (MorvanelDataType* record : records)
        read.emplace_back(record);
    resolve_class_file_names(index_filename, records);
    classifier.init_ngrams_generic(records);
    // The caller's objects change only from here on, after the steps that read files; an earlier
    // exception lets `read` free the records.
    header = read_header;
    for (auto& record : read) {
        // The pointer is taken before the move, which leaves `record` null.
        classes.push_back(record.get());
        owned.push_back(std::move(record));
    }
}

LetterSequenceModel::LetterSequenceModel(const std::string& index_filename) {
    load_letter_sequence_model(index_filename, header, owned, classes, classifier);
}

bool is_wordnet_source(const MorvanelDataType& type) { return type.source_data_type == "wordnet"; }

std::vector<std::string> read_class_words(const MorvanelDataType& type) {
    std::vector<std::string> words;
    if (is_wordnet_source(type)) {
        // The set is what drops repeated words and sorts them.
        std::set<std::string> synset_words;
        parse_wordnet_file(type.source_filename, synset_words, nullptr);
        words.assign(synset_words.begin(), synset_words.end());
    } else {
        read_file_contents_vector_arg(type.source_filename, words);
    }
    return words;
}

}  // namespace quillan
