#include "engine/text_segments.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/xml_region.h"

namespace quillan {

TextSegments::TextSegments(const std::string& text, LetterTrieNode* abbreviations, const Lexicon& lexicon,
                           KnownForm known, bool less_than_marks)
    : m_scanner(text, abbreviations),
      m_marker(lexicon, SEPARATORS),
      m_known(std::move(known)),
      m_less_than_marks(less_than_marks) {}

bool TextSegments::next(std::vector<Glib::ustring>& marked, std::size_t count) {
    if (m_done)
        return false;
    const std::size_t before = marked.size();
    // Scanned in pieces of at least this many tokens, so that the marker's
    // look-ahead is rarely cut short.
    constexpr std::size_t kPiece = 1024;
    while (!m_done && marked.size() - before < count) {
        const std::size_t from = m_raw.size();
        m_scanner.next(m_raw, std::max(kPiece, count - (marked.size() - before)));
        if (m_known) {
            // Token by token, so the tokens scanned before are split already.
            std::vector<Glib::ustring> fresh(std::make_move_iterator(m_raw.begin() + static_cast<std::ptrdiff_t>(from)),
                                             std::make_move_iterator(m_raw.end()));
            split_enclitics(fresh, m_known);
            m_raw.erase(m_raw.begin() + static_cast<std::ptrdiff_t>(from), m_raw.end());
            m_raw.insert(m_raw.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        }
        if (m_less_than_marks) {
            static const Glib::ustring less_than("&lt;");
            for (std::size_t i = from; i < m_raw.size(); ++i) {
                if (m_raw[i].raw() == XmlRegion::kLessThanMark)
                    m_raw[i] = less_than;
            }
        }
        const bool last = m_scanner.done();
        m_any_token = m_any_token || !m_raw.empty();
        // A text without tokens has no sentence, not one empty sentence.
        if (m_any_token) {
            const std::size_t used = m_marker.mark(m_raw, last, marked);
            m_raw.erase(m_raw.begin(), m_raw.begin() + static_cast<std::ptrdiff_t>(used));
        }
        m_done = last;
    }
    return true;
}

}  // namespace quillan
