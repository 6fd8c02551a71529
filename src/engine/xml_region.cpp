/*
 * Collects the text of one element for tagging and afterwards rebuilds the tagged result. Text,
 * markup and kept pieces go into one string in call order, while the kept pieces also go into a
 * list whose index is written into their mark. restore() reads those indexes back from the
 * tagger's output, so it has to run on the same object before clear() empties the list.
 */
#include "engine/xml_region.h"

#include <glibmm/ustring.h>

#include "util/common_utils.h"

namespace quillan {

namespace {

const char kKeptMark[] = "<quillan_kept n=\"";
constexpr std::size_t kKeptMarkLength = sizeof(kKeptMark) - 1;

// The number of the kept piece whose mark begins at `at`, and the mark's
// end; false when no whole mark begins there.
bool read_kept_mark(const std::string& text, std::size_t at, std::size_t& k, std::size_t& end) {
    if (text.compare(at, kKeptMarkLength, kKeptMark) != 0)
        return false;
    std::size_t i = at + kKeptMarkLength;
    // At most nine digits are read, so k stays below 1000000000 and cannot overflow. With a tenth
    // digit the closing characters do not match and the mark is refused.
    std::size_t digits = 0;
    k = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9) {
        k = k * 10 + static_cast<std::size_t>(text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0 || text.compare(i, 3, "\"/>") != 0)
        return false;
    end = i + 3;
    return true;
}

}  // namespace

const char* const XmlRegion::kLessThanMark = "<quillan_lt/>";

// Copies the runs between '<' characters and puts the mark in place of each one, so "a<b" is
// stored as "a", the mark and "b".
void XmlRegion::add_text(const std::string& text) {
    std::size_t from = 0;
    for (std::size_t lt = text.find('<'); lt != std::string::npos; lt = text.find('<', from)) {
        m_text.append(text, from, lt - from);
        m_text += kLessThanMark;
        from = lt + 1;
    }
    m_text.append(text, from, std::string::npos);
}

void XmlRegion::add_markup(const std::string& tag) { m_text += tag; }

void XmlRegion::add_kept(const std::string& piece) {
    // The number is taken before the piece is pushed, so it equals the piece's index: the first
    // piece gets 0.
    m_text += kKeptMark + std::to_string(m_kept.size()) + "\"/>";
    m_kept.push_back(piece);
}

// Both members are emptied together because the numbering restarts at 0 with an empty list.
void XmlRegion::clear() {
    m_text.clear();
    m_kept.clear();
}

std::string XmlRegion::restore(const std::string& result, bool conll) const {
    std::string out;
    out.reserve(result.size());
    if (conll) {
        std::size_t start = 0;
        while (start < result.size()) {
            std::size_t end = result.find('\n', start);
            if (end == std::string::npos)
                end = result.size();
            const std::string line = result.substr(start, end - start);
            // The mark is the row's word form (column 2).
            const std::size_t tab = line.find('\t');
            std::size_t k = 0;
            std::size_t mark_end = 0;
            if (tab != std::string::npos && read_kept_mark(line, tab + 1, k, mark_end) && k < m_kept.size() &&
                (mark_end == line.size() || line[mark_end] == '\t'))
                out += m_kept[k];
            else
                out += xml_escape(Glib::ustring(line)).raw();
            // A newline is written only where the result had one, so a last row without it stays
            // without it.
            if (end < result.size())
                out += '\n';
            start = end + 1;
        }
        return out;
    }
    if (m_kept.empty())
        return result;
    std::size_t from = 0;
    for (std::size_t at = result.find(kKeptMark); at != std::string::npos; at = result.find(kKeptMark, from)) {
        std::size_t k = 0;
        std::size_t end = 0;
        // An unreadable mark or a number with no piece stays as text: output runs up to and
        // including its '<', and the search resumes right behind it.
        if (!read_kept_mark(result, at, k, end) || k >= m_kept.size()) {
            out.append(result, from, at + 1 - from);
            from = at + 1;
            continue;
        }
        out.append(result, from, at - from);
        out += m_kept[k];
        from = end;
    }
    out.append(result, from, std::string::npos);
    return out;
}

}  // namespace quillan
