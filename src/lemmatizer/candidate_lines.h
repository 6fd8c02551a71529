// Candidate lines: what the outside lemmatizer and OCR decoder print, one line
// per word form, and what the caches keep:
//
//   WORD_FORM CANDIDATE||SCORE CANDIDATE||SCORE ...
//
// separated by blanks (runs of blanks and tabs count as one), for example
// "curro curro||0.993319 curo||0.005484". The candidate is the text before the
// first "||" of its token, the score the decimal number after it.
#pragma once

#include "lexicon/WordFormContainer.h"

#include <log4cpp/Category.hh>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

// Word form as written in the text -> every container of the request that carries it (not owned).
using ContainerMap = std::multimap<std::string, WordFormContainer*>;

// Lower-cased word form -> its candidate line.
using CandidateTable = std::map<std::string, std::string>;

// One candidate line taken apart.
struct CandidateLine {
    std::string word_form;
    std::vector<std::pair<std::string, double>> candidates;  // in line order
    // Tokens after the word form that are not "CANDIDATE||NUMBER" (no "||", an
    // empty candidate, or a score that is not wholly a finite number); they
    // are left out of `candidates`.
    std::vector<std::string> malformed_tokens;
};

// Splits `line` (a trailing carriage return is ignored). False for a line
// without tokens.
bool split_candidate_line(const std::string& line, CandidateLine& out);

// Reads one lemmatizer candidate line into the containers of its word form
// and of the word form with its first letter upper-cased:
// with `add_tail` every candidate is appended to their predicted lemmas,
// otherwise merged (one entry per lemma, the higher score). With a cache the
// line is recorded under its word form unless the cache already has that word
// form; `modified` is set only when the cache gained the line. A line with
// malformed tokens gives its well-formed candidates, one warning on `log`, and
// is not recorded; a word form without any candidate is logged and not recorded.
void parse_line(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                bool add_tail, log4cpp::Category* log = nullptr);

// The same for an OCR decoder line: each candidate text is used once (its first
// occurrence in the line) and appended to the predicted corrected word forms.
// `add_tail` is not used.
void parse_line_ocr(const std::string& line, ContainerMap& containers, CandidateTable* cache, bool& modified,
                    bool add_tail, log4cpp::Category* log = nullptr);

}  // namespace quillan
