// The XML roads: a document parsed by the engine's SAX filter (tag_xml), and a
// file scanned as characters for the elements a caller names (tag_xml_file).
#include <log4cpp/Category.hh>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/Quillan.h"
#include "engine/QuillanSaxParser.h"
#include "engine/tagging_request.h"
#include "engine/xml_region.h"
#include "text/utf8_input.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The index just past the end of the markup that begins with the '<' at
// `at`: a comment, CDATA section, processing instruction or declaration as a
// whole (a document type declaration with its internal subset), a tag up to
// its '>' outside quoted attribute values. text.size() when it never ends.
std::size_t markup_end(const std::string& text, std::size_t at) {
    auto past = [&text](std::size_t from, const char* end) {
        const std::size_t hit = text.find(end, from);
        return hit == std::string::npos ? text.size() : hit + std::char_traits<char>::length(end);
    };
    if (text.compare(at, 4, "<!--") == 0)
        return past(at + 4, "-->");
    if (text.compare(at, 9, "<![CDATA[") == 0)
        return past(at + 9, "]]>");
    if (text.compare(at, 2, "<?") == 0)
        return past(at + 2, "?>");
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

// The name of `tags` whose start tag (not an empty-element tag) begins at
// the '<' at `at`; "" when none does. The names are tried in ascending order.
std::string region_start(const std::string& text, std::size_t at, std::size_t tag_end,
                         const std::set<std::string>& tags) {
    for (const std::string& name : tags) {
        if (name.empty() || text.compare(at + 1, name.size(), name) != 0)
            continue;
        const std::size_t after = at + 1 + name.size();
        if (after >= text.size() || !(text[after] == '>' || is_xml_space(text[after])))
            continue;
        if (tag_end >= 2 && text[tag_end - 1] == '>' && text[tag_end - 2] == '/')
            return "";  // <name ... />: an empty element holds no text
        return name;
    }
    return "";
}

// True when an end tag "</name>" (blanks allowed before '>') begins at `at`.
bool is_end_tag(const std::string& text, std::size_t at, const std::string& name) {
    if (text.compare(at, 2, "</") != 0 || text.compare(at + 2, name.size(), name) != 0)
        return false;
    std::size_t i = at + 2 + name.size();
    while (i < text.size() && is_xml_space(text[i]))
        ++i;
    return i < text.size() && text[i] == '>';
}

// The XML declaration at the start of the file (after a byte order mark),
// with the line break after it; 0 when there is none.
std::size_t declaration_length(const std::string& text) {
    std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(i, 5, "<?xml") != 0 || i + 5 >= text.size() || !is_xml_space(text[i + 5]))
        return i;
    std::size_t end = text.find("?>", i);
    if (end == std::string::npos)
        return i;
    end += 2;
    if (text.compare(end, 2, "\r\n") == 0)
        end += 2;
    else if (end < text.size() && text[end] == '\n')
        end += 1;
    return end;
}

// Appends the raw character data text[from, to) of a file to the region,
// decoded: the predefined entities and character references read as their
// characters; a reference to any other entity (which only a DTD, not read
// here, could define) is kept as it stands.
void add_raw_text(const std::string& text, std::size_t from, std::size_t to, XmlRegion& region) {
    std::string decoded;
    std::size_t i = from;
    while (i < to) {
        const std::size_t amp = text.find('&', i);
        if (amp == std::string::npos || amp >= to) {
            decoded.append(text, i, to - i);
            break;
        }
        decoded.append(text, i, amp - i);
        const std::size_t semicolon = text.find(';', amp);
        if (semicolon == std::string::npos || semicolon >= to || semicolon - amp > 32) {
            decoded += '&';
            i = amp + 1;
            continue;
        }
        const std::string name = text.substr(amp + 1, semicolon - amp - 1);
        static const std::pair<const char*, char> kPredefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool read = false;
        for (const auto& entity : kPredefined) {
            if (name == entity.first) {
                decoded += entity.second;
                read = true;
            }
        }
        if (!read && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* end = nullptr;
            const unsigned long c = digits.empty() || digits.size() > 8 ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            const bool legal = end != nullptr && *end == '\0' &&
                               (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                                (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF));
            if (legal) {
                text_detail::append_char(decoded, static_cast<gunichar>(c));
                read = true;
            }
        }
        if (!read) {
            region.add_text(decoded);
            decoded.clear();
            region.add_kept(text.substr(amp, semicolon + 1 - amp));
        }
        i = semicolon + 1;
    }
    region.add_text(decoded);
}

// The region of a file between a start tag and its end tag, as the tagger
// reads it: text decoded, tags as inline markup, comments, processing
// instructions and declarations kept as they stand, CDATA sections as text.
void add_raw_region(const std::string& text, std::size_t from, std::size_t to, XmlRegion& region) {
    std::size_t i = from;
    while (i < to) {
        std::size_t at = text.find('<', i);
        if (at == std::string::npos || at > to)
            at = to;
        add_raw_text(text, i, at, region);
        if (at == to)
            break;
        const std::size_t end = std::min(markup_end(text, at), to);
        const std::string piece = text.substr(at, end - at);
        if (piece.compare(0, 9, "<![CDATA[") == 0) {
            const std::size_t close = piece.size() >= 12 && piece.compare(piece.size() - 3, 3, "]]>") == 0
                                          ? piece.size() - 3
                                          : piece.size();
            region.add_text(piece.substr(9, close - 9));
        } else if (piece.compare(0, 2, "<!") == 0 || piece.compare(0, 2, "<?") == 0 ||
                   piece.compare(0, 9, "<quillan_") == 0) {
            // A literal mark of the region's own is kept too, so that none can be forged.
            region.add_kept(piece);
        } else {
            region.add_markup(piece);
        }
        i = end;
    }
}

// The TEI result of a region without its blank sentences: an "s" element
// that holds nothing but white-space "c" elements loses its "<s>" and "</s>"
// lines and keeps the white space. The sentence detector opens such a
// sentence for the white space before markup that begins the text (before the
// first "<p>" of a body); nothing in it is tagged, and the road writes it as
// it writes the white space between two paragraphs, outside any sentence.
std::string without_blank_sentences(const std::string& tei) {
    static const std::string kOpen = "<s>\n";
    static const std::string kClose = "</s>\n";
    static const std::string kSpace = "<c type=\"\">";
    static const std::string kSpaceEnd = "</c>\n";
    std::string out;
    out.reserve(tei.size());
    std::size_t from = 0;
    for (std::size_t at = tei.find(kOpen); at != std::string::npos; at = tei.find(kOpen, from)) {
        const std::size_t inside = at + kOpen.size();
        const bool line_start = at == 0 || tei[at - 1] == '\n';
        std::size_t end = inside;
        while (line_start && tei.compare(end, kSpace.size(), kSpace) == 0) {
            std::size_t text_end = end + kSpace.size();
            while (text_end < tei.size() && is_xml_space(tei[text_end]))
                ++text_end;
            if (text_end == end + kSpace.size() || tei.compare(text_end, kSpaceEnd.size(), kSpaceEnd) != 0)
                break;
            end = text_end + kSpaceEnd.size();
        }
        if (line_start && tei.compare(end, kClose.size(), kClose) == 0) {
            out.append(tei, from, at - from);
            out.append(tei, inside, end - inside);
            from = end + kClose.size();
        } else {
            out.append(tei, from, inside - from);
            from = inside;
        }
    }
    out.append(tei, from, std::string::npos);
    return out;
}

}  // namespace

std::string Quillan::tag_xml_region(const XmlRegion& region, bool /*debug_info*/, int& current_sentence_index,
                                    bool use_lemmatizer) {
    if (!m_initialized)
        throw std::logic_error("the engine has not been started (Quillan::init)");
    std::ostringstream result;
    tag_text_to(region.text(), true, false, current_sentence_index, result, use_lemmatizer);
    return region.restore(m_conll_format ? result.str() : without_blank_sentences(result.str()), m_conll_format);
}

std::string Quillan::tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer) {
    const std::size_t bad = text_detail::invalid_utf8_offset(xml);
    if (bad != std::string::npos)
        throw std::invalid_argument("the XML document " + text_detail::invalid_text_reason(xml, bad));
    if (!m_initialized)
        throw std::logic_error("the engine has not been started (Quillan::init)");
    const std::set<std::string> analyze_tags{"body"};
    const std::set<std::string> exclude_tags{"idno"};
    std::ostringstream out;
    QuillanSaxParser parser(m_pmain_cat, &out, &analyze_tags, &exclude_tags, this, debug_info);
    parser.set_use_lemmatizer(use_lemmatizer);
    parser.parse_document(xml);
    parser.write_result();
    return out.str();
}

void Quillan::tag_xml_file(const std::string& filename, std::ostream& out, bool debug_info,
                           const std::set<std::string>& xml_tags, const std::set<std::string>& /*xml_exclude_tags*/) {
    const std::string problem = file_read_problem(filename);
    if (!problem.empty())
        throw std::runtime_error(filename + ": " + problem);
    const std::string text = read_file_contents(filename);
    const std::size_t bad = text_detail::invalid_utf8_offset(text);
    if (bad != std::string::npos)
        throw std::invalid_argument(filename + ": not valid UTF-8 (byte " + std::to_string(bad) + ")");

    // Written at the end, so that a failure leaves nothing half-tagged in `out`.
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    int sentence_index = 0;
    XmlRegion region;
    auto tagged = [&](std::size_t from, std::size_t to) {
        region.clear();
        add_raw_region(text, from, to, region);
        document += tag_xml_region(region, debug_info, sentence_index, true);
    };
    std::size_t cut = declaration_length(text);
    std::size_t search = cut;
    while (true) {
        const std::size_t at = text.find('<', search);
        if (at == std::string::npos)
            break;
        const std::size_t end = markup_end(text, at);
        const std::string name = region_start(text, at, end, xml_tags);
        if (name.empty()) {
            search = end;
            continue;
        }
        document.append(text, cut, end - cut);
        // The region runs to its end tag; markup inside it is passed over
        // as a whole, so that "</p>" in a comment does not end it.
        std::size_t close = end;
        while (true) {
            close = text.find('<', close);
            if (close == std::string::npos || is_end_tag(text, close, name))
                break;
            close = markup_end(text, close);
        }
        if (close == std::string::npos) {
            tagged(end, text.size());
            cut = text.size();
            break;
        }
        tagged(end, close);
        cut = close;
        search = close + 2;
    }
    if (cut < text.size())
        document.append(text, cut, std::string::npos);
    out << document;
}

}  // namespace quillan
