#include "evaluation/corpus_readers.h"

#include <libxml++/libxml++.h>

#include <exception>
#include <functional>
#include <memory>

#include "util/safe_xml.h"
#include "util/treebank_xml.h"

namespace quillan {

namespace {

// Appends without leaking the entry when the vector cannot grow.
void append(std::vector<LexicalEntry*>& entries, std::unique_ptr<LexicalEntry> entry) {
    entries.push_back(entry.get());
    entry.release();
}

// The element children of `parent` in document order. Walks libxml's own
// sibling links: get_children() would build a list of every node first.
template <typename Visit>
void for_each_child_element(xmlpp::Element* parent, Visit visit) {
    for (xmlpp::Node* node = parent->get_first_child(); node != nullptr; node = node->get_next_sibling()) {
        if (auto* element = dynamic_cast<xmlpp::Element*>(node))
            visit(element);
    }
}

// Parses `filename` with the safe settings and hands the root element to
// `read`. On any failure the entries appended so far are deleted again.
bool read_file(const std::string& filename, std::vector<LexicalEntry*>& entries, std::string& error,
               const std::function<void(xmlpp::Element*)>& read) {
    const std::size_t before = entries.size();
    try {
        xmlpp::DomParser parser;
        parse_safe_xml_file(parser, filename);
        xmlpp::Document* document = parser.get_document();
        xmlpp::Element* root = document != nullptr ? document->get_root_node() : nullptr;
        if (root == nullptr) {
            error = filename + ": no document element";
            return false;
        }
        read(root);
        return true;
    } catch (const std::exception& e) {
        for (std::size_t i = before; i < entries.size(); ++i)
            delete entries[i];
        entries.resize(before);
        error = filename + ": " + e.what();
        return false;
    }
}

}  // namespace

void parse_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations, bool omit_spaces) {
    if (pel == nullptr)
        return;
    for_each_child_element(pel, [&](xmlpp::Element* element) {
        const Glib::ustring name = element->get_name();
        if (name == "w" || name == "c") {
            auto entry = std::make_unique<LexicalEntry>();
            entry->parse_tei(element);
            // Blanks between words, as some writers mark them, are no tokens.
            if (omit_spaces && name == "c" && entry->get_word_form() == " ")
                return;
            append(vec_plexical_entry_representations, std::move(entry));
        }
        parse_xml(element, vec_plexical_entry_representations, omit_spaces);
    });
}

namespace {

// The token sequence of parse_ldt_xml: an entry per word, and an end token
// after each sentence and treebank.
class LdtTokenSequence : public TreebankHandler {
public:
    LdtTokenSequence(std::vector<LexicalEntry*>& entries, bool autocorrect)
        : m_entries(entries), m_autocorrect(autocorrect) {}

    void treebank_word_element(xmlpp::Element& word, const TreebankPlace& /*place*/) override {
        auto entry = std::make_unique<LexicalEntry>();
        entry->parse_ldt(&word, m_autocorrect);
        append(m_entries, std::move(entry));
    }
    // Tagger output ends every sentence with a full stop; the treebank often
    // does not, so an end token keeps the sequences in line.
    void treebank_sentence_end(const TreebankPlace& /*place*/) override { append_end(); }
    void treebank_end(const TreebankPlace& /*place*/) override { append_end(); }

private:
    void append_end() {
        auto end = std::make_unique<LexicalEntry>();
        end->set_word_form(".");
        end->set_pos("$.");
        append(m_entries, std::move(end));
    }

    std::vector<LexicalEntry*>& m_entries;
    bool m_autocorrect;
};

}  // namespace

void parse_ldt_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations,
                   bool autocorrect) {
    if (pel == nullptr)
        return;
    // Release 2.1 of the treebank puts the sentences into a "body", read
    // through like the "treebank" element; any other element is passed over.
    LdtTokenSequence tokens(vec_plexical_entry_representations, autocorrect);
    walk_treebank_elements(*pel, tokens, TreebankDescent::format_elements);
}

void parse_oanc_xml(xmlpp::Element* pel, std::vector<LexicalEntry*>& vec_plexical_entry_representations,
                    const Glib::ustring& text) {
    if (pel == nullptr)
        return;
    for_each_child_element(pel, [&](xmlpp::Element* element) {
        auto entry = std::make_unique<LexicalEntry>();
        entry->parse_oanc(element, text);
        append(vec_plexical_entry_representations, std::move(entry));
    });
}

bool read_tei_file(const std::string& filename, std::vector<LexicalEntry*>& entries, bool omit_spaces,
                   std::string& error) {
    return read_file(filename, entries, error,
                     [&](xmlpp::Element* root) { parse_xml(root, entries, omit_spaces); });
}

bool read_ldt_file(const std::string& filename, std::vector<LexicalEntry*>& entries, bool autocorrect,
                   std::string& error) {
    return read_file(filename, entries, error,
                     [&](xmlpp::Element* root) { parse_ldt_xml(root, entries, autocorrect); });
}

bool read_oanc_file(const std::string& filename, const Glib::ustring& text, std::vector<LexicalEntry*>& entries,
                    std::string& error) {
    return read_file(filename, entries, error, [&](xmlpp::Element* root) { parse_oanc_xml(root, entries, text); });
}

std::string oanc_text_filename(const std::string& annotation_filename) {
    // Only the file's own name is cut: a '-' of a folder name is no part of it.
    const std::string::size_type slash = annotation_filename.rfind('/');
    const std::string::size_type own_name = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dash = annotation_filename.rfind('-');
    if (dash == std::string::npos || dash < own_name)
        return std::string();
    return annotation_filename.substr(0, dash) + ".txt";
}

void OancCorpusReader::read(const std::string& filename, CorpusSentences& sentences) {
    const std::string text_filename = oanc_text_filename(filename);
    if (text_filename.empty())
        return;
    require_readable_corpus_file(filename, kind());
    const std::string text = read_corpus_text(text_filename, "OANC text");
    std::vector<LexicalEntry*> entries;
    std::string error;
    if (!read_oanc_file(filename, Glib::ustring(text), entries, error)) {
        if (error.rfind(filename + ": ", 0) == 0)
            error.erase(0, filename.size() + 2);
        throw CorpusReadError("OANC file " + filename + " does not parse: " + xml_error_text(error));
    }
    CorpusSentence* sentence = new CorpusSentence();
    sentences.push_back(sentence);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sentence->push_back(entries[i]);
        if (entries[i]->get_pos() == "." && i + 1 < entries.size()) {
            sentence = new CorpusSentence();
            sentences.push_back(sentence);
        }
    }
}

std::vector<std::string> OancCorpusReader::companion_files(const std::string& filename) const {
    const std::string text_filename = oanc_text_filename(filename);
    if (text_filename.empty())
        return {};
    return {text_filename};
}

}  // namespace quillan
