/*
 * Filters a document's character data into a text stream as parser events arrive. Start and end
 * tags update the set of open ignored elements and the token spacing state, and each text chunk is
 * then trimmed, suppressed or written according to both.
 */
#include "FenwhistleSaxParser.h"

#include <iostream>
#include <utility>

namespace quillan {

FenwhistleSaxParser::FenwhistleSaxParser(std::ostream* out, std::set<std::string> ignore_tags)
    : SafeSaxParser(false), m_pout(out), m_ignore_tags(std::move(ignore_tags)) {}

FenwhistleSaxParser::~FenwhistleSaxParser() = default;

void FenwhistleSaxParser::on_start_document() { m_spacing.reset(); }

void FenwhistleSaxParser::on_start_element(const Glib::ustring& name, const AttributeList&) {
    m_spacing.start_element(name.raw());
    const bool ignored = m_ignore_tags.count(name.raw()) > 0;
    std::cout << "tag: " << name.raw() << '\n' << (ignored ? "yes: \n" : "no\n");
    if (ignored)
        m_active_ignored.insert(name.raw());
}

void FenwhistleSaxParser::on_end_element(const Glib::ustring& name) {
    const std::string& tag = name.raw();
    if (m_spacing.end_element(tag))
        *m_pout << ' ';
    if (m_ignore_tags.count(tag) > 0)
        m_active_ignored.erase(tag);
}

void FenwhistleSaxParser::on_characters(const Glib::ustring& characters) {
    // A line feed byte is never part of a longer UTF-8 sequence, so the bytes
    // can be filtered directly.
    m_filtered.clear();
    // The count outlives the chunk: after a chunk ending in two line feeds, a next chunk of a line
    // feed and "b" yields just "b". Suppressed text advances the count too.
    for (char c : characters.raw()) {
        if (c != '\n') {
            m_filtered += c;
            m_line_feeds = 0;
        } else if (m_line_feeds < 2) {
            m_filtered += c;
            ++m_line_feeds;
        }
    }
    std::cout << "active ignore tags: " << m_active_ignored.size() << '\n';
    // Must come before the early return, so that a punctuation element whose text is suppressed
    // still counts as having text.
    m_spacing.characters();
    if (!m_active_ignored.empty())
        return;
    if (m_spacing.drops_leading_line_feed() && !m_filtered.empty() && m_filtered[0] == '\n')
        m_pout->write(m_filtered.data() + 1, static_cast<std::streamsize>(m_filtered.size() - 1));
    else
        *m_pout << m_filtered;
}

void FenwhistleSaxParser::on_error(const Glib::ustring&) {}

void FenwhistleSaxParser::on_fatal_error(const Glib::ustring&) {}

}  // namespace quillan
