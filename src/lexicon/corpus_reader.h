// The one shape of the readers of annotated corpora that training sets are
// made from: a file in, sentences of new LexicalEntry objects out (one entry
// per token, with its word form and gold part of speech, and the lemma and
// morphological categories where the corpus has them), and a file that cannot
// be read or does not parse reported by an error naming the file (and the
// line, where there is one).
//
// The readers, each in the lowest layer that holds what it reads with:
//
//   lexicon/text_corpus_readers.h        SUSANNE, Penn Treebank tagged text, CoNLL
//   training/training_corpus_readers.h   TEI, LDT treebank XML
//   evaluation/corpus_readers.h          OANC stand-off annotation
//
// The training-set creator (tools/Kandrith) reads every corpus kind through a
// table of these readers, one row per kind.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"

namespace quillan {

using CorpusSentence = std::vector<LexicalEntry*>;
using CorpusSentences = std::vector<CorpusSentence*>;

// A corpus file that cannot be read or does not parse; the message names the
// file, and the line where the reader knows it.
class CorpusReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CorpusReader {
public:
    virtual ~CorpusReader() = default;

    // The corpus kind in messages ("TEI", "LDT", "SUSANNE", ...).
    virtual const char* kind() const = 0;

    // Appends the sentences of `filename` to `sentences`; they and their
    // entries become the caller's. Throws CorpusReadError when the file cannot
    // be read or does not parse; the sentences completed before the error
    // may have been appended. A reader is made for one run over the files of
    // its kind and may carry state from one file to the next.
    virtual void read(const std::string& filename, CorpusSentences& sentences) = 0;

    // The other files that reading `filename` reads (none by default), so
    // that no output of the run overwrites them.
    virtual std::vector<std::string> companion_files(const std::string& filename) const;
};

// Throws CorpusReadError "cannot read the <kind> file <name>: <why>" when
// `filename` cannot be opened for reading.
void require_readable_corpus_file(const std::string& filename, const std::string& kind);

// The whole text of a plain-text corpus file. Throws CorpusReadError when it
// cannot be read (as above) or is not UTF-8 ("<kind> file <name>, line <n>:
// not valid UTF-8 text").
std::string read_corpus_text(const std::string& filename, const std::string& kind);

// Where invalid UTF-8 begins in `text`, as a 1-based line number; 0 when the
// text is valid.
std::size_t first_invalid_utf8_line(const std::string& text);

// Deletes the sentences and their entries, and empties the list.
void free_corpus_sentences(CorpusSentences& sentences);

}  // namespace quillan
