// The one reader of the Latin treebank's XML format. Every reader of treebank
// files (the training-set creator, the text extractor, the evaluation's token
// sequences, the LexicalEntry filler, the tests' and benchmarks' corpus
// reader) walks the document through it, so that how the format is read is
// decided here once:
//
//   <treebank>                         (any other root is read the same way)
//     <header>...</header>             (any other element: passed through)
//     <body>                           (optional wrapper, passed through)
//       <sentence id="1">
//         <word id="1" form="Gallia" lemma="Gallia1" postag="n-s---fn-" .../>
//         <word id="2" artificial="elliptic" form="[0]" .../>
//       </sentence>
//     </body>
//   </treebank>
//
// The reader reports what it sees to a TreebankHandler: each "sentence" that
// opens and closes (with how many sentences enclose it), each "word" with its
// attributes and whether it stands directly in a sentence, and each
// "treebank" that closes. What to make of an odd document (a word outside any
// sentence, a sentence inside another) is the handler's decision.
//
// It is fed by a SAX handler (TreebankXmlReader::start_element/end_element
// from on_start_element/on_end_element of a SafeSaxParser) or walks a parsed
// DOM (walk_treebank_elements, read_treebank_xml_file); either way documents
// are parsed with the safe settings of util/safe_xml.h.
#pragma once

#include <libxml++/parsers/saxparser.h>

#include <string>
#include <vector>

namespace xmlpp {
class Element;
}

namespace quillan {

// The attributes of one "word" element that the readers use. A missing
// attribute reads as "", and its has_ flag says whether it was there.
struct TreebankWordAttributes {
    std::string form;
    std::string lemma;
    std::string postag;  // the nine-letter positional tag
    bool has_form = false;
    bool has_lemma = false;
    bool has_postag = false;
    // Carries "artificial" (whatever its value): a word the annotators
    // inserted for an ellipsis, absent from the text.
    bool artificial = false;
};

// The attributes of a "word" element as a SAX parser hands them over (values
// through sax_attribute_text), or of a parsed element. Of a repeated
// attribute the first counts.
TreebankWordAttributes read_treebank_word(const xmlpp::SaxParser::AttributeList& attributes);
TreebankWordAttributes read_treebank_word(const xmlpp::Element& word);

// Where an element of the format stands.
struct TreebankPlace {
    // Open "sentence" elements around it; for a sentence's own start and end,
    // itself included (1 for a sentence in no other).
    int sentence_depth = 0;
    // The element's parent is a "sentence".
    bool parent_is_sentence = false;
};

// What a reader of the format does with what the reader sees. Every event
// does nothing unless overridden.
class TreebankHandler {
public:
    virtual ~TreebankHandler() = default;

    virtual void treebank_sentence_start(const TreebankPlace& place);
    virtual void treebank_sentence_end(const TreebankPlace& place);
    virtual void treebank_word(const TreebankWordAttributes& word, const TreebankPlace& place);
    // A "word" of a parsed document: reads its attributes and hands them to
    // treebank_word. A handler that fills something from the element itself
    // overrides this one instead.
    virtual void treebank_word_element(xmlpp::Element& word, const TreebankPlace& place);
    // A "treebank" element closes.
    virtual void treebank_end(const TreebankPlace& place);
};

// The walk through one document: which elements are open, and the events
// each start and end of an element gives. Element names are compared
// exactly, as bytes.
class TreebankXmlReader {
public:
    // Forgets the elements open from an earlier document (one that ended in
    // an error included).
    void reset();

    // An element of a SAX parse starts or ends.
    void start_element(const std::string& name, const xmlpp::SaxParser::AttributeList& attributes,
                       TreebankHandler& handler);
    void end_element(TreebankHandler& handler);

    // An element of a parsed document starts (its name from get_name()).
    void start_element(xmlpp::Element& element, TreebankHandler& handler);

private:
    enum class Kind : char { treebank, body, sentence, word, other };
    static Kind kind_of(const std::string& name);
    TreebankPlace place() const;
    void opened(Kind kind, TreebankHandler& handler);

    std::vector<Kind> m_open;
    int m_sentence_depth = 0;
};

// How far a walk of a parsed document descends.
enum class TreebankDescent {
    // Into every element: sentences and words are found wherever they stand.
    everywhere,
    // Into "treebank", "body" and "sentence" elements only: the content of
    // any other element (a "header", a "word") is passed over.
    format_elements,
};

// Walks the elements below `parent` (not `parent` itself) in document order
// and reports them to `handler`.
void walk_treebank_elements(xmlpp::Element& parent, TreebankHandler& handler, TreebankDescent descent);

// Parses the file `path` with the safe settings and reports every element of
// the document, its root included, to `handler`. Throws what
// parse_safe_xml_file throws: a file that cannot be read, that is not
// well-formed (the message names the file and the line) or that declares
// entities.
void read_treebank_xml_file(const std::string& path, TreebankHandler& handler);

}  // namespace quillan
