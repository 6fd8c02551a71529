// The Latin Dependency Treebank of the shared corpora for the tests that need
// real Latin sentences: the shared reader (tests/common/treebank_reader.h, which
// the benchmarks read it with too) under the names the tests use. A test
// folder that includes this links quillan_treebank_reader.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"
#include "treebank_reader.h"

namespace quillan::test {

using LdtWord = corpus::TreebankWord;
using LdtSentence = corpus::TreebankSentence;

// The treebank file `name` (such as "phi0448.phi001.perseus-lat1.tb.xml");
// "" when the corpora are absent.
inline std::string ldt_file(const std::string& name) {
    return corpora_dir().empty() ? std::string() : corpora_dir() + "/ldt-2.1/" + name;
}

// The treebank files, sorted; empty when the corpora are absent.
inline std::vector<std::string> ldt_files() {
    return corpus::treebank_files(corpus::treebank_folder(corpora_dir()));
}

// The sentences of a treebank file in document order (at most
// `max_sentences`, 0 for all), without the artificial (elliptic) words that
// the annotators inserted.
inline std::vector<LdtSentence> read_ldt_sentences(const std::string& path, std::size_t max_sentences = 0) {
    return corpus::read_treebank_file(path, max_sentences);
}

}  // namespace quillan::test
