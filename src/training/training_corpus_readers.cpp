/*
 * Runs the two SAX parsers behind the common reader interface and turns parse failures into
 * CorpusReadError. Each read parses one file, moves the finished sentences to the caller's list
 * and only then throws, so a broken file still yields its earlier sentences. TEI gets a new parser
 * per file, while LDT reuses one for the reader's lifetime.
 */
#include "training/training_corpus_readers.h"

#include <libxml/SAX2.h>
#include <log4cpp/Category.hh>

#include "training/CrfTrainingLdtSaxParser.h"
#include "training/CrfTrainingTeiSaxParser.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// The TEI reader, remembering the first fatal error of its document with its line.
class LineReportingTeiParser : public CrfTrainingTeiSaxParser {
public:
    using CrfTrainingTeiSaxParser::CrfTrainingTeiSaxParser;
    const std::string& fatal_error_message() const { return m_message; }

protected:
    void on_fatal_error(const Glib::ustring& text) override {
        // Only the first fatal error is kept. The rfind at position 0 tests for a prefix, so a
        // text that already starts with "line " gets no second number.
        if (m_message.empty()) {
            const std::string message = xml_error_text(text.raw());
            const int line = context_ != nullptr ? xmlSAX2GetLineNumber(context_) : 0;
            m_message = line > 0 && message.rfind("line ", 0) != 0 ? "line " + std::to_string(line) + ": " + message
                                                                    : message;
        }
        // The base still has to run: it sets the flag that read() tests.
        CrfTrainingTeiSaxParser::on_fatal_error(text);
    }

private:
    std::string m_message;
};

void append_all(CorpusSentences& from, CorpusSentences& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

}  // namespace

void TeiCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    require_readable_corpus_file(filename, kind());
    // The parser's error flag stays set once raised, so a shared parser would fail every later
    // file.
    LineReportingTeiParser parser(m_log, m_ids);
    parser.parse_file(filename);
    if (m_log != nullptr)
        m_log->info("tei sax parse successful");
    append_all(*parser.get_entry_representations(), sentences);
    if (parser.fatal_error_occurred())
        throw CorpusReadError("TEI file " + filename + " does not parse: " + parser.fatal_error_message());
}

LdtCorpusReader::LdtCorpusReader(log4cpp::Category* log) : m_parser(std::make_unique<CrfTrainingLdtSaxParser>(log)) {}

// Defined here because unique_ptr needs the complete parser type to delete it.
LdtCorpusReader::~LdtCorpusReader() = default;

void LdtCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    const std::string problem = parse_xml_file(*m_parser, filename);
    append_all(*m_parser->get_entry_representations(), sentences);
    if (!problem.empty())
        throw CorpusReadError("LDT file " + problem);
}

}  // namespace quillan
