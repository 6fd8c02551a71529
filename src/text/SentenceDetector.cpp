#include "text/SentenceDetector.h"

#include <glib.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "text/Tokenizer.h"
#include "text/utf8_input.h"
#include "text/vector_growth.h"
#include "util/library_output.h"
#include "util/unicode_utils.h"

namespace quillan {

namespace {

const Glib::ustring kSentenceStart("<s>");
const Glib::ustring kSentenceEnd("</s>");

// What a token says as a tag: whether it is one, whether it closes or is
// empty, and its element name (up to white space, '/' or '>').
struct TagToken {
    bool is_tag = false;
    bool closing = false;
    bool self_closing = false;
    std::string_view name;
};

TagToken read_tag(const std::string& t) {
    TagToken tag;
    if (t.empty() || t[0] != '<')
        return tag;
    tag.is_tag = true;
    std::size_t begin = 1;
    if (t.size() > 1 && t[1] == '/') {
        tag.closing = true;
        begin = 2;
    }
    std::size_t end = t.find_first_of(" \t\n\r/>", begin);
    if (end == std::string::npos)
        end = t.size();
    tag.name = std::string_view(t).substr(begin, end - begin);
    tag.self_closing = !tag.closing && t.size() >= 2 && t.compare(t.size() - 2, 2, "/>") == 0;
    return tag;
}

// The TEI elements that stand outside sentences.
bool is_structural(std::string_view name) {
    static const std::string_view kNames[] = {"head", "div",    "note",    "p",      "rs",   "author", "bibl",
                                              "title", "rhyme", "caption", "figure", "item", "date",   "list"};
    for (std::string_view n : kNames)
        if (name == n)
            return true;
    return false;
}

bool begins_with_tag(const std::string& t) { return !t.empty() && t[0] == '<'; }

// A token that counts for get_next_content_token: a tag, or anything that is
// not a piece of the separator set (the empty token is such a piece).
bool is_content(const std::string& t, const std::string& separators) {
    return begins_with_tag(t) || separators.find(t) == std::string::npos;
}

// Tokens after a period that let the period end a sentence.
bool may_follow_sentence_period(const std::string& t) {
    return t.empty() || t == " " || t == "\t" || t == "\n" || t == "(" || t == ")" || t == "]" || t == "\"" ||
           t == "'";
}

// Answers "which is the first content token from index `start` on" for start
// indexes that grow, as the detector asks them. A found index stays the answer
// for every later start up to it, so each token is examined at most once per
// call and a long run of periods and blanks costs linear time.
class NextContentFinder {
public:
    NextContentFinder(const std::vector<Glib::ustring>& tokens, const std::string& separators)
        : m_tokens(tokens), m_separators(separators) {}

    // The index of the first content token at or after `start`; the number of
    // tokens when there is none.
    std::size_t find(std::size_t start) {
        if (m_valid && m_from <= start && start <= m_found)
            return m_found;
        std::size_t j = start;
        while (j < m_tokens.size() && !is_content(m_tokens[j].raw(), m_separators))
            ++j;
        m_valid = true;
        m_from = start;
        m_found = j;
        return j;
    }

private:
    const std::vector<Glib::ustring>& m_tokens;
    const std::string& m_separators;
    bool m_valid = false;
    std::size_t m_from = 0;
    std::size_t m_found = 0;
};

// One answer kept per token index: a run of periods that all look ahead to
// the same next token computes the (possibly costly) test on it once.
class IndexMemo {
public:
    template <typename Compute>
    bool get(std::size_t index, Compute compute) {
        if (!m_valid || m_index != index) {
            m_value = compute();
            m_index = index;
            m_valid = true;
        }
        return m_value;
    }

private:
    bool m_valid = false;
    std::size_t m_index = 0;
    bool m_value = false;
};

bool capitalized_common_word(const std::string& word, const Lexicon& lexicon) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z')
        return false;
    if (lexicon.find(word) != lexicon.end())
        return false;
    return lexicon.find(convert_lowercase(word)) != lexicon.end();
}

// Whether the content token `n` after a period begins a new sentence: there
// is none, the lexicon knows it as written or lower-cased, or it has at least
// two characters and does not begin with a lower-case ASCII letter.
bool starts_sentence_after_period(const std::string& n, const Lexicon& lexicon) {
    if (n.empty())
        return true;
    if (lexicon.find(n) != lexicon.end())
        return true;
    if (lexicon.find(convert_lowercase(n)) != lexicon.end())
        return true;
    const bool two_chars = g_utf8_next_char(n.data()) < n.data() + n.size();
    return two_chars && !(n[0] >= 'a' && n[0] <= 'z');
}

// Throws std::invalid_argument naming the first token that is not valid UTF-8.
void require_utf8_tokens(const std::vector<Glib::ustring>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::size_t offset = text_detail::invalid_utf8_offset(tokens[i].raw());
        if (offset != std::string::npos)
            throw std::invalid_argument("SentenceDetector::detect_sentence_boundaries: token " + std::to_string(i) +
                                        " is not valid UTF-8 (byte offset " + std::to_string(offset) + ")");
    }
}

}  // namespace

SentenceDetector::SentenceDetector() = default;

SentenceDetector::~SentenceDetector() = default;

void SentenceDetector::detect_sentence_boundaries(const std::vector<Glib::ustring>& vec_tokens,
                                                  std::vector<Glib::ustring>& vec_sentence_tokens,
                                                  const Lexicon& map_lexicon, const Glib::ustring& separators) const {
    SentenceMarker marker(map_lexicon, separators);
    require_utf8_tokens(vec_tokens);
    // Room for the copies and the sentence marks of sentences of four tokens or more.
    text_detail::reserve_for_append(vec_sentence_tokens, vec_tokens.size() + vec_tokens.size() / 2 + 2);
    library_output() << "start sentence detection" << std::endl;
    marker.mark_checked(vec_tokens, true, vec_sentence_tokens);
    library_output() << "end sentence detection" << std::endl;
}

SentenceMarker::SentenceMarker(const Lexicon& map_lexicon, const Glib::ustring& separators)
    : m_lexicon(map_lexicon), m_separators(separators.raw()) {}

std::size_t SentenceMarker::mark(const std::vector<Glib::ustring>& vec_tokens, bool last,
                                 std::vector<Glib::ustring>& vec_sentence_tokens) {
    require_utf8_tokens(vec_tokens);
    return mark_checked(vec_tokens, last, vec_sentence_tokens);
}

std::size_t SentenceMarker::mark_checked(const std::vector<Glib::ustring>& vec_tokens, bool last,
                                         std::vector<Glib::ustring>& vec_sentence_tokens) {
    if (m_ended)
        return 0;
    using sentence_mode = SentenceDetector::sentence_mode;
    constexpr sentence_mode in_sentence = SentenceDetector::in_sentence;
    constexpr sentence_mode sentence_end = SentenceDetector::sentence_end;
    constexpr sentence_mode outside_sentence = SentenceDetector::outside_sentence;

    log4cpp::Category& log = Tokenizer::m_main_cat;
    const bool debug = log.isDebugEnabled();
    const Lexicon& map_lexicon = m_lexicon;
    const std::string& seps = m_separators;
    NextContentFinder next_content(vec_tokens, seps);
    IndexMemo capitalized_memo;
    IndexMemo sentence_start_memo;
    static const Glib::ustring kNone;
    auto token_at = [&](std::size_t j) -> const Glib::ustring& {
        return j < vec_tokens.size() ? vec_tokens[j] : kNone;
    };

    if (!m_started) {
        vec_sentence_tokens.push_back(kSentenceStart);
        m_started = true;
    }
    sentence_mode state = m_state;
    bool in_idno = m_in_idno;
    bool in_foreign = m_in_foreign;
    bool in_hi = m_in_hi;

    const std::size_t count = vec_tokens.size();
    // Before the stream's end, a token is marked only when a token that is
    // not a separator follows it in this piece: every look ahead then sees
    // what it would see in the whole stream.
    std::size_t usable = count;
    if (!last) {
        usable = 0;
        for (std::size_t j = count; j-- > 0;) {
            if (is_content(vec_tokens[j].raw(), seps)) {
                usable = j;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < usable; ++i) {
        const Glib::ustring& t = vec_tokens[i];
        const std::string& r = t.raw();
        if (debug)
            log.debug("token: " + r);

        // Inline markup whose content never ends or starts a sentence. An empty
        // element (<hi/>) opens nothing, so it leaves the flags as they are.
        const TagToken tag = read_tag(r);
        if (tag.is_tag && !tag.self_closing) {
            if (tag.name == "idno")
                in_idno = !tag.closing;
            else if (tag.name == "foreign")
                in_foreign = !tag.closing;
            else if (tag.name == "hi")
                in_hi = !tag.closing;
        }

        if (r.empty()) {
            if (state == sentence_end) {
                vec_sentence_tokens.push_back(kSentenceEnd);
                vec_sentence_tokens.push_back(kSentenceStart);
            }
            continue;
        }
        if (r == "?") {
            vec_sentence_tokens.push_back(t);
            if (state == in_sentence && !in_foreign)
                state = sentence_end;
            continue;
        }
        if (r == "!" && !in_foreign) {
            if (state == in_sentence)
                state = sentence_end;
            vec_sentence_tokens.push_back(t);
            continue;
        }
        if (state == in_sentence && tag.is_tag && is_structural(tag.name)) {
            vec_sentence_tokens.push_back(kSentenceEnd);
            vec_sentence_tokens.push_back(t);
            state = outside_sentence;
            continue;
        }
        if (state == outside_sentence && !in_idno) {
            const bool content = !in_foreign && !in_hi && r != " " && r != "\n" && r != "\r" && r != "\t" &&
                                 !begins_with_tag(r);
            if (content) {
                vec_sentence_tokens.push_back(kSentenceStart);
                vec_sentence_tokens.push_back(t);
                state = in_sentence;
                continue;
            }
        }

        if (r != ".") {
            if (r.back() == '.') {
                // An abbreviation: the sentence ends when a capitalised common word follows.
                const std::size_t j = next_content.find(i + 1);
                const std::string& n = token_at(j).raw();
                const bool capitalized =
                    capitalized_memo.get(j, [&] { return capitalized_common_word(n, map_lexicon); });
                if (debug) {
                    log.debug("token: " + r);
                    log.debug("next_content_token: " + n);
                    log.debug(std::string("capitalized: ") + (capitalized ? "1" : "0"));
                }
                if (capitalized)
                    state = sentence_end;
                vec_sentence_tokens.push_back(t);
            } else if (state == sentence_end) {
                vec_sentence_tokens.push_back(kSentenceEnd);
                const std::string& n = token_at(next_content.find(i + 1)).raw();
                // White space between two sentences opens the next one, a tag
                // between them stays outside; a word always opens a sentence,
                // also when nothing follows it.
                const bool opens = !begins_with_tag(r) && !begins_with_tag(n) && (!n.empty() || is_content(r, seps));
                if (opens) {
                    vec_sentence_tokens.push_back(kSentenceStart);
                    state = in_sentence;
                } else {
                    state = outside_sentence;
                }
                vec_sentence_tokens.push_back(t);
            } else {
                vec_sentence_tokens.push_back(t);
            }
            continue;
        }

        // A full stop.
        if (!in_foreign) {
            if (i + 1 == count) {
                if (state == in_sentence)
                    state = sentence_end;
            } else if (state == in_sentence && may_follow_sentence_period(vec_tokens[i + 1].raw())) {
                const std::size_t j = next_content.find(i + 1);
                const std::string& n = token_at(j).raw();
                if (debug)
                    log.debug("next content token: " + n);
                if (sentence_start_memo.get(j, [&] { return starts_sentence_after_period(n, map_lexicon); }))
                    state = sentence_end;
            }
        }
        vec_sentence_tokens.push_back(t);
    }

    m_state = state;
    m_in_idno = in_idno;
    m_in_foreign = in_foreign;
    m_in_hi = in_hi;
    if (last) {
        if (state == in_sentence || state == sentence_end)
            vec_sentence_tokens.push_back(kSentenceEnd);
        m_ended = true;
    }
    return usable;
}

Glib::ustring SentenceDetector::get_next_content_token(const std::vector<Glib::ustring>& vec_tokens, int start,
                                                       const Glib::ustring& separators) const {
    for (std::size_t j = start < 0 ? 0 : static_cast<std::size_t>(start); j < vec_tokens.size(); ++j)
        if (is_content(vec_tokens[j].raw(), separators.raw()))
            return vec_tokens[j];
    return Glib::ustring();
}

bool SentenceDetector::is_capitalized(const Glib::ustring& word, const Lexicon& map_lexicon) const {
    text_detail::require_utf8(word.raw(), "SentenceDetector::is_capitalized");
    return capitalized_common_word(word.raw(), map_lexicon);
}

}  // namespace quillan
