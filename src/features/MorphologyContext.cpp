/*
 * Turns a sentence into one summary per token and writes each token's context attributes from
 * those summaries. set_sentence has to run first: it reads the lexicon entries, joins their values
 * into one shared text and links each token to the nearest verb on either side. attributes only
 * reads the result, so positions can be asked for in any order until the next sentence replaces
 * it. Summaries point into the shared buffers by offset, since those buffers can move in memory
 * while the sentence is still being read.
 */
#include "features/MorphologyContext.h"

#include <algorithm>

#include "lexicon/LexicalEntry.h"
#include "util/string_utils.h"

namespace quillan {

namespace {

// How far back a preposition may stand from the word it governs
// ("in magnam Galliae partem").
constexpr std::size_t kPrepositionReach = 4;
// Each offset shares its index with a row of kNeighbourNames, so the two tables must change
// together.
constexpr int kNeighbours[] = {-2, -1, 1, 2};
// The names of the neighbours' attributes, in the order of kNeighbours: part
// of speech, case, gender, number.
constexpr std::string_view kNeighbourNames[4][4] = {
    {"ctx_pos[-2]=", "ctx_case[-2]=", "ctx_gender[-2]=", "ctx_number[-2]="},
    {"ctx_pos[-1]=", "ctx_case[-1]=", "ctx_gender[-1]=", "ctx_number[-1]="},
    {"ctx_pos[1]=", "ctx_case[1]=", "ctx_gender[1]=", "ctx_number[1]="},
    {"ctx_pos[2]=", "ctx_case[2]=", "ctx_gender[2]=", "ctx_number[2]="},
};

// The values of the token's own part of speech, by category.
enum Category { kCase, kGender, kNumber, kMood, kVoice };

bool is_verb(std::string_view pos) { return pos == "V"; }
bool is_punctuation(std::string_view pos) { return !pos.empty() && pos[0] == '$'; }

// std::unique drops only adjacent repeats, so the sort has to come first: DATIVE, ABLATIVE, DATIVE
// becomes ABLATIVE, DATIVE.
void sort_distinct(std::vector<std::string_view>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

MorphologyContext::Span MorphologyContext::join(std::vector<std::string_view>& values) {
    Span span{m_text.size(), 0};
    if (values.empty()) {
        m_text += '-';
    } else {
        sort_distinct(values);
        append_joined(m_text, values, "|");
        // The list is a scratch list shared by all tokens; values left in it would show up in the
        // next token.
        values.clear();
    }
    // The size is measured from the growth of m_text: ABLATIVE and DATIVE with their separator
    // give 15.
    span.size = m_text.size() - span.begin;
    return span;
}

MorphologyContext::Span MorphologyContext::join_kept(std::vector<std::string_view>& values, Span& kept) {
    sort_distinct(values);
    kept = Span{m_values.size(), values.size()};
    // The copy has to be made before join, which empties the list.
    m_values.insert(m_values.end(), values.begin(), values.end());
    return join(values);
}

void MorphologyContext::set_sentence(std::vector<Token>& tokens) {
    m_tokens.clear();
    m_tokens.reserve(tokens.size());
    m_text.clear();
    m_values.clear();
    for (const Token& token : tokens) {
        Summary summary;
        summary.pos = token.pos;
        summary.lemma = token.lemma;
        bool any = false;
        if (token.entries != nullptr) {
            for (const BaseLexicalEntry* entry : *token.entries) {
                const LexicalEntry* latin = as_latin_entry(entry);
                if (latin == nullptr)
                    continue;
                // Set before the part of speech is compared, so a token whose Latin entries all
                // belong to another part of speech gets "-" and not "?".
                any = true;
                if (latin->pos_view() != summary.pos)
                    continue;
                // The order must follow Category, whose constants index both this array and
                // m_scratch.
                const std::string_view values[] = {latin->case_view(), latin->gender_view(), latin->number_view(),
                                                   latin->mood_view(), latin->voice_view()};
                for (int c = kCase; c <= kVoice; ++c) {
                    if (!values[c].empty())
                        m_scratch[c].push_back(values[c]);
                }
            }
        }
        if (any) {
            summary.cases = join_kept(m_scratch[kCase], summary.case_values);
            summary.genders = join(m_scratch[kGender]);
            summary.numbers = join_kept(m_scratch[kNumber], summary.number_values);
            summary.moods = join(m_scratch[kMood]);
            summary.voices = join(m_scratch[kVoice]);
        } else {
            // One "?" in the text serves all five categories, and case_values and number_values
            // stay empty, which turns off ctx_case_has and the agreement test.
            const Span unknown{m_text.size(), 1};
            m_text += '?';
            summary.cases = summary.genders = summary.numbers = summary.moods = summary.voices = unknown;
        }
        m_tokens.push_back(summary);
    }
    tokens.clear();
    // The nearest verbs, found once for the sentence.
    long verb = -1;
    // The link is stored before the token itself is tested, so a verb is never its own neighbour.
    // For the parts of speech N V N V the left links are -1, -1, 1, 1 and the right links 1, 3, 3,
    // -1.
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        m_tokens[i].left_verb = verb;
        if (is_verb(m_tokens[i].pos))
            verb = static_cast<long>(i);
    }
    verb = -1;
    // The index is tested before it is decremented, so position 0 is still visited and an empty
    // sentence ends the loop at once.
    for (std::size_t i = m_tokens.size(); i-- > 0;) {
        m_tokens[i].right_verb = verb;
        if (is_verb(m_tokens[i].pos))
            verb = static_cast<long>(i);
    }
}

void MorphologyContext::add_verb(long verb, bool left, const Summary& own, AttributeNames& out) const {
    const std::string_view name = left ? "ctx_verb[-]" : "ctx_verb[+]";
    if (verb < 0) {
        out.add(name, "=none");
        return;
    }
    const Summary& v = m_tokens[static_cast<std::size_t>(verb)];
    out.add(name, "=", text(v.numbers));
    out.add(name, "_mood=", text(v.moods));
    out.add(name, "_voice=", text(v.voices));
    out.add(name, "_lemma=", v.lemma);
    // Whether the word can agree with the verb in number (a subject does).
    if (own.number_values.size != 0 && v.number_values.size != 0) {
        // One common value is enough: a word that may be PLURAL or SINGULAR agrees with a verb
        // that is only SINGULAR. When either side has no number, the attribute is left out and not
        // given as "no".
        const std::string_view* verb_numbers = values(v.number_values);
        const std::string_view* verb_end = verb_numbers + v.number_values.size;
        bool shared = false;
        for (const std::string_view* number = values(own.number_values);
             number != values(own.number_values) + own.number_values.size && !shared; ++number)
            shared = std::find(verb_numbers, verb_end, *number) != verb_end;
        out.add(name, shared ? "_agrees=yes/" : "_agrees=no/", text(own.cases));
    }
}

void MorphologyContext::attributes(std::size_t position, AttributeNames& out) const {
    // at() throws for a position outside the sentence, before any name has been written.
    const Summary& own = m_tokens.at(position);
    out.add("ctx_case=", text(own.cases));
    out.add("ctx_gender=", text(own.genders));
    out.add("ctx_number=", text(own.numbers));
    for (std::size_t c = 0; c < own.case_values.size; ++c)
        out.add("ctx_case_has=", values(own.case_values)[c]);

    for (std::size_t n = 0; n < std::size(kNeighbours); ++n) {
        // Computed as a signed number, because position 0 with offset -2 would wrap round in
        // std::size_t and slip past the lower bound.
        const long at = static_cast<long>(position) + kNeighbours[n];
        if (at < 0 || at >= static_cast<long>(m_tokens.size())) {
            out.add(kNeighbourNames[n][0], "__");
            continue;
        }
        const Summary& other = m_tokens[static_cast<std::size_t>(at)];
        out.add(kNeighbourNames[n][0], other.pos);
        out.add(kNeighbourNames[n][1], text(other.cases));
        out.add(kNeighbourNames[n][2], text(other.genders));
        out.add(kNeighbourNames[n][3], text(other.numbers));
    }

    // The second condition keeps position - back from going below zero: position 1 looks back one
    // token only.
    for (std::size_t back = 1; back <= kPrepositionReach && back <= position; ++back) {
        const Summary& other = m_tokens[position - back];
        if (other.pos == "AP") {
            out.add("ctx_prep=", other.lemma);
            out.add("ctx_prep_case=", other.lemma, "/", text(own.cases));
            break;
        }
        // Tested after the preposition, and also ends the search at the first barrier, so a
        // preposition from an earlier clause is not taken.
        if (is_verb(other.pos) || is_punctuation(other.pos))
            break;
    }

    add_verb(own.left_verb, true, own, out);
    add_verb(own.right_verb, false, own, out);
}

}  // namespace quillan
