#include "lemmatizer/candidate_lines.h"

#include "util/common_utils.h"

#include <charconv>
#include <cmath>
#include <set>

namespace quillan {

namespace {

// The whole text reads as one finite number (leading "+" allowed).
bool is_number(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

std::pair<ContainerMap::iterator, ContainerMap::iterator> containers_of(ContainerMap& containers,
                                                                        const std::string& word_form) {
    auto range = containers.equal_range(word_form);
    if (range.first == range.second)
        range = containers.equal_range(capitalize_first_unicode(word_form));
    return range;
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
        if (log)
            log->info(std::string("no ") + program + " candidates for \"" + parsed.word_form + "\"");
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
    out = CandidateLine();
    std::vector<std::string> tokens;
    tokenize_arg(line, " \t\r", tokens);
    if (tokens.empty())
        return false;
    out.word_form = tokens[0];
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        const auto bar = token.find("||");
        if (bar == std::string::npos || bar == 0 || !is_number(token.substr(bar + 2))) {
            out.malformed_tokens.push_back(token);
            continue;
        }
        out.candidates.emplace_back(token.substr(0, bar), convert_string_to_double(token.substr(bar + 2)));
    }
    return true;
}

void parse_line(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                bool add_tail, log4cpp::Category* log) {
    CandidateLine parsed;
    if (!read_candidate_line(line, parsed, cache, modified, log, "lemmatizer"))
        return;
    const auto range = containers_of(containers, parsed.word_form);
    for (const auto& [lemma, score] : parsed.candidates) {
        for (auto it = range.first; it != range.second; ++it) {
            if (add_tail)
                it->second->add_predicted_lemmas(lemma, score);
            else
                it->second->merge_max_predicted_lemmas(lemma, score);
        }
    }
}

void parse_line_ocr(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                    bool /*add_tail*/, log4cpp::Category* log) {
    CandidateLine parsed;
    if (!read_candidate_line(line, parsed, cache, modified, log, "OCR decoder"))
        return;
    const auto range = containers_of(containers, parsed.word_form);
    std::set<std::string> used;
    for (const auto& [word_form, score] : parsed.candidates) {
        if (!used.insert(word_form).second)
            continue;
        for (auto it = range.first; it != range.second; ++it)
            it->second->add_predicted_ocr_wf(word_form, score);
    }
}

}  // namespace quillan
