// The SAX filter of the engine's XML road (Quillan::tag_xml): it copies a
// document and has the text of the analysed elements tagged in its place.
//
// While the document is parsed the filter only collects: the copied document
// and, for every analysed element, the text to tag (an XmlRegion: its
// character data, the elements nested in it as inline markup, which the
// tokenizer keeps as tags). write_result then tags those texts in document
// order, the sentence numbering running on from one to the next, and writes
// the document. So a document that turns out to be malformed is refused
// before anything of it is tagged.
//
// What is copied: start tags with their attributes and end tags, and all
// character data (CDATA sections as escaped text), every text and attribute
// value escaped once, so that "AT&amp;T" comes back as "AT&amp;T". The XML
// declaration, the document type declaration, comments and processing
// instructions are not copied. The tagging result stands between the start
// and end tag of the analysed element: TEI token elements without the
// document frame, or, with the engine's CoNLL output, the rows as text.
//
// An element of the excluded set inside an analysed element is kept in its
// place as it was, untagged; an analysed element inside an excluded one is
// not tagged. (Element names are compared as the parser reports them,
// prefix included.)
//
// The parse runs with the safe settings of SafeSaxParser (no entity
// substitution, no DTD, no network; a DTD that declares an entity is refused).
// Parse errors are logged ("Error occurred during parsing! ...", "Fatal error
// occurred during parsing! ...") and end the parse with xmlpp's exception.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/xml_region.h"
#include "util/safe_xml.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class Quillan;

class QuillanSaxParser : public SafeSaxParser {
public:
    // Nothing is owned: the logger (may be null), the output stream, the two
    // name sets and the engine must outlive the filter.
    QuillanSaxParser(log4cpp::Category* pmain_cat, std::ostream* pos, const std::set<std::string>* panalyze_tags,
                     const std::set<std::string>* pxml_exclude_tags, Quillan* pquillan, bool debug_info);
    ~QuillanSaxParser() override;

    // Without the outside lemmatizer, the engine tags the document's texts as
    // if the setting use_lemmatizer were off (on by default).
    void set_use_lemmatizer(bool use_lemmatizer) { m_use_lemmatizer = use_lemmatizer; }
    // Parses a document held in memory (at most INT_MAX bytes).
    void parse_document(const std::string& document);
    // After a parse that succeeded: tags the collected texts and writes the
    // document to the output stream. Throws what the engine throws; nothing
    // is written then.
    void write_result();

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    void on_cdata_block(const Glib::ustring& text) override;
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    // A stretch of the output: copied text, or an analysed element's text to tag.
    struct Piece {
        std::string text;
        XmlRegion region;
        bool tagged = false;
    };

    std::string& output_text();
    void flush_chars(std::string& to);
    void write_start_tag(std::string& to, const Glib::ustring& name, const AttributeList& attributes);

    log4cpp::Category* m_pmain_cat;
    std::ostream* m_pos;
    XmlRegion m_pos_tagged;  // the text of the analysed element being read
    const std::set<std::string>* m_panalyze_tags;
    const std::set<std::string>* m_pxml_exclude_tags;
    std::multiset<std::string> m_active_tags;          // analysed elements open
    std::multiset<std::string> m_active_exclude_tags;  // excluded elements open outside analysed ones
    Quillan* m_pquillan;
    bool m_debug_info;
    bool m_use_lemmatizer = true;
    std::string m_chars;  // character data since the last element event
    bool m_fatal_error_occurred = false;
    std::string m_fatal_error;  // the parser's first fatal error
    int m_sentence_index = -1;

    std::vector<Piece> m_pieces;
    // An excluded element inside an analysed one, copied as it stands: its
    // text so far and the number of its elements open.
    std::string m_kept;
    int m_kept_depth = 0;
};

}  // namespace quillan
