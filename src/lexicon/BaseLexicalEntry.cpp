/*
 * Stores a word form, its lemma and part-of-speech tags compactly and fills them from several
 * corpus line formats. A form that starts with the lemma is kept as a dash plus the remaining
 * ending, and get_word_form joins the two again. m_word_form_literal marks stored text whose
 * leading dash belongs to the word itself, so text and flag must change together. As an
 * abbreviation depends on the lemma, parse_tokens sets the lemma first and set_lemma abbreviates
 * anew.
 */
#include "lexicon/BaseLexicalEntry.h"

#include <glib.h>
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <cstring>
#include <ostream>
#include <stdexcept>

#include "lexicon/line_fields.h"
#include "util/common_utils.h"

namespace quillan {

using lexicon_detail::trim_field;

namespace {

bool begins_with_dash(std::string_view s) {
    return !s.empty() && s.front() == '-';
}

// Per-word progress lines of the corpus readers go to the DEBUG log, never to
// standard output: a corpus of a million words must not print two million lines.
log4cpp::Category& corpus_log() {
    static log4cpp::Category& category = log4cpp::Category::getInstance("lexicon");
    return category;
}

// The SUSANNE word tags that have a part of speech of their own.
const char* map_susanne_tag(const std::string& tag) {
    // Tags are matched exactly; null tells the caller to keep the tag as it is.
    static const char* const table[][2] = {
        {"PPH01m", "PRP"}, {"APPGm", "PPOSAT"}, {"NN1c", "NN"}, {"NP1f", "NNP"}, {"VBR", "AUX"},
        {"RR", "RB"},      {"CCr", "CC"},       {"NP1s", "NNP"}, {"AT1", "DT"},  {"VV0v", "VB"},
    };
    for (const auto& row : table)
        if (tag == row[0])
            return row[1];
    return nullptr;
}

// The code points of the last OANC document text, so that reading its words
// one by one decodes the text once instead of once per word.
const std::vector<gunichar>& decoded_text(const Glib::ustring& text) {
    // The returned reference is to this per-thread cache: a later call on the same thread with
    // another text overwrites it. The sizes are compared first, so the bytes are compared only for
    // texts of equal length.
    thread_local std::string cached_bytes;
    thread_local std::vector<gunichar> cached_code_points;
    thread_local bool valid = false;
    const std::string& bytes = text.raw();
    if (valid && bytes.size() == cached_bytes.size() &&
        std::memcmp(bytes.data(), cached_bytes.data(), bytes.size()) == 0)
        return cached_code_points;
    cached_bytes = bytes;
    cached_code_points.clear();
    // Decode by iterator, replacing an invalid sequence by U+FFFD so that a
    // broken document gives odd words rather than undefined behaviour.
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        // GLib returns -1 for an invalid sequence and -2 for one cut off by the end of the text.
        gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            cached_code_points.push_back(0xFFFD);
            // Only one byte is skipped, so each undecodable byte counts as one character in the
            // offsets: a three-byte sequence cut to two bytes at the end gives two replacement
            // characters.
            ++p;
            continue;
        }
        cached_code_points.push_back(c);
        p = g_utf8_next_char(p);
    }
    valid = true;
    return cached_code_points;
}

// Encodes the half-open range [from, to), cut at the end of the vector; an empty or reversed range
// gives an empty string.
std::string encode(const std::vector<gunichar>& code_points, std::size_t from, std::size_t to) {
    std::string out;
    char buffer[8];
    for (std::size_t i = from; i < to && i < code_points.size(); ++i) {
        int n = g_unichar_to_utf8(code_points[i], buffer);
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

}  // namespace

BaseLexicalEntry::BaseLexicalEntry() = default;

// Lemma "walk" with form "walked" is stored as "-ed". Lemma "go" with form "-x" shares no prefix,
// so the dash is marked literal and the form is not read back as "gox".
BaseLexicalEntry::BaseLexicalEntry(const std::string& lemma, const std::string& word_form, const std::string& pos)
    : WordFormContainer(word_form), m_lemma(lemma), m_pos(pos) {
    // Here an empty lemma counts as a prefix of every form, so that a form is
    // always stored abbreviated and reads back unchanged.
    if (word_form == lemma)
        m_word_form = "-";
    else if (word_form.compare(0, lemma.size(), lemma) == 0)
        m_word_form = "-" + word_form.substr(lemma.size());
    else
        m_word_form_literal = begins_with_dash(word_form);
}

BaseLexicalEntry::BaseLexicalEntry(const BaseLexicalEntry& other) = default;
BaseLexicalEntry& BaseLexicalEntry::operator=(const BaseLexicalEntry& other) = default;
BaseLexicalEntry::~BaseLexicalEntry() = default;

std::string BaseLexicalEntry::get_word_form() const {
    if (!m_word_form_literal && begins_with_dash(m_word_form)) {
        // Most often the form is the lemma itself: one copy.
        if (m_word_form.size() == 1)
            return m_lemma.str();
        // The - 1 leaves out the dash, which is dropped when joining: "walk" and "-ed" give six
        // characters.
        std::string full;
        full.reserve(m_lemma.size() + m_word_form.size() - 1);
        full.append(m_lemma.view()).append(m_word_form.view().substr(1));
        return full;
    }
    return m_word_form.str();
}

// Stores `value` relative to the current m_lemma, which must therefore be up to date.
// `value_is_abbreviation` says what a leading dash means when the lemma is no prefix: an ending
// still to be joined to the lemma, or part of the word. Unlike in the constructor, an empty lemma
// is no prefix of a non-empty form, which is then stored whole.
void BaseLexicalEntry::abbreviate_word_form(const std::string& value, bool value_is_abbreviation) {
    if (value == m_lemma) {
        m_word_form = "-";
        m_word_form_literal = false;
    } else if (!m_lemma.empty() && value.compare(0, m_lemma.size(), m_lemma) == 0) {
        const std::string_view rest = std::string_view(value).substr(m_lemma.size());
        std::string stored;
        stored.reserve(1 + rest.size());
        stored.append(1, '-').append(rest);
        m_word_form = stored;
        m_word_form_literal = false;
    } else {
        m_word_form = value;
        m_word_form_literal = !value_is_abbreviation && begins_with_dash(value);
    }
}

void BaseLexicalEntry::set_word_form(const std::string& word_form) {
    abbreviate_word_form(word_form, false);
}

// Keeps the text whole even if it starts with the lemma; a leading dash is taken as part of the
// word.
void BaseLexicalEntry::store_word_form_as_read(std::string_view word_form) {
    m_word_form.assign(word_form.data(), word_form.size());
    m_word_form_literal = begins_with_dash(word_form);
}

// The counterpart for text already in stored form: a leading dash here stands for the lemma.
void BaseLexicalEntry::store_abbreviated_word_form(std::string_view stored) {
    m_word_form.assign(stored.data(), stored.size());
    m_word_form_literal = false;
}

// An abbreviated form follows the lemma: "-ed" under "walk" reads as "talked" once the lemma is
// "talk". A form stored whole keeps its reading: "walked" becomes "-ed" when the lemma is set to
// "walk". Whether the dash abbreviates must be worked out before abbreviate_word_form overwrites
// the flag.
void BaseLexicalEntry::set_lemma(const std::string& lemma) {
    std::string stored = m_word_form.str();
    bool abbreviation = !m_word_form_literal && begins_with_dash(stored);
    m_lemma = lemma;
    abbreviate_word_form(stored, abbreviation);
}

std::string BaseLexicalEntry::get_lemma() const {
    return m_lemma.str();
}

std::string BaseLexicalEntry::get_abbreviated_word_form() const {
    return m_word_form.str();
}

// Compares storage, not full words: "-s" under "cat" equals "-s" under "dog", while a literal "-s"
// differs from an abbreviated one.
bool BaseLexicalEntry::same_stored_word_form(const BaseLexicalEntry& other) const {
    return m_word_form_literal == other.m_word_form_literal && m_word_form == other.m_word_form;
}

std::string BaseLexicalEntry::get_pos() const {
    return m_pos.str();
}

void BaseLexicalEntry::set_pos(const std::string& pos) {
    m_pos = InternedString(pos);
}

std::string BaseLexicalEntry::get_lemma_pos() const {
    return m_lemma_pos.str();
}

void BaseLexicalEntry::set_lemma_pos(const std::string& lemma_pos) {
    m_lemma_pos = InternedString(lemma_pos);
}

void BaseLexicalEntry::clear_base_fields() {
    m_word_form.clear();
    m_word_form_literal = false;
    m_lemma.clear();
    m_pos = InternedString();
    m_lemma_pos = InternedString();
}

void BaseLexicalEntry::parse(const std::string& line) {
    parse_tokens(lexicon_detail::split_fields_to_strings(line, "\t#"));
}

// Tokens are form, lemma, lemma part of speech, part of speech: "walked", "walk", "VB", "VBD"
// store "-ed", "walk", "VB" and "VBD". Missing trailing tokens leave their fields empty, and a
// single token leaves the whole entry empty.
void BaseLexicalEntry::parse_tokens(const std::vector<std::string>& tokens) {
    clear_base_fields();
    if (tokens.size() >= 2) {
        // The lemma goes first because set_word_form abbreviates against it.
        m_lemma = trim_field(tokens[1]);
        set_word_form(trim_field(tokens[0]));
    }
    if (tokens.size() >= 3)
        m_lemma_pos = InternedString(tokens[2]);
    if (tokens.size() >= 4)
        m_pos = InternedString(tokens[3]);
}

void BaseLexicalEntry::parse_susanne(const std::string& line) {
    std::string_view fields[6];
    // The check precedes every assignment, so a malformed line leaves the entry unchanged.
    if (lexicon_detail::split_fields(line, '\t', fields, 6) != 6)
        throw std::invalid_argument("malformed SUSANNE line (six tab-separated fields expected): " + line);
    store_word_form_as_read(fields[3]);
    m_lemma.assign(fields[4].data(), fields[4].size());
    std::string tag(fields[2]);
    const char* mapped = map_susanne_tag(tag);
    m_pos = InternedString(mapped ? std::string_view(mapped) : std::string_view(tag));
}

// Takes lemma and part of speech from the child features and the word from the span of `text`
// between the "from" and "to" offsets. A null element changes nothing.
void BaseLexicalEntry::parse_oanc(xmlpp::Element* element, const Glib::ustring& text) {
    if (element == nullptr)
        return;
    const std::string from_text = element->get_attribute_value("from").raw();
    const std::string to_text = element->get_attribute_value("to").raw();
    // Tested first so that the messages are not even built when debugging output is off.
    if (corpus_log().isDebugEnabled()) {
        corpus_log().debug("sfrom: " + from_text);
        corpus_log().debug("sto: " + to_text);
    }
    for (xmlpp::Node* child : element->get_children()) {
        auto* feature = dynamic_cast<xmlpp::Element*>(child);
        if (feature == nullptr)
            continue;
        const Glib::ustring name = feature->get_attribute_value("name");
        if (name == "base")
            m_lemma = feature->get_attribute_value("value").raw();
        else if (name == "msd")
            m_pos = InternedString(feature->get_attribute_value("value").raw());
    }

    // The offsets count characters, not bytes, so the text is indexed by code point.
    const std::vector<gunichar>& cps = decoded_text(text);
    const long long length = static_cast<long long>(cps.size());
    // Offsets outside the text are clamped into it; a span that ends before it
    // begins is empty.
    auto clamp = [length](long long v) { return v < 0 ? 0 : (v > length ? length : v); };
    long long from = clamp(parse_long_saturating(from_text));
    long long to = clamp(parse_long_saturating(to_text));
    if (to < from)
        to = from;

    std::string word_form = encode(cps, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    store_word_form_as_read(word_form);
    // A form that starts with the lemma confirms the span; an empty lemma confirms every span. The
    // corrections below run only on a mismatch.
    if (word_form.compare(0, m_lemma.size(), m_lemma) == 0)
        return;

    // The span sometimes starts one or two characters early (on a blank or a
    // quotation mark); move it onto the word.
    auto at = [&cps, length](long long i) -> gunichar { return i >= 0 && i < length ? cps[i] : 0; };
    auto alnum = [](gunichar c) { return c != 0 && g_unichar_isalnum(c); };
    auto alnum_or_apostrophe = [&alnum](gunichar c) { return alnum(c) || c == 39; };
    // In the text "cat sat" preceded by a quotation mark, span 0 to 3 covers the mark and "ca".
    // The start moves to 1, and as position 3 holds "t", the end moves to 4, giving "cat". With an
    // end of 4 a blank stands there, so only the start moves. A leading apostrophe is left alone,
    // since it may belong to the word.
    if (from < length && !alnum_or_apostrophe(at(from)) && from + 1 < length && alnum(at(from + 1))) {
        ++from;
        if (to + 1 < length && alnum(at(to)))
            ++to;
    }
    // Handles two leading characters, such as a blank and a quotation mark. It cannot follow a
    // successful first step, which leaves the start on a letter or digit.
    if (from < length && !alnum_or_apostrophe(at(from)) && from + 2 < length && !alnum(at(from + 1)) &&
        alnum(at(from + 2))) {
        from += 2;
        if (to + 2 < length && alnum(at(to + 1)))
            to += 2;
    }
    // Moving only the start can carry it past the end of a very short span, which then becomes
    // empty.
    if (to < from)
        to = from;
    store_word_form_as_read(encode(cps, static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
}

// Writes the full form, not the stored abbreviation, and ends with a tab; the lemma part of speech
// is not written.
std::ostream& operator<<(std::ostream& os, const BaseLexicalEntry& entry) {
    os << entry.get_word_form() << '\t' << entry.get_lemma() << '\t' << entry.get_pos() << '\t';
    return os;
}

void write_set(const std::set<std::string>& set, std::ostream& os) {
    os << lexicon_detail::join_set(set);
}

// Orders by full form, then lemma, then part of speech. The lemma part of speech takes no part, so
// an ordered set treats entries differing only in it as duplicates.
bool operator<(const BaseLexicalEntry& a, const BaseLexicalEntry& b) {
    const std::string wa = a.get_word_form();
    const std::string wb = b.get_word_form();
    if (wa != wb)
        return wa < wb;
    const std::string la = a.get_lemma();
    const std::string lb = b.get_lemma();
    if (la != lb)
        return la < lb;
    return a.get_pos() < b.get_pos();
}

}  // namespace quillan
