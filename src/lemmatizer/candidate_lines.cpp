#include "lemmatizer/candidate_lines.h"

#include "util/common_utils.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>
#include <vector>

namespace quillan {

namespace {

// The whole text [first, last) reads as one finite number (leading "+"
// allowed), which goes to `value`: the value a stream reads from it too.
bool read_number(const char* first, const char* last, double& value) {
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// The containers of a line's word form: those of the form as the program
// wrote it (lower-cased, as it was given) and those of the form with its
// first letter upper-cased ("Cum" at a sentence start for "cum"). Both, so
// that what a token receives does not hang on which other tokens the
// request holds.
std::vector<WordFormContainer*> containers_of(ContainerMap& containers, const std::string& word_form) {
    std::vector<WordFormContainer*> found;
    auto range = containers.equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it)
        found.push_back(it->second);
    const std::string capitalized = capitalize_first_unicode(word_form);
    if (capitalized != word_form) {
        range = containers.equal_range(capitalized);
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(it->second);
    }
    return found;
}

// Shared by both readers: splits the line, reports what is wrong with it, and
// records it in the cache when it is sound. False when the line carries nothing.
bool read_candidate_line(const std::string& line, CandidateLine& parsed, CandidateTable* cache, bool& modified,
                         log4cpp::Category* log, const char* program) {
    if (!split_candidate_line(line, parsed))
        return false;
    if (!parsed.malformed_tokens.empty()) {
        if (log)
            log->warn(std::string("malformed ") + program + " output for \"" + parsed.word_form + "\" (token \"" +
                      parsed.malformed_tokens.front() + "\"); not cached: " + line);
    } else if (parsed.candidates.empty()) {
        // Most parts of speech have none for most forms: a diagnostic.
        if (log && log->isDebugEnabled())
            log->debug(std::string("no ") + program + " candidates for \"" + parsed.word_form + "\"");
        return false;
    } else if (cache) {
        std::string stored = line;
        if (!stored.empty() && stored.back() == '\r')
            stored.pop_back();
        if (cache->emplace(parsed.word_form, stored).second)
            modified = true;
    }
    return !parsed.candidates.empty();
}

}  // namespace

bool split_candidate_line(const std::string& line, CandidateLine& out) {
    out.word_form.clear();
    out.candidates.clear();
    out.malformed_tokens.clear();
    const std::string_view text(line);
    bool first = true;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
            ++i;
        if (i == start)
            break;
        const std::string_view token = text.substr(start, i - start);
        if (first) {
            out.word_form.assign(token);
            first = false;
            continue;
        }
        const auto bar = token.find("||");
        double score = 0;
        if (bar == std::string_view::npos || bar == 0 ||
            !read_number(token.data() + bar + 2, token.data() + token.size(), score)) {
            out.malformed_tokens.emplace_back(token);
            continue;
        }
        out.candidates.emplace_back(std::string(token.substr(0, bar)), score);
    }
    return !first;
}

void parse_line(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                bool add_tail, log4cpp::Category* log) {
    CandidateLine parsed;
    if (!read_candidate_line(line, parsed, cache, modified, log, "lemmatizer"))
        return;
    const std::vector<WordFormContainer*> found = containers_of(containers, parsed.word_form);
    for (const auto& [lemma, score] : parsed.candidates) {
        for (WordFormContainer* container : found) {
            if (add_tail)
                container->add_predicted_lemmas(lemma, score);
            else
                container->merge_max_predicted_lemmas(lemma, score);
        }
    }
}

void parse_line_ocr(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                    bool /*add_tail*/, log4cpp::Category* log) {
    CandidateLine parsed;
    if (!read_candidate_line(line, parsed, cache, modified, log, "OCR decoder"))
        return;
    const std::vector<WordFormContainer*> found = containers_of(containers, parsed.word_form);
    std::set<std::string> used;
    for (const auto& [word_form, score] : parsed.candidates) {
        if (!used.insert(word_form).second)
            continue;
        for (WordFormContainer* container : found)
            container->add_predicted_ocr_wf(word_form, score);
    }
}

}  // namespace quillan
