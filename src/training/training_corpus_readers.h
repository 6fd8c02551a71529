// The readers of the annotated XML corpora in the shape of
// lexicon/corpus_reader.h: TEI (CrfTrainingTeiSaxParser) and LDT treebank
// XML (CrfTrainingLdtSaxParser). Both parse without entity substitution, DTD
// loading or network access; a file that is not well-formed gives an error
// naming the file and the line where the XML breaks, after the sentences
// completed before that point have been appended.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lexicon/corpus_reader.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class CrfTrainingLdtSaxParser;

class TeiCorpusReader : public CorpusReader {
public:
    // `log` may be null; `ids` (Latin word-form id -> lexicon entry) stays the
    // caller's and gives the words their part of speech.
    TeiCorpusReader(log4cpp::Category* log, const std::map<int, LexicalEntry*>* ids) : m_log(log), m_ids(ids) {}
    const char* kind() const override { return "TEI"; }
    // Logs "tei sax parse successful" at info level after each file it parsed.
    void read(const std::string& filename, CorpusSentences& sentences) override;

private:
    log4cpp::Category* m_log;
    const std::map<int, LexicalEntry*>* m_ids;
};

class LdtCorpusReader : public CorpusReader {
public:
    // `log` (may be null) receives the parser's errors.
    explicit LdtCorpusReader(log4cpp::Category* log);
    ~LdtCorpusReader() override;
    const char* kind() const override { return "LDT"; }
    void read(const std::string& filename, CorpusSentences& sentences) override;

private:
    std::unique_ptr<CrfTrainingLdtSaxParser> m_parser;
};

}  // namespace quillan
