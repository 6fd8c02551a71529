// Quillan's own lemmatizer for one part of speech: a lemma list and a table of
// suffix rules. The program quillan-lemmatizer (tools/quillan-lemmatizer) runs
// it over a word list with the command line of every outside lemmatizer, and
// the lemmatizer drivers run it inside the process when the configuration
// names that program (lemmatizer_drivers.h). It gives exactly the answers of
// the shell stand-in tools/standins/lemmatizer-standin for any lists.
//
// Lemma list (the "lemma model"): one lemma per line, optionally followed by
// word forms it is known to have (lower case). Suffix rules (the
// "segmentation model"): lines "ENDING REPLACEMENT [WEIGHT]", "-" standing
// for the empty string, tried in file order. Fields are separated by runs of
// blanks and tabs; a line whose first field begins with "#" is a comment, and
// a rule line needs two fields. A rule's weight is WEIGHT when that reads as
// a number above 0 (as strtod reads it), else 1 + the length of its ending.
//
// Output, one line per word form: the word form, then the candidates
// "LEMMA||SCORE" separated by blanks, each score written with six decimals:
// - a word form the lemma list gives as a known form gets the lemmas it is
//   listed under (list order, at most MAX_CANDIDATES), equal scores 1/n;
// - otherwise every rule whose ending the word form has, with a stem of at
//   least MIN_STEM bytes left, whose result is a lemma of the list (compared
//   without regard to ASCII case, written as the list writes it; a lemma
//   listed twice in different cases is written as its last line does), at
//   most MAX_CANDIDATES of them, the first rule of each lemma counting:
//   scores are the rules' weights divided by their sum;
// - when no rule gives a lemma of the list, the results of the first rules
//   that fit stand unfiltered (at most MAX_CANDIDATES, each scored a tenth of
//   its rule's weight, not divided by the sum).
// A word form without candidates is written alone; an empty input line (a
// trailing carriage return is dropped first) gives no output line. Lengths
// and cases are those of bytes: only ASCII letters change case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillan {

// The program's usage line. The drivers also recognise the program by it
// (it stands in the program file), so it changes only with the program.
inline constexpr char kOwnLemmatizerUsage[] =
    "usage: quillan-lemmatizer WORDS LEMMA_LIST SUFFIX_RULES MIN_STEM MAX_CANDIDATES WORK_PATH";
// The program's file name.
inline constexpr char kOwnLemmatizerName[] = "quillan-lemmatizer";

class SuffixLemmatizer {
public:
    // Reads a lemma list and a rule table. False, naming the file in
    // `error`, when one cannot be read. The same name given for both is read
    // once, as the lemma list (the shell stand-in reads both through one
    // stream, so its rule table is then empty).
    bool load(const std::string& lemma_list, const std::string& suffix_rules, std::string& error);

    // Appends the output line of one input line (without its line feed) to
    // `out`, with a line feed; nothing for an empty line.
    void answer(std::string_view input_line, double min_stem, double max_candidates, std::string& out) const;

    // The output for a whole word list, one word form a line.
    std::string answer_all(std::string_view word_list, double min_stem, double max_candidates) const;

private:
    struct Rule {
        std::string ending;
        std::string replacement;
        double weight;
    };

    void add_lemma_line(const std::vector<std::string_view>& fields);
    void add_rule_line(const std::vector<std::string_view>& fields);
    // The indices of the rules whose ending `word` has, in file order.
    void fitting_rules(std::string_view word, std::vector<std::uint32_t>& rules) const;

    // Known form -> the lemmas listed with it, in list order, each once.
    std::unordered_map<std::string, std::vector<std::string>> m_forms;
    // Lemma with ASCII letters lower-cased -> the lemma as the list writes it.
    std::unordered_map<std::string, std::string> m_lemmas;
    std::vector<Rule> m_rules;
    // Ending -> its rules, in file order; and the lengths of the endings.
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_rules_by_ending;
    std::vector<std::size_t> m_ending_lengths;
};

}  // namespace quillan
