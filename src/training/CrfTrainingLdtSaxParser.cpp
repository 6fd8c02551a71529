/*
 * Turns treebank XML into a list of sentences, held as vectors of heap-allocated entries. Element
 * events go to the shared treebank reader, which calls back the nested handler with sentence and
 * word events; the handler fills one open sentence and moves it to the list when its outermost end
 * arrives. The parser owns the open sentence and frees it if it stays unfinished, while listed
 * sentences are the caller's to free.
 */
#include "training/CrfTrainingLdtSaxParser.h"

namespace quillan {

CrfTrainingLdtSaxParser::CrfTrainingLdtSaxParser(log4cpp::Category* pmain_cat)
    : SafeSaxParser(false), m_pmain_cat(pmain_cat), m_sentence_reader(*this) {}

CrfTrainingLdtSaxParser::~CrfTrainingLdtSaxParser() { discard_open_sentence(); }

// Leaves listed sentences alone, because m_current is null once a sentence has been listed. The
// treebank reader is reset even when no sentence is open.
void CrfTrainingLdtSaxParser::discard_open_sentence() {
    if (m_current != nullptr) {
        for (LexicalEntry* entry : *m_current)
            delete entry;
        delete m_current;
        m_current = nullptr;
    }
    m_treebank.reset();
}

void CrfTrainingLdtSaxParser::start_parse() {
    // Emptied here too: a file that cannot be opened never starts a document,
    // and must not hand out the previous document's sentences again.
    m_sentences.clear();
    discard_open_sentence();
    m_fatal_error_occurred = false;
}

void CrfTrainingLdtSaxParser::parse_file(const Glib::ustring& filename) {
    start_parse();
    SafeSaxParser::parse_file(filename);
}

void CrfTrainingLdtSaxParser::parse_memory(const Glib::ustring& contents) {
    start_parse();
    SafeSaxParser::parse_memory(contents);
}

void CrfTrainingLdtSaxParser::on_start_document() {
    m_sentences.clear();
    discard_open_sentence();
}

void CrfTrainingLdtSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    m_treebank.start_element(name.raw(), attributes, m_sentence_reader);
}

void CrfTrainingLdtSaxParser::on_end_element(const Glib::ustring& /*name*/) {
    m_treebank.end_element(m_sentence_reader);
}

// A sentence nested in another keeps its words in the enclosing one; a word
// outside any sentence is passed over.
void CrfTrainingLdtSaxParser::SentenceReader::treebank_sentence_start(const TreebankPlace& place) {
    // Depth 1 is the outermost sentence. Allocating at depth 2 as well would overwrite m_current
    // and lose the enclosing sentence.
    if (place.sentence_depth == 1)
        m_parser.m_current = new Sentence();
}

void CrfTrainingLdtSaxParser::SentenceReader::treebank_word(const TreebankWordAttributes& word,
                                                            const TreebankPlace& /*place*/) {
    if (m_parser.m_current != nullptr)
        m_parser.m_current->push_back(new LexicalEntry(word.lemma, word.form, word.postag));
}

void CrfTrainingLdtSaxParser::SentenceReader::treebank_sentence_end(const TreebankPlace& place) {
    if (place.sentence_depth != 1 || m_parser.m_current == nullptr)
        return;
    // The closing token is added even when no word was read, so a listed sentence is never empty;
    // two words give three entries.
    m_parser.m_current->push_back(new LexicalEntry("", ".", "$."));
    m_parser.m_sentences.push_back(m_parser.m_current);
    // The list now holds the pointer; if it stayed here, the next discard would free a listed
    // sentence.
    m_parser.m_current = nullptr;
}

void CrfTrainingLdtSaxParser::on_characters(const Glib::ustring& /*characters*/) {}

void CrfTrainingLdtSaxParser::on_error(const Glib::ustring& text) {
    log_sax_error(m_pmain_cat, text);
}

void CrfTrainingLdtSaxParser::on_fatal_error(const Glib::ustring& text) {
    log_sax_fatal_error(m_pmain_cat, text);
    m_fatal_error_occurred = true;
}

}  // namespace quillan
