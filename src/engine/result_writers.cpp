// The TEI and CoNLL writers of the engine's result records.
#include <glib.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "engine/markup_balance.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

const char* const kTeiStart =
    "<!DOCTYPE TEI PUBLIC '-//TEI//DTD TEI XML ver.1' 'http://www.tei-c.org/tei_all.dtd'>\n"
    "<TEI xml:id=\"TEd1\">\n"
    "<teiHeader>\n"
    "</teiHeader>\n"
    "<text>\n"
    "<body>\n"
    "<div>\n"
    "<p>\n";
const char* const kTeiEnd =
    "</p>\n"
    "</div>\n"
    "</body>\n"
    "</text>\n"
    "</TEI>\n";

// True when a byte of `s` needs escaping or replacing in XML text or an
// attribute value; most values need neither, and are written as they are.
bool needs_escaping(const std::string& s) {
    for (unsigned char c : s) {
        if (c == '<' || c == '>' || c == '&' || c == '"' || c == '\'' || c == 0xEF || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return true;
    }
    return false;
}

// `s` as XML text or attribute value: markup characters escaped (well-formed
// references kept), and the characters XML cannot carry at all (control
// characters, U+FFFE, U+FFFF) replaced by U+FFFD.
void write_escaped(std::ostream& os, const std::string& s) {
    if (!needs_escaping(s)) {
        os << s;
        return;
    }
    std::string clean;
    clean.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            clean += "\xEF\xBF\xBD";
        } else if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xBE || static_cast<unsigned char>(s[i + 2]) == 0xBF)) {
            clean += "\xEF\xBF\xBD";
            i += 2;
        } else {
            clean += static_cast<char>(c);
        }
    }
    os << xml_escape(Glib::ustring(clean)).raw();
}

bool is_markup(const std::string& w) { return w.size() > 1 && w[0] == '<'; }

// A word holds a letter or a digit; what does not (punctuation, blanks) is no
// word. The one-letter words of Latin ("a", "e", "o") are words like any
// other: their lemma and part of speech are what the output is for.
bool is_word(const std::string& w) {
    for (std::size_t i = 0; i < w.size();) {
        const auto byte = static_cast<unsigned char>(w[i]);
        if (byte < 0x80) {
            if ((byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'))
                return true;
            ++i;
            continue;
        }
        const char* next = g_utf8_find_next_char(w.data() + i, w.data() + w.size());
        const std::size_t length = next == nullptr ? w.size() - i : static_cast<std::size_t>(next - (w.data() + i));
        const gunichar c = g_utf8_get_char_validated(w.data() + i, static_cast<gssize>(length));
        if (c < 0x110000 && g_unichar_isalnum(c))
            return true;
        i += length;
    }
    return false;
}

}  // namespace

void Quillan::write_tei_start(std::ostream& os) { os << kTeiStart; }

void Quillan::write_tei_end(std::ostream& os) { os << kTeiEnd; }

void Quillan::write_tei(const std::vector<WTag*>& wtags, std::ostream& os) const {
    os << kTeiStart;
    write_token_elements(wtags, os, PrefixScope::tokens);
    os << kTeiEnd;
}

void Quillan::write_tei_tokens(const std::vector<WTag*>& wtags, std::ostream& os) const {
    write_token_elements(wtags, os, PrefixScope::enclosing_document);
}

void Quillan::write_token_elements(const std::vector<WTag*>& wtags, std::ostream& os, PrefixScope scope) const {
    // Input markup is copied where it is a well-formed tag in balance, so
    // that the document stays well-formed whatever the text held.
    std::vector<std::string> markup;
    markup.reserve(wtags.size());
    for (const WTag* wtag : wtags)
        markup.push_back(is_markup(wtag->word_form) ? wtag->word_form : std::string());
    write_tei_tokens(wtags, os, markup_in_balance(markup, scope));
}

void Quillan::write_tei_tokens(const std::vector<WTag*>& wtags, std::ostream& os,
                               const std::vector<bool>& copied) const {
    for (std::size_t i = 0; i < wtags.size(); ++i) {
        const WTag& wtag = *wtags[i];
        const std::string& w = wtag.word_form;
        if (is_markup(w)) {
            if (copied[i])
                os << w;
            else
                write_escaped(os, w);
            os << '\n';
        } else if (is_word(w)) {
            os << "<w type=\"";
            write_escaped(os, wtag.pos);
            os << "\" lemma=\"";
            write_escaped(os, wtag.lemma);
            os << "\">";
            write_escaped(os, w);
            os << "</w>\n";
        } else {
            os << "<c type=\"";
            write_escaped(os, wtag.pos);
            os << "\">";
            write_escaped(os, w);
            os << "</c>\n";
        }
    }
}

void Quillan::write_conll(const std::vector<WTag*>& wtags, std::ostream& os) const {
    for (const WTag* pwtag : wtags) {
        const WTag& wtag = *pwtag;
        const std::string& w = wtag.word_form;
        // Blanks are no tokens: they get no row (and no word number).
        if (w.empty() || w == "\n" || w == "\r" || w == "<s>" || w == " " || w == "\t")
            continue;
        if (w == "</s>") {
            os << '\n';
            continue;
        }
        os << wtag.conll_counter << '\t' << wtag.orig_word_form << '\t' << wtag.gold_standard_lemma << '\t'
           << wtag.lemma << '\t' << wtag.gold_standard_pos << '\t' << wtag.pos << '\t'
           << wtag.gold_standard_morpho_tags << '\t';
        morphological_tags_to_stream(wtag, os);
        os << '\t' << wtag.word_form << '\t' << wtag.preposition_feature_value << '\t' << wtag.symbol_feature_value
           << '\n';
    }
}

void Quillan::morphological_tags_to_stream(const WTag& wtag, std::ostream& os) const {
    std::string person = wtag.person;
    if (person == "FIRST_PERSON")
        person = "PERSON_1";
    else if (person == "SECOND_PERSON")
        person = "PERSON_2";
    else if (person == "THIRD_PERSON")
        person = "PERSON_3";
    if (m_tagger_params.remove_person_person && wtag.pos == "PRO")
        person.clear();
    std::string grammatical_case = wtag.lcase;
    if (m_tagger_params.remove_case_prepositions && wtag.pos == "AP" && grammatical_case != "IDECLINABLE" &&
        grammatical_case != "INDECLINABLE")
        grammatical_case.clear();

    const std::pair<const char*, const std::string*> items[] = {
        {"gender=", &wtag.gender}, {"case=", &grammatical_case}, {"number=", &wtag.number},
        {"person=", &person},      {"degree=", &wtag.comparison_degree}, {"mood=", &wtag.mood},
        {"voice=", &wtag.voice},   {"tense=", &wtag.tense}};
    bool any = false;
    for (const auto& item : items) {
        const std::string& value = *item.second;
        if (value.empty() || value == "NONE")
            continue;
        if (any)
            os << '|';
        os << item.first << value;
        any = true;
    }
    if (!any)
        os << '_';
}

}  // namespace quillan
