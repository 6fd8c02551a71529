/*
 * Collects the sentences of a treebank document as lists of lexical entries, one entry per word.
 * Both parse calls clear the previous results and then let the base class drive the callbacks. A
 * sentence is built in m_current and moves to m_sentences only when its outermost element closes,
 * so one cut short by a failed parse is never handed out and is freed by the next parse or the
 * destructor.
 */
#include "CrfTrainingLdtSaxParser.h"

namespace quillan {

CrfTrainingLdtSaxParser::CrfTrainingLdtSaxParser(log4cpp::Category* pmain_cat)
    : SafeSaxParser(false), m_pmain_cat(pmain_cat) {}

CrfTrainingLdtSaxParser::~CrfTrainingLdtSaxParser() { discard_open_sentence(); }

void CrfTrainingLdtSaxParser::discard_open_sentence() {
    if (m_current != nullptr) {
        for (LexicalEntry* entry : *m_current)
            delete entry;
        delete m_current;
        m_current = nullptr;
    }
    // With a depth left over from a broken document, the next "sentence" would not count as
    // outermost and would get no list.
    m_sentence_depth = 0;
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

// Names are compared as bytes: Glib::ustring's own comparison collates by
// locale, which costs more than the rest of the reading.
void CrfTrainingLdtSaxParser::on_start_element(const Glib::ustring& ustring_name, const AttributeList& attributes) {
    const std::string& name = ustring_name.raw();
    if (name == "sentence") {
        // Only the outermost sentence gets a list; words of a nested one join it. For one nested
        // level the depth runs 1, 2, 1, 0, and the list is filed at 0.
        if (m_sentence_depth++ == 0)
            m_current = new Sentence();
        return;
    }
    if (name != "word" || m_current == nullptr)
        return;
    // An attribute that is absent leaves its string empty, and the word is still entered.
    std::string lemma;
    std::string form;
    std::string postag;
    for (const auto& attribute : attributes) {
        const std::string& attribute_name = attribute.name.raw();
        if (attribute_name == "lemma")
            lemma = sax_attribute_text(attribute.value);
        else if (attribute_name == "form")
            form = sax_attribute_text(attribute.value);
        else if (attribute_name == "postag")
            postag = sax_attribute_text(attribute.value);
    }
    m_current->push_back(new LexicalEntry(lemma, form, postag));
}

void CrfTrainingLdtSaxParser::on_end_element(const Glib::ustring& name) {
    if (name.raw() != "sentence" || m_sentence_depth == 0)
        return;
    if (--m_sentence_depth > 0)
        return;
    // Each sentence gets this closing entry, even one without words, so no filed list is empty.
    m_current->push_back(new LexicalEntry("", ".", "$."));
    m_sentences.push_back(m_current);
    // m_sentences now holds the pointer; kept here, it would be deleted by discard_open_sentence.
    m_current = nullptr;
}

void CrfTrainingLdtSaxParser::on_characters(const Glib::ustring& /*characters*/) {}

void CrfTrainingLdtSaxParser::on_error(const Glib::ustring& text) {
    log_sax_error(m_pmain_cat, text);
}

void CrfTrainingLdtSaxParser::on_fatal_error(const Glib::ustring& text) {
    log_sax_fatal_error(m_pmain_cat, text);
    // Only fatal errors set the flag; on_error just logs.
    m_fatal_error_occurred = true;
}

}  // namespace quillan
