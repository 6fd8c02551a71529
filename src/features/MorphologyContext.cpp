#include "features/MorphologyContext.h"

#include <algorithm>

#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

// How far back a preposition may stand from the word it governs
// ("in magnam Galliae partem").
constexpr std::size_t kPrepositionReach = 4;
constexpr int kNeighbours[] = {-2, -1, 1, 2};

bool is_verb(const std::string& pos) { return pos == "V"; }
bool is_punctuation(const std::string& pos) { return !pos.empty() && pos[0] == '$'; }

std::string joined(std::vector<std::string>& values) {
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::string out;
    for (const std::string& value : values) {
        if (!out.empty())
            out += '|';
        out += value;
    }
    return out;
}

std::string neighbour_name(const char* what, int offset) {
    return std::string("ctx_") + what + "[" + std::to_string(offset) + "]=";
}

}  // namespace

void MorphologyContext::set_sentence(std::vector<Token>& tokens) {
    m_tokens.clear();
    m_tokens.reserve(tokens.size());
    std::vector<std::string> genders;
    std::vector<std::string> moods;
    std::vector<std::string> voices;
    for (Token& token : tokens) {
        Summary summary;
        summary.pos = std::move(token.pos);
        summary.lemma = std::move(token.lemma);
        genders.clear();
        moods.clear();
        voices.clear();
        bool any = false;
        if (token.entries != nullptr) {
            for (const BaseLexicalEntry* entry : *token.entries) {
                const LexicalEntry* latin = as_latin_entry(entry);
                if (latin == nullptr)
                    continue;
                any = true;
                if (latin->get_pos() != summary.pos)
                    continue;
                std::string value = latin->get_case();
                if (!value.empty())
                    summary.case_values.push_back(std::move(value));
                value = latin->get_gender();
                if (!value.empty())
                    genders.push_back(std::move(value));
                value = latin->get_number();
                if (!value.empty())
                    summary.number_values.push_back(std::move(value));
                value = latin->get_mood();
                if (!value.empty())
                    moods.push_back(std::move(value));
                value = latin->get_voice();
                if (!value.empty())
                    voices.push_back(std::move(value));
            }
        }
        if (any) {
            summary.cases = joined(summary.case_values);
            summary.genders = joined(genders);
            summary.numbers = joined(summary.number_values);
            summary.moods = joined(moods);
            summary.voices = joined(voices);
        } else {
            summary.cases = summary.genders = summary.numbers = summary.moods = summary.voices = "?";
        }
        m_tokens.push_back(std::move(summary));
    }
    tokens.clear();
    // The nearest verbs, found once for the sentence.
    long verb = -1;
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        m_tokens[i].left_verb = verb;
        if (is_verb(m_tokens[i].pos))
            verb = static_cast<long>(i);
    }
    verb = -1;
    for (std::size_t i = m_tokens.size(); i-- > 0;) {
        m_tokens[i].right_verb = verb;
        if (is_verb(m_tokens[i].pos))
            verb = static_cast<long>(i);
    }
}

void MorphologyContext::append_verb(long verb, const char* side, const Summary& own,
                                    std::vector<std::string>& out) const {
    const std::string name = std::string("ctx_verb[") + side + "]";
    if (verb < 0) {
        out.push_back(name + "=none");
        return;
    }
    const Summary& v = m_tokens[static_cast<std::size_t>(verb)];
    out.push_back(name + "=" + v.numbers);
    out.push_back(name + "_mood=" + v.moods);
    out.push_back(name + "_voice=" + v.voices);
    out.push_back(name + "_lemma=" + v.lemma);
    // Whether the word can agree with the verb in number (a subject does).
    if (!own.number_values.empty() && !v.number_values.empty()) {
        bool shared = false;
        for (const std::string& number : own.number_values)
            shared = shared || std::find(v.number_values.begin(), v.number_values.end(), number) !=
                                   v.number_values.end();
        out.push_back(name + "_agrees=" + (shared ? "yes" : "no") + "/" + own.cases);
    }
}

void MorphologyContext::append_attributes(std::size_t position, std::vector<std::string>& out) const {
    const Summary& own = m_tokens.at(position);
    out.push_back("ctx_case=" + own.cases);
    out.push_back("ctx_gender=" + own.genders);
    out.push_back("ctx_number=" + own.numbers);
    for (const std::string& value : own.case_values)
        out.push_back("ctx_case_has=" + value);

    for (int offset : kNeighbours) {
        const long at = static_cast<long>(position) + offset;
        if (at < 0 || at >= static_cast<long>(m_tokens.size())) {
            out.push_back(neighbour_name("pos", offset) + "__");
            continue;
        }
        const Summary& other = m_tokens[static_cast<std::size_t>(at)];
        out.push_back(neighbour_name("pos", offset) + other.pos);
        out.push_back(neighbour_name("case", offset) + other.cases);
        out.push_back(neighbour_name("gender", offset) + other.genders);
        out.push_back(neighbour_name("number", offset) + other.numbers);
    }

    for (std::size_t back = 1; back <= kPrepositionReach && back <= position; ++back) {
        const Summary& other = m_tokens[position - back];
        if (other.pos == "AP") {
            out.push_back("ctx_prep=" + other.lemma);
            out.push_back("ctx_prep_case=" + other.lemma + "/" + own.cases);
            break;
        }
        if (is_verb(other.pos) || is_punctuation(other.pos))
            break;
    }

    append_verb(own.left_verb, "-", own, out);
    append_verb(own.right_verb, "+", own, out);
}

}  // namespace quillan
