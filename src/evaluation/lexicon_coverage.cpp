/*
 * Scores gold tokens by set membership. For each token evaluate_vector cleans copies of its lemma,
 * word form and tag, has get_lemmas_pos collect candidates from the lexicon and the name list, and
 * checks the lemma and the tag against them separately. One fitting candidate is enough, so an
 * ambiguous word form costs nothing. The counts go into the caller's EvaluationResult, whose
 * accuracies are computed once after the last token.
 */
#include "evaluation/lexicon_coverage.h"

#include <boost/algorithm/string/replace.hpp>
#include <ostream>
#include <unordered_map>
#include <utility>

#include "evaluation/token_comparison.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// Tags of the English treebank tag sets and the system's names for them. The
// table repeats some tags; the first pair of a tag wins.
const std::pair<const char*, const char*> foreign_pos_pairs[] = {
    {"VV", "V"},      {"WDT", "DT"},    {"DT", "ART"},    {"NPD1", "NE"},   {"NP1t", "NE"},   {"JJ", "ADJ"},
    {"CST", "KON"},   {"NN2", "NN"},    {"AT", "ART"},    {"VVDv", "V"},    {"NNT1c", "NN"},  {"NNL1c", "NN"},
    {"NNJ1c", "NN"},  {"DDQr", "PRELS"}, {"IO", "PREP"},  {"NN1u", "NN"},   {"NN2", "NN"},    {"NP1t", "N"},
    {"II", "PREP"},   {"VDBZ", "V"},    {"NPM1", "NN"},   {"VHD", "V"},     {"VVNv", "V"},    {"IIb", "PREP"},
    {"NNJ1n", "NN"},  {"NNS1c", "N"},   {"NP1m", "NE"},   {"NP1m", "NE"},   {"NNP", "NE"},    {"TO", "PREP"},
    {"VH0", "V"},     {"DD2i", "PDS"},  {"VVNv", "V"},    {"VVNt", "V"},    {"IIt", "PREP"},  {"VVGt", "V"},
    {"VVGv", "V"},    {"PPHO2", "PERP"}, {"JBo", "ADJ"},  {"AUX", "V"},     {"RB", "ADV"},    {"VB0", "V"},
    {"JJR", "ADJ"},   {"NN1u", "NN"},   {"NN1n", "NN"},   {"NNJ1", "NN"},   {"VB", "V"},      {"NNL2", "NN"},
    {"JJS", "ADJ"},   {"CD", "CARD"},   {"VBZ", "V"},     {"PRP", "PERP"},  {"IN", "PREP"},   {"PRP$", "PERP"},
    {"VBP", "V"},     {"NNPS", "NE"},   {"DD1i", "PDS"},  {"MDt", "ADJ"},   {"CC", "KON"},    {"VBN", "V"},
    {"VBG", "V"},     {"VBD", "V"},     {"NNS", "NN"},
};

// Built on the first call and shared by later ones. "NP1t", listed with "NE" and later with "N",
// therefore gives "NE".
const std::unordered_map<std::string, std::string>& foreign_pos_names() {
    static const std::unordered_map<std::string, std::string> names = [] {
        std::unordered_map<std::string, std::string> table;
        for (const auto& [foreign, own] : foreign_pos_pairs)
            table.emplace(foreign, own);  // keeps the first pair of a tag
        return table;
    }();
    return names;
}

// Compares the whole lemma, so "..." is not punctuation here although "." is.
bool is_punctuation_lemma(const std::string& lemma) {
    static const std::set<std::string> punctuation = {"-", ".", ",", ":", "(", ")", "!", "?",
                                                      "''", "\"", "[", "]", "$", "/", ";"};
    return punctuation.count(lemma) != 0;
}

// The system's name for a tag of the English treebank tag sets; the tag
// itself when the table lacks it.
std::string system_pos_name(const std::string& foreign_pos) {
    const auto& names = foreign_pos_names();
    auto found = names.find(foreign_pos);
    return found == names.end() ? foreign_pos : found->second;
}

// Looks up exactly the spelling given and adds nothing when it is absent. Entries are dereferenced
// unchecked, so the lexicon must hold no null pointers.
void add_entries(const std::string& word_form, const LexicalEntryMultimap& map_lexicon,
                 std::set<std::string>& set_lemmas, std::set<std::string>& set_pos) {
    auto range = map_lexicon.equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it) {
        set_lemmas.insert(it->second->get_lemma());
        set_pos.insert(it->second->get_pos());
    }
}

}  // namespace

void get_lemmas_pos(const std::string& word_form, const std::set<std::string>& names,
                    const LexicalEntryMultimap& map_lexicon, std::set<std::string>& set_lemmas,
                    std::set<std::string>& set_pos) {
    add_entries(word_form, map_lexicon, set_lemmas, set_pos);
    // For a form that is already lower-case this finds the same entries again, which the sets
    // absorb.
    add_entries(convert_lowercase(word_form), map_lexicon, set_lemmas, set_pos);
    // A plural or genitive "s" of a name.
    std::string name = word_form;
    if (!name.empty() && name.back() == 's')
        name.pop_back();
    // The name is tested in the token's own capitalisation, and only in its shortened form when it
    // ended in 's': "Peters" is looked up as "Peter".
    if (names.count(name) != 0) {
        set_lemmas.insert(name);
        set_pos.insert("NE");
    }
}

// Adds to the counters already in evaluation_result without resetting them, so several token
// sequences can be summed into one result. The gold tokens themselves are not modified. A token
// that passes the first test raises exactly one lemma counter and one part-of-speech counter.
void evaluate_vector(const std::vector<LexicalEntry*>& p1_gs, const std::set<std::string>& names,
                     const LexicalEntryMultimap& map_lexicon, EvaluationResult& evaluation_result,
                     std::ostream* pofs_lemmas, std::ostream* pofs_pos, bool correct_anc) {
    for (const LexicalEntry* token : p1_gs) {
        std::string lemma = token->get_lemma();
        // Skips the token for both measures: its part of speech is not counted either.
        if (lemma.empty() || is_punctuation_lemma(lemma))
            continue;
        boost::algorithm::replace_all(lemma, "<hypen>", "-");
        std::string word_form = token->get_word_form();
        // The empty test must come first, since front() on an empty string is undefined. One '+'
        // is removed at most, so "++a" becomes "+a".
        if (!word_form.empty() && word_form.front() == '+')
            word_form.erase(0, 1);
        // The untranslated tag is kept because the proper-noun rule below tests for "NNP", which
        // the table turns into "NE".
        const std::string own_pos = token->get_pos();
        const std::string pos = system_pos_name(own_pos);

        // New sets for each token: get_lemmas_pos only adds, so reused ones would carry over the
        // candidates of earlier word forms.
        std::set<std::string> lemmas;
        std::set<std::string> parts_of_speech;
        get_lemmas_pos(word_form, names, map_lexicon, lemmas, parts_of_speech);

        bool lemma_right = lemmas.count(lemma) != 0;
        // Corpora that annotate a proper noun with a lower-case lemma ("apple"
        // for "Apple") agree with a lexicon that keeps the capital.
        if (!lemma_right && correct_anc && own_pos == "NNP" && lower_case_lemma_of_capital_form(lemma, word_form))
            lemma_right = lemmas.count(capitalize_first_unicode(lemma)) != 0 || lemmas.count(word_form) != 0;
        if (lemma_right) {
            ++evaluation_result.correct_lemma;
        } else {
            ++evaluation_result.incorrect_lemma;
            if (pofs_lemmas != nullptr)
                *pofs_lemmas << "lemma not found \n"
                             << "expected: \n"
                             << *token << '\n';
        }
        // The translated tag is compared, so a gold "NNP" counts as right through the "NE" that
        // get_lemmas_pos adds for a listed name. The outcome of the lemma test plays no part.
        if (parts_of_speech.count(pos) != 0) {
            ++evaluation_result.correct_pos;
        } else {
            ++evaluation_result.incorrect_pos;
            if (pofs_pos != nullptr)
                *pofs_pos << "pos not found\n"
                          << "expected: \n"
                          << *token << '\n';
        }
    }
    // Has to follow the loop, as the accuracies depend on the final counts; it also runs when no
    // token was counted.
    evaluation_result.calc_accuracy();
}

}  // namespace quillan
