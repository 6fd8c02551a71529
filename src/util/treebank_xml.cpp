/*
 * Turns either a SAX parse or a walk over a parsed DOM into the same kinds of handler events. Both
 * feed one reader, which keeps a stack of open element kinds and a count of open sentences, and
 * works out each TreebankPlace from these two. Each start therefore needs its matching end, and a
 * reader that carries on after a broken-off document needs reset() first.
 */
#include "util/treebank_xml.h"

#include <libxml++/libxml++.h>

#include <cstddef>
#include <string_view>

#include "util/safe_xml.h"

namespace quillan {

namespace {

// The attributes of a "word" the readers use, each with its place in the
// record. Names are compared as views: their sizes first, without a library
// call apiece.
struct WordField {
    std::string_view name;  // of a literal: data() ends with a NUL
    std::string TreebankWordAttributes::*value;
    bool TreebankWordAttributes::*present;
};

// Both overloads of read_treebank_word loop over this table, so a row added here is read from SAX
// and DOM alike.
const WordField kWordFields[] = {
    {"form", &TreebankWordAttributes::form, &TreebankWordAttributes::has_form},
    {"lemma", &TreebankWordAttributes::lemma, &TreebankWordAttributes::has_lemma},
    {"postag", &TreebankWordAttributes::postag, &TreebankWordAttributes::has_postag},
};

// Stands outside the table because only its presence counts and there is no text to store.
constexpr std::string_view kArtificial = "artificial";

}  // namespace

TreebankWordAttributes read_treebank_word(const xmlpp::SaxParser::AttributeList& attributes) {
    TreebankWordAttributes word;
    for (const auto& attribute : attributes) {
        const std::string_view name = attribute.name.raw();
        if (name == kArtificial) {
            word.artificial = true;
            continue;
        }
        for (const WordField& field : kWordFields) {
            if (name != field.name)
                continue;
            // The flag decides, not the text: after form="" a second form="a" is ignored and form
            // stays empty.
            if (!(word.*field.present)) {
                word.*field.present = true;
                word.*field.value = sax_attribute_text(attribute.value);
            }
            break;
        }
    }
    return word;
}

TreebankWordAttributes read_treebank_word(const xmlpp::Element& element) {
    TreebankWordAttributes word;
    for (const WordField& field : kWordFields) {
        if (const xmlpp::Attribute* attribute = element.get_attribute(field.name.data())) {
            word.*field.present = true;
            word.*field.value = attribute->get_value().raw();
        }
    }
    word.artificial = element.get_attribute(kArtificial.data()) != nullptr;
    return word;
}

void TreebankHandler::treebank_sentence_start(const TreebankPlace& /*place*/) {}

void TreebankHandler::treebank_sentence_end(const TreebankPlace& /*place*/) {}

void TreebankHandler::treebank_word(const TreebankWordAttributes& /*word*/, const TreebankPlace& /*place*/) {}

// Only the DOM walk arrives here; a SAX parse calls treebank_word directly.
void TreebankHandler::treebank_word_element(xmlpp::Element& word, const TreebankPlace& place) {
    treebank_word(read_treebank_word(word), place);
}

void TreebankHandler::treebank_end(const TreebankPlace& /*place*/) {}

void TreebankXmlReader::reset() {
    // Cleared together with the depth, which between events equals the number of sentence entries
    // on the stack.
    m_open.clear();
    m_sentence_depth = 0;
}

TreebankXmlReader::Kind TreebankXmlReader::kind_of(const std::string& name) {
    using namespace std::string_view_literals;
    const std::string_view view = name;
    if (view == "word"sv)
        return Kind::word;
    if (view == "sentence"sv)
        return Kind::sentence;
    if (view == "body"sv)
        return Kind::body;
    if (view == "treebank"sv)
        return Kind::treebank;
    return Kind::other;
}

// Describes the element's surroundings, so the element itself must not be on the stack when this
// is called.
TreebankPlace TreebankXmlReader::place() const {
    TreebankPlace place;
    place.sentence_depth = m_sentence_depth;
    place.parent_is_sentence = !m_open.empty() && m_open.back() == Kind::sentence;
    return place;
}

void TreebankXmlReader::opened(Kind kind, TreebankHandler& handler) {
    if (kind != Kind::sentence) {
        // Kind::other is pushed too: end_element is given no name and takes the top entry as the
        // element that closes.
        m_open.push_back(kind);
        return;
    }
    // The sentence counts in its own depth; its parent is what encloses it.
    ++m_sentence_depth;
    // Taken before the push, or the sentence would appear as its own parent. A sentence directly
    // inside an outermost one gives depth 2 and parent_is_sentence true.
    const TreebankPlace where = place();
    m_open.push_back(kind);
    handler.treebank_sentence_start(where);
}

void TreebankXmlReader::start_element(const std::string& name, const xmlpp::SaxParser::AttributeList& attributes,
                                      TreebankHandler& handler) {
    const Kind kind = kind_of(name);
    // Reported before opened() pushes it. A word inside another element of a sentence gets depth 1
    // but parent_is_sentence false.
    if (kind == Kind::word)
        handler.treebank_word(read_treebank_word(attributes), place());
    opened(kind, handler);
}

void TreebankXmlReader::start_element(xmlpp::Element& element, TreebankHandler& handler) {
    const Kind kind = kind_of(element.get_name().raw());
    if (kind == Kind::word)
        handler.treebank_word_element(element, place());
    opened(kind, handler);
}

void TreebankXmlReader::end_element(TreebankHandler& handler) {
    // A parser reports no end without its start; one more is passed over.
    if (m_open.empty())
        return;
    const Kind kind = m_open.back();
    if (kind == Kind::sentence) {
        m_open.pop_back();
        // After the pop but before the decrement, so the end reports the same place as the start
        // did.
        handler.treebank_sentence_end(place());
        --m_sentence_depth;
        return;
    }
    m_open.pop_back();
    if (kind == Kind::treebank)
        handler.treebank_end(place());
}

namespace {

bool descends_into(const xmlpp::Element& element, TreebankDescent descent) {
    if (descent == TreebankDescent::everywhere)
        return true;
    // get_name() gives a copy: keep it alive while its text is compared.
    const Glib::ustring name = element.get_name();
    return name.raw() == "treebank" || name.raw() == "body" || name.raw() == "sentence";
}

// Walks libxml's own sibling links: get_children() would build a list of
// every node first.
void walk_children(xmlpp::Element& parent, TreebankXmlReader& reader, TreebankHandler& handler,
                   TreebankDescent descent);

void walk_element(xmlpp::Element& element, TreebankXmlReader& reader, TreebankHandler& handler,
                  TreebankDescent descent) {
    reader.start_element(element, handler);
    // An element that is not descended into still gets its start and end, which keeps the stack
    // balanced.
    if (descends_into(element, descent))
        walk_children(element, reader, handler, descent);
    reader.end_element(handler);
}

void walk_children(xmlpp::Element& parent, TreebankXmlReader& reader, TreebankHandler& handler,
                   TreebankDescent descent) {
    // The next sibling is read after the element was reported, so a handler must not remove that
    // element from the tree.
    for (xmlpp::Node* node = parent.get_first_child(); node != nullptr; node = node->get_next_sibling()) {
        if (auto* element = dynamic_cast<xmlpp::Element*>(node))
            walk_element(*element, reader, handler, descent);
    }
}

}  // namespace

void walk_treebank_elements(xmlpp::Element& parent, TreebankHandler& handler, TreebankDescent descent) {
    // The new reader knows nothing of parent: even if that is a sentence, its direct words report
    // depth 0 and parent_is_sentence false.
    TreebankXmlReader reader;
    walk_children(parent, reader, handler, descent);
}

void read_treebank_xml_file(const std::string& path, TreebankHandler& handler) {
    // The parser owns the document, so elements passed to the handler must not be kept beyond this
    // call.
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, path);
    xmlpp::Document* document = parser.get_document();
    xmlpp::Element* root = document != nullptr ? document->get_root_node() : nullptr;
    if (root == nullptr)
        return;
    TreebankXmlReader reader;
    walk_element(*root, reader, handler, TreebankDescent::everywhere);
}

}  // namespace quillan
