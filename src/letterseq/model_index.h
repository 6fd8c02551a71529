// A letter-sequence model index as the model's tools read it: the parsed
// document, the header and the class records, and the words of a class's source.
#pragma once

#include <libxml++/libxml++.h>

#include <memory>
#include <string>
#include <vector>

#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"

namespace quillan {

// Where the file a class record of the index `index_filename` names is: a
// relative name is taken in the current folder when a file of that name is
// there, else beside the index (in its folder). A name that names no file in
// either place (one still to be written) is taken beside the index when the
// folder it would be in there exists, else as it stands. Absolute and empty
// names stay as they are. So an index may name its files relative to its own
// folder, and one that names them relative to the folder the programs run in
// keeps working there.
std::string class_file_path(const std::string& index_filename, const std::string& name);

// The five file names of each record (filename, source_filename,
// destination_filename, eval_filename, training_ignore_filename) as
// class_file_path finds them.
void resolve_class_file_names(const std::string& index_filename, const std::vector<MorvanelDataType*>& records);

class ModelIndex {
public:
    // Reads the index with MarkovParser (which prints the root element's
    // name) and resolves its records' file names (resolve_class_file_names);
    // throws xmlpp::parse_error naming the file when it cannot be read. The
    // parsed document keeps the names as written.
    explicit ModelIndex(const std::string& filename);

    ModelIndex(const ModelIndex&) = delete;
    ModelIndex& operator=(const ModelIndex&) = delete;

    // The parsed document, for tools that write the index back.
    xmlpp::DomParser& dom_parser() { return m_dom_parser; }
    xmlpp::Element* root() const { return m_root; }
    const MorvanelDataTypeHeader& header() const { return m_header; }
    // The class records in index order; owned by the index.
    const std::vector<std::unique_ptr<MorvanelDataType>>& types() const { return m_types; }
    // The same records as the classifier takes them.
    std::vector<MorvanelDataType*> records() const;
    // Throws std::runtime_error "class <name>: source <file>: <reason>" for
    // the first class whose source cannot be read: the word readers read such
    // a file as an empty one, which must not pass for a class without words.
    void require_sources() const;

private:
    xmlpp::DomParser m_dom_parser;
    xmlpp::Element* m_root = nullptr;
    MorvanelDataTypeHeader m_header;
    std::vector<std::unique_ptr<MorvanelDataType>> m_types;
};

// Reads the index `index_filename` into `header` and new class records
// (appended to `classes`, owned by `owned` in the same order), resolves their
// file names (resolve_class_file_names) and fills their n-gram tables with
// `classifier`. The engine loads its model through this, and so does whatever
// writes training lines for the engine's models, so that both classify a word
// alike. Throws xmlpp::parse_error naming the file when the index or an
// n-gram file cannot be read; `header`, `owned` and `classes` are then as
// they were.
void load_letter_sequence_model(const std::string& index_filename, MorvanelDataTypeHeader& header,
                                std::vector<std::unique_ptr<MorvanelDataType>>& owned,
                                std::vector<MorvanelDataType*>& classes, Morvanel& classifier);

// A letter-sequence model loaded by load_letter_sequence_model, owned. Unlike
// ModelIndex it keeps no parsed document.
struct LetterSequenceModel {
    // Throws xmlpp::parse_error naming the file when the index cannot be read.
    explicit LetterSequenceModel(const std::string& index_filename);

    LetterSequenceModel(const LetterSequenceModel&) = delete;
    LetterSequenceModel& operator=(const LetterSequenceModel&) = delete;

    MorvanelDataTypeHeader header;
    std::vector<std::unique_ptr<MorvanelDataType>> owned;
    // The same classes, in index order, as the classifier and the features take them.
    std::vector<MorvanelDataType*> classes;
    Morvanel classifier;
};

// True when the class's source is a WordNet data file (source_data_type "wordnet").
bool is_wordnet_source(const MorvanelDataType& type);

// The words of the class's source_filename: for a WordNet data file every
// word of its synsets, once each, in ascending order ("_" read as a blank);
// otherwise the trimmed non-empty lines of the word list, in file order. A
// file that cannot be read gives no words: callers that must tell test it first.
std::vector<std::string> read_class_words(const MorvanelDataType& type);

}  // namespace quillan
