#include "text/NumberRecognizer.h"

#include <boost/regex.hpp>

#include <cstring>
#include <stdexcept>

#include "lexicon/BaseLexicalEntry.h"
#include "text/utf8_input.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// U+2182 ROMAN NUMERAL TEN THOUSAND and U+2181 ROMAN NUMERAL FIVE THOUSAND in UTF-8.
const char kTenThousand[] = "\xE2\x86\x82";
const char kFiveThousand[] = "\xE2\x86\x81";

// The pattern in Perl syntax, matched against UTF-8 bytes: each of the two
// three-byte characters stands in a group of its own or as a whole
// alternative, so matching bytes is matching characters.
const boost::regex& roman_numeral_pattern() {
    static const std::string ten = kTenThousand;
    static const std::string five = kFiveThousand;
    static const boost::regex pattern(
        "(" + ten + ")*" +
        "(M?M?M?|M" + five + "|" + five + "|" + five + "C?C?C?|M" + ten + ")?" +
        "(C?C?C?|CD|D|DC?C?C?|CM)?" +
        "(X?X?X?|XL|L|LX?X?X?|XC)?" +
        "((IV)|(VI?I?I?)|(I?I?I?I?)|(IX))?",
        boost::regex::perl);
    return pattern;
}

// After its leading ten-thousands a numeral has at most a thousands part of
// six bytes ("\u2181CCC") and hundreds, tens and units of four each.
constexpr std::size_t kMaxRomanTailBytes = 18;

bool is_roman_numeral(const std::string& upper) {
    if (upper.empty())
        return false;
    // The ten-thousands run is matched by hand: nothing after it may begin
    // with that character, so the run is always taken whole, and a text of
    // any length then reaches the pattern only when its tail is short.
    std::size_t start = 0;
    while (upper.compare(start, 3, kTenThousand) == 0)
        start += 3;
    if (upper.size() - start > kMaxRomanTailBytes)
        return false;
    for (std::size_t i = start; i < upper.size(); ++i) {
        const char c = upper[i];
        if (upper.compare(i, 3, kFiveThousand) == 0 || upper.compare(i, 3, kTenThousand) == 0) {
            i += 2;
            continue;
        }
        if (c == '\0' || std::strchr("IVXLCDM", c) == nullptr)
            return false;
    }
    try {
        return boost::regex_match(upper.begin() + static_cast<std::ptrdiff_t>(start), upper.end(),
                                  roman_numeral_pattern());
    } catch (const std::runtime_error&) {
        return false;
    }
}

// is_roman_numeral of the upper-cased text. Plain ASCII is upper-cased (and
// most words ruled out by their letters) without the Unicode tables, which
// matters because every token of a text is tested.
bool is_roman_numeral_text(const Glib::ustring& s) {
    const std::string& raw = s.raw();
    bool ascii = true;
    bool roman_letters = true;
    for (char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        roman_letters = roman_letters && c != '\0' && std::strchr("IVXLCDMivxlcdm", c) != nullptr;
    }
    if (!ascii)
        return is_roman_numeral(s.uppercase().raw());
    if (!roman_letters)
        return false;
    std::string upper = raw;
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return is_roman_numeral(upper);
}

}  // namespace

NumberRecognizer::NumberRecognizer() : m_pmap_lexicon(nullptr) {}

NumberRecognizer::~NumberRecognizer() = default;

void NumberRecognizer::set_lexicon(const Lexicon* pmap) { m_pmap_lexicon = pmap; }

bool NumberRecognizer::has_entry_with_pos(const std::string& word_form, const char* pos1, const char* pos2) const {
    if (!m_pmap_lexicon)
        return false;
    auto range = m_pmap_lexicon->equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it) {
        if (!it->second)
            continue;
        const std::string pos = it->second->get_pos();
        if (pos == pos1 || (pos2 && pos == pos2))
            return true;
    }
    return false;
}

bool NumberRecognizer::is_cardinal_number(const Glib::ustring& s, const std::string& /*language*/,
                                          bool& roman_number, bool& arabic_number) const {
    roman_number = false;
    arabic_number = false;
    const std::string& raw = s.raw();
    text_detail::require_utf8(raw, "NumberRecognizer::is_cardinal_number");
    if (raw.empty())
        return false;
    if (is_roman_numeral_text(s)) {
        roman_number = true;
        return true;
    }
    if (parse_int_saturating(raw) != 0 || raw == "0") {
        arabic_number = true;
        return true;
    }
    return has_entry_with_pos(raw, "CARD", "NUM");
}

bool NumberRecognizer::is_ordinal_number(const Glib::ustring& s, const std::string& language) const {
    const std::string& raw = s.raw();
    text_detail::require_utf8(raw, "NumberRecognizer::is_ordinal_number");
    if (raw.empty() || g_utf8_next_char(raw.data()) == raw.data() + raw.size())
        return false;
    if (raw.back() == '.') {
        bool roman = false;
        bool arabic = false;
        if (is_cardinal_number(Glib::ustring(raw.substr(0, raw.size() - 1)), language, roman, arabic))
            return true;
    }
    return has_entry_with_pos(raw, "ORD", nullptr);
}

}  // namespace quillan
