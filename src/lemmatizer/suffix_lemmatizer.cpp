/*
 * Answers word forms with scored candidate lemmas, from a list of lemmas with their forms and a
 * table of suffix rules. load fills the tables once; answer then reads them without changing them.
 * A listed form gets its lemmas straight from the list. Any other form goes through the rules
 * whose ending it has, first keeping results that are lemmas of the list, and, where there are
 * none, taking the rules' bare results.
 */
#include "lemmatizer/suffix_lemmatizer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

namespace quillan {

namespace {

// Fields as the stand-in's awk splits a line: runs of blanks and tabs
// separate them, and none is empty.
void split_fields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
}

// Calls `read_line` with every line of `text`; a last line without a line
// feed counts, the empty piece after a final line feed does not.
template <typename ReadLine>
void for_each_line(std::string_view text, ReadLine read_line) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        read_line(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string ascii_lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A number as awk reads a field: the longest prefix strtod accepts, 0 when
// none. Plain decimals ("0.9474"), what rule tables hold, take a shorter
// road to the same value (both round correctly).
double field_number(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9')
        ++i;
    // "0.9474" takes this road, as its digits run to the end of the field. "5", "5." and "1.5e3"
    // fail one of the tests and go to strtod, which needs the copy below because a view has no
    // terminating zero.
    if (i > 0 && i + 1 < field.size() && field[i] == '.') {
        std::size_t j = i + 1;
        while (j < field.size() && field[j] >= '0' && field[j] <= '9')
            ++j;
        double value = 0;
        const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
        if (j == field.size() && result.ec == std::errc() && result.ptr == field.data() + field.size())
            return value;
    }
    const std::string text(field);
    return std::strtod(text.c_str(), nullptr);
}

bool readable_file(const std::string& path, std::string& contents) {
    struct stat info;
    // A directory is refused here, since opening one for reading can succeed and fail only at the
    // first read.
    if (access(path.c_str(), R_OK) != 0 || stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    contents.clear();
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, n);
    // A read error part of the way makes the file unreadable, so that half a list is not taken for
    // a whole one.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

void append_candidate(std::string& out, const std::string& lemma, double score) {
    char number[64];
    std::snprintf(number, sizeof number, "%.6f", score);
    out += ' ';
    out += lemma;
    out += "||";
    out += number;
}

}  // namespace

bool SuffixLemmatizer::load(const std::string& lemma_list, const std::string& suffix_rules, std::string& error) {
    *this = SuffixLemmatizer();
    std::string lemmas_text;
    std::string rules_text;
    if (!readable_file(lemma_list, lemmas_text)) {
        error = lemma_list;
        return false;
    }
    // One path given for both files means there are no rules: rules_text stays empty, and a form
    // not in the list is answered with the bare word.
    if (suffix_rules != lemma_list && !readable_file(suffix_rules, rules_text)) {
        error = suffix_rules;
        return false;
    }
    std::vector<std::string_view> fields;
    // The stand-in keys a (form, lemma) pair as form SUBSEP lemma, SUBSEP
    // being "\034": only where a field holds that byte can two pairs share a
    // key, and only then are the keys themselves needed.
    std::unordered_set<std::string> listed;
    const auto lines = static_cast<std::size_t>(std::count(lemmas_text.begin(), lemmas_text.end(), '\n'));
    m_lemmas.reserve(lines);
    m_forms.reserve(2 * lines);
    std::string lemma;
    for_each_line(lemmas_text, [&](std::string_view line) {
        split_fields(line, fields);
        if (fields.empty() || fields[0][0] == '#')
            return;
        lemma.assign(fields[0]);
        // Lemmas are found by their lower-cased spelling but printed as the list writes them.
        // Where two differ in capitals alone, the later line wins.
        m_lemmas[ascii_lowercase(lemma)] = lemma;
        const bool plain_lemma = lemma.find('\x1c') == std::string::npos;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            std::vector<std::string>& lemmas = m_forms[std::string(fields[i])];
            // An example of a clash: form "a" with lemma "b\034c" and form "a\034b" with lemma "c"
            // both give the key "a\034b\034c", so the second pair counts as listed already.
            const bool listed_before =
                plain_lemma && fields[i].find('\x1c') == std::string_view::npos
                    ? std::find(lemmas.begin(), lemmas.end(), lemma) != lemmas.end()
                    : !listed.insert(std::string(fields[i]) + '\x1c' + lemma).second;
            if (!listed_before)
                lemmas.push_back(lemma);
        }
    });
    // A form listed only with keys that clashed has no lemma.
    for (auto it = m_forms.begin(); it != m_forms.end();)
        it = it->second.empty() ? m_forms.erase(it) : std::next(it);
    for_each_line(rules_text, [&](std::string_view line) {
        split_fields(line, fields);
        if (fields.size() < 2 || fields[0][0] == '#')
            return;
        Rule rule;
        rule.ending = fields[0] == "-" ? "" : std::string(fields[0]);
        rule.replacement = fields[1] == "-" ? "" : std::string(fields[1]);
        const double weight = fields.size() >= 3 ? field_number(fields[2]) : 0;
        // A weight that is missing, zero, negative or not a number becomes one more than the
        // ending's bytes: the ending "us" weighs 3, an empty ending 1.
        rule.weight = weight > 0 ? weight : 1.0 + static_cast<double>(rule.ending.size());
        // The index is taken before the rule is appended, so the size at this point is the place
        // the rule will get. Several rules may share an ending.
        m_rules_by_ending[rule.ending].push_back(static_cast<std::uint32_t>(m_rules.size()));
        m_ending_lengths.push_back(rule.ending.size());
        m_rules.push_back(std::move(rule));
    });
    // fitting_rules stops at the first length greater than the word, which is right only while the
    // lengths are in rising order. Without duplicates, no rule is collected twice.
    std::sort(m_ending_lengths.begin(), m_ending_lengths.end());
    m_ending_lengths.erase(std::unique(m_ending_lengths.begin(), m_ending_lengths.end()), m_ending_lengths.end());
    return true;
}

void SuffixLemmatizer::fitting_rules(std::string_view word, std::vector<std::uint32_t>& rules) const {
    rules.clear();
    for (std::size_t length : m_ending_lengths) {
        if (length > word.size())
            break;
        const auto found = m_rules_by_ending.find(std::string(word.substr(word.size() - length)));
        if (found != m_rules_by_ending.end())
            rules.insert(rules.end(), found->second.begin(), found->second.end());
    }
    // The lookup went by length of ending; sorting the indices brings back the order of the table,
    // which decides the order of the candidates and which of them fall under the limit.
    std::sort(rules.begin(), rules.end());
}

void SuffixLemmatizer::answer(std::string_view input_line, double min_stem, double max_candidates,
                              std::string& out) const {
    std::string_view word = input_line;
    if (!word.empty() && word.back() == '\r')
        word.remove_suffix(1);
    if (word.empty())
        return;
    // The word is written as it came, less a carriage return, and begins the output line whether
    // or not candidates follow.
    out.append(word.data(), word.size());

    const auto known = m_forms.find(std::string(word));
    if (known != m_forms.end()) {
        // A count above the limit becomes the limit itself, fractions included.
        double count = static_cast<double>(known->second.size());
        // Seven lemmas with a limit of 5 give the first five at 0.2 each. Three lemmas with a
        // limit of 2.5 give two, each scored 1 / 2.5 = 0.4.
        if (count > max_candidates)
            count = max_candidates;
        for (std::size_t i = 1; static_cast<double>(i) <= count; ++i)
            append_candidate(out, known->second[i - 1], 1 / count);
        out += '\n';
        return;
    }

    std::vector<std::uint32_t> rules;
    fitting_rules(word, rules);
    std::vector<std::string> seen;
    std::vector<std::pair<const std::string*, double>> chosen;  // lemma and rule weight
    double total = 0;
    for (std::uint32_t index : rules) {
        if (!(static_cast<double>(chosen.size()) < max_candidates))
            break;
        const Rule& rule = m_rules[index];
        // This cannot wrap below zero, because fitting_rules returns only rules whose ending the
        // word has. The stem is measured in bytes, not letters.
        const std::size_t stem = word.size() - rule.ending.size();
        if (static_cast<double>(stem) < min_stem)
            continue;
        std::string result = ascii_lowercase(std::string(word.substr(0, stem)) + rule.replacement);
        const auto lemma = m_lemmas.find(result);
        // When two rules lead to the same lemma, the first one's weight counts and the second
        // takes no place under the limit.
        if (lemma == m_lemmas.end() || std::find(seen.begin(), seen.end(), result) != seen.end())
            continue;
        seen.push_back(std::move(result));
        chosen.emplace_back(&lemma->second, rule.weight);
        total += rule.weight;
    }
    if (!chosen.empty()) {
        // Scores are shares of the total weight, known only after the loop above: weights 3 and 1
        // print as 0.750000 and 0.250000.
        for (const auto& [lemma, weight] : chosen)
            append_candidate(out, *lemma, weight / total);
        out += '\n';
        return;
    }

    // No rule gives a lemma of the list: the lemma may be one the list has
    // not seen, so the first rules that fit give their results as they stand.
    std::size_t count = 0;
    for (std::uint32_t index : rules) {
        if (!(static_cast<double>(count) < max_candidates))
            break;
        const Rule& rule = m_rules[index];
        const std::size_t stem = word.size() - rule.ending.size();
        if (static_cast<double>(stem) < min_stem)
            continue;
        // Unlike the pass above, this keeps the word's capitals, as there is no list spelling to
        // print instead. seen is still empty when the loop starts, since a result enters it above
        // only together with a chosen lemma.
        std::string result = std::string(word.substr(0, stem)) + rule.replacement;
        if (std::find(seen.begin(), seen.end(), result) != seen.end())
            continue;
        // These scores are not shares and need not add up to 1: a rule of weight 3 gives 0.300000
        // however many others fit. The result is printed before the next line moves it away.
        append_candidate(out, result, rule.weight / 10);
        seen.push_back(std::move(result));
        ++count;
    }
    out += '\n';
}

// Answers follow the order of the word list, one line per word; an empty line gives no output, so
// lines of input and output need not match by number.
std::string SuffixLemmatizer::answer_all(std::string_view word_list, double min_stem, double max_candidates) const {
    std::string out;
    for_each_line(word_list, [&](std::string_view line) { answer(line, min_stem, max_candidates, out); });
    return out;
}

}  // namespace quillan
