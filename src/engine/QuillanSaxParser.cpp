/*
 * Copies an XML document through and has the content of its analysed elements tagged on the way.
 * Parsing only collects: the SAX callbacks cut the input into an ordered list of pieces, either
 * finished output text or a region for the tokenizer, and write_result tags and joins them, so it
 * has to run after parse_document. Character data gathers in one buffer, which the element
 * callbacks empty before handling their own tag. It goes to the kept markup, the open region or
 * plain output, tested in that order.
 */
#include "engine/QuillanSaxParser.h"

#include <log4cpp/Category.hh>

#include <climits>

#include "engine/Quillan.h"
#include "util/common_utils.h"

namespace quillan {

// Only the log category may be null; the stream, both tag sets and the engine are used through
// their pointers unchecked and must outlive the parser.
QuillanSaxParser::QuillanSaxParser(log4cpp::Category* pmain_cat, std::ostream* pos,
                                   const std::set<std::string>* panalyze_tags,
                                   const std::set<std::string>* pxml_exclude_tags, Quillan* pquillan,
                                   bool debug_info)
    : SafeSaxParser(false),
      m_pmain_cat(pmain_cat),
      m_pos(pos),
      m_panalyze_tags(panalyze_tags),
      m_pxml_exclude_tags(pxml_exclude_tags),
      m_pquillan(pquillan),
      m_debug_info(debug_info) {}

QuillanSaxParser::~QuillanSaxParser() = default;

void QuillanSaxParser::parse_document(const std::string& document) {
    // libxml2 takes the length of an in-memory document as an int.
    if (document.size() > static_cast<std::size_t>(INT_MAX))
        throw xmlpp::parse_error("the XML document is too large");
    configure_safe_xml_parser(*this);
    parse_memory_raw(reinterpret_cast<const unsigned char*>(document.data()), document.size());
    // Whether or not the XML library raised it, a fatal error refuses the document.
    if (m_fatal_error_occurred)
        throw xmlpp::parse_error("the XML document is not well-formed: " + m_fatal_error);
}

void QuillanSaxParser::write_result() {
    // Collected in full before writing, so an exception during tagging leaves the stream
    // untouched.
    std::string document;
    for (const Piece& piece : m_pieces) {
        if (piece.tagged)
            document += m_pquillan->tag_xml_region(piece.region, m_debug_info, m_sentence_index, m_use_lemmatizer);
        else
            document += piece.text;
    }
    *m_pos << document;
}

void QuillanSaxParser::on_start_document() {
    m_active_tags.clear();
    m_active_exclude_tags.clear();
    m_chars.clear();
    m_pos_tagged.clear();
    m_pieces.clear();
    m_kept.clear();
    m_kept_depth = 0;
}

std::string& QuillanSaxParser::output_text() {
    // A tagged region ends the current text piece, so later text opens a new one and document
    // order holds.
    if (m_pieces.empty() || m_pieces.back().tagged)
        m_pieces.emplace_back();
    return m_pieces.back().text;
}

void QuillanSaxParser::flush_chars(std::string& to) {
    // The parser has already resolved entities, so a bare & or < must be escaped again.
    append_parsed_text_escaped(to, m_chars);
    m_chars.clear();
}

void QuillanSaxParser::write_start_tag(std::string& to, const Glib::ustring& name, const AttributeList& attributes) {
    to += '<';
    to += name.raw();
    for (const auto& attribute : attributes) {
        to += ' ';
        to += attribute.name.raw();
        to += "=\"";
        append_parsed_text_escaped(to, sax_attribute_text(attribute.value));
        to += '"';
    }
    // An empty element such as <lb/> comes out as <lb></lb>, since the parser reports a start and
    // an end.
    to += '>';
}

void QuillanSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    const std::string& n = name.raw();
    if (m_kept_depth > 0) {
        flush_chars(m_kept);
        write_start_tag(m_kept, name, attributes);
        // With note excluded, <note><hi>x</hi></note> inside a region takes the depth through 1,
        // 2, 1, 0 and is added as one string.
        ++m_kept_depth;
        return;
    }
    if (!m_active_tags.empty()) {
        m_pos_tagged.add_text(m_chars);
        m_chars.clear();
        if (m_pxml_exclude_tags->count(n) != 0) {
            m_kept.clear();
            write_start_tag(m_kept, name, attributes);
            m_kept_depth = 1;
            return;
        }
        // Nested elements reach the tokenizer as inline markup.
        std::string tag;
        write_start_tag(tag, name, attributes);
        m_pos_tagged.add_markup(tag);
        if (m_panalyze_tags->count(n) != 0)
            m_active_tags.insert(n);
        return;
    }
    std::string& out = output_text();
    flush_chars(out);
    write_start_tag(out, name, attributes);
    if (m_pxml_exclude_tags->count(n) != 0) {
        // While an excluded element is open outside a region, analysed names below it start no
        // region.
        m_active_exclude_tags.insert(n);
    } else if (m_panalyze_tags->count(n) != 0 && m_active_exclude_tags.empty()) {
        // The start tag is already in the output, so the region holds only the element's content.
        m_active_tags.insert(n);
        m_pos_tagged.clear();
    }
}

void QuillanSaxParser::on_end_element(const Glib::ustring& name) {
    const std::string& n = name.raw();
    if (m_kept_depth > 0) {
        flush_chars(m_kept);
        m_kept += "</" + n + ">";
        if (--m_kept_depth == 0) {
            m_pos_tagged.add_kept(m_kept);
            m_kept.clear();
        }
        return;
    }
    if (!m_active_tags.empty()) {
        m_pos_tagged.add_text(m_chars);
        m_chars.clear();
        const auto open = m_active_tags.find(n);
        if (open != m_active_tags.end())
            m_active_tags.erase(open);
        // With p and s analysed, </s> in <p><s>x</s></p> leaves p active and becomes markup; </p>
        // closes the region.
        if (m_active_tags.empty()) {
            // The analysed element itself ends.
            m_pieces.emplace_back();
            m_pieces.back().region = std::move(m_pos_tagged);
            m_pieces.back().tagged = true;
            m_pos_tagged.clear();
            output_text() += "</" + n + ">";
        } else {
            m_pos_tagged.add_markup("</" + n + ">");
        }
        return;
    }
    std::string& out = output_text();
    flush_chars(out);
    out += "</" + n + ">";
    const auto open = m_active_exclude_tags.find(n);
    if (open != m_active_exclude_tags.end())
        m_active_exclude_tags.erase(open);
}

// Appended, because the parser may deliver one run of text in several calls.
void QuillanSaxParser::on_characters(const Glib::ustring& characters) { m_chars += characters.raw(); }

// CDATA joins ordinary text and is written back escaped, without its section markers.
void QuillanSaxParser::on_cdata_block(const Glib::ustring& text) { m_chars += text.raw(); }

void QuillanSaxParser::on_error(const Glib::ustring& text) {
    if (m_pmain_cat != nullptr)
        m_pmain_cat->error("Error occurred during parsing! " + text.raw());
}

void QuillanSaxParser::on_fatal_error(const Glib::ustring& text) {
    if (m_pmain_cat != nullptr)
        m_pmain_cat->fatal("Fatal error occurred during parsing! " + text.raw());
    // The first message is kept; the flag, not the text, marks the failure, so an empty message
    // still refuses the document.
    if (!m_fatal_error_occurred)
        m_fatal_error = text.raw();
    m_fatal_error_occurred = true;
    while (!m_fatal_error.empty() && (m_fatal_error.back() == '\n' || m_fatal_error.back() == ' '))
        m_fatal_error.pop_back();
}

}  // namespace quillan
