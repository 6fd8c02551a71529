// The Latin Dependency Treebank (ldt-2.1 in the shared corpora folder) as the
// tests and the benchmarks read it: its files, and per file its sentences as
// (form, lemma, postag) words in document order. Free of GoogleTest, so that
// both link it; files are parsed with the shared safe XML settings, like every
// other reader of XML in Quillan.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillan::corpus {

struct TreebankWord {
    std::string form;
    std::string lemma;
    std::string postag;  // nine letters: part of speech, person, number, tense, mood, voice, gender, case, degree
};
using TreebankSentence = std::vector<TreebankWord>;

// The treebank folder (ldt-2.1) of a corpora folder; "" when `corpora_dir` is
// empty or holds no such folder.
std::string treebank_folder(const std::string& corpora_dir);

// The treebank files (*.tb.xml) of `folder`, sorted by name; empty when the
// folder is "" or not a directory.
std::vector<std::string> treebank_files(const std::string& folder);

// The sentences of one treebank file in document order (at most
// `max_sentences`, 0 for all), without the artificial (elliptic) words that
// the annotators inserted; a sentence of such words alone stays, empty.
// Throws what the XML reader throws on a file that cannot be parsed, or that
// declares entities (util/safe_xml.h).
std::vector<TreebankSentence> read_treebank_file(const std::string& path, std::size_t max_sentences = 0);

}  // namespace quillan::corpus
