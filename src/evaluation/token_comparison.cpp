#include "evaluation/token_comparison.h"

#include <glib.h>

#include <algorithm>
#include <ostream>
#include <utility>

#include "evaluation/LevenshteinAligner.h"
#include "lexicon/lexicon_utils.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// `value` up to its first ','.
std::string first_choice(const std::string& value) { return value.substr(0, value.find(',')); }

// The tagger's lemma up to its first ','; the comma's own lemma "," stays
// whole (cut, it would be empty and never match a gold ",").
std::string first_lemma_choice(const std::string& lemma) { return lemma == "," ? lemma : first_choice(lemma); }

// The tagger's part of speech up to its first ','; "$," (the comma's own tag)
// stays whole.
std::string first_pos_choice(const std::string& pos) { return pos == "$," ? pos : first_choice(pos); }

// The first character of `s`, or 0 when `s` is empty or does not begin with
// valid UTF-8.
gunichar first_character(const std::string& s) {
    if (s.empty())
        return 0;
    const gunichar c = g_utf8_get_char_validated(s.data(), static_cast<gssize>(s.size()));
    return c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) ? 0 : c;
}

std::string trimmed(const std::string& s) { return utrim(Glib::ustring(s)).raw(); }

// The common names of the two tag sets.
std::string normalised_pos(const std::string& pos) {
    if (pos == "ORD" || pos == "DIST" || pos == "CARD")
        return "NUM";
    if (pos == "NP")
        return "NE";
    if (pos == "N" || pos == "Noun")
        return "NN";
    return pos;
}

ConfusionMatrix& matrix_for(std::map<std::string, ConfusionMatrix*>& matrices, const std::string& pos) {
    ConfusionMatrix*& matrix = matrices[pos];
    if (matrix == nullptr)
        matrix = new ConfusionMatrix();
    return *matrix;
}

}  // namespace

bool lower_case_lemma_of_capital_form(const std::string& lemma, const std::string& word_form) {
    return g_unichar_islower(first_character(lemma)) && g_unichar_isupper(first_character(word_form));
}

bool is_participle(const std::string& word_form, const Lexicon& map_lexicon) {
    auto range = map_lexicon.equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it) {
        const std::string pos = it->second->get_pos();
        if (pos == "VPR" || pos == "VPP" || pos == "VPF")
            return true;
    }
    return false;
}

bool equivalent_perseus(const LexicalEntry* perseus_entry, const LexicalEntry* ptagger_entry) {
    const std::string lemma = perseus_entry->get_lemma();
    const std::string form = ptagger_entry->get_word_form();
    return (lemma == "comma" && form == ",") || (lemma == "LPAREN" && form == "(") ||
           (lemma == "RPAREN" && form == ")");
}

void compare(const LexicalEntry* p1, const LexicalEntry* p2, bool aonc_correction, bool ignore_ne,
             const std::string& separators, bool& compare_lemmas, bool& compare_pos, bool& is_punctuation) {
    const std::string gold_form = p1->get_word_form();
    is_punctuation = separators.find(gold_form) != std::string::npos || gold_form == "." || gold_form == "(" ||
                     gold_form == ")" || gold_form == ",";

    const std::string stored_lemma = p2->get_lemma();
    const std::string tagged_lemma = first_lemma_choice(stored_lemma.empty() ? p2->get_word_form() : stored_lemma);
    const std::string tagged_pos = first_pos_choice(p2->get_pos());
    const std::string gold_lemma = p1->get_lemma();
    const std::string gold_pos = p1->get_pos();

    compare_lemmas = gold_lemma == tagged_lemma || equivalent_perseus(p1, p2);
    // Corpora that annotate a proper noun with a lower-case lemma ("apple" for
    // "Apple") agree with a tagger that keeps the capital.
    if (!compare_lemmas && aonc_correction && gold_pos == "NNP" && lower_case_lemma_of_capital_form(gold_lemma, gold_form))
        compare_lemmas = capitalize_first_unicode_glib(Glib::ustring(gold_lemma)).raw() == stored_lemma;

    compare_pos = (ignore_ne && is_noun(gold_pos) && is_noun(tagged_pos)) || gold_pos == tagged_pos;
}

bool matches(const LexicalEntry* p1, const LexicalEntry* p2) {
    const std::string a = trimmed(p1->get_word_form());
    const std::string b = trimmed(p2->get_word_form());
    return !a.empty() && a == b;
}

namespace {

// Where the evaluation of aligned pairs counts and logs.
struct PairCounts {
    EvaluationResult& result;
    ConfusionMatrix& lemma;
    std::map<std::string, ConfusionMatrix*>& pos;
    std::map<std::string, ConfusionMatrix*>& participle;
    std::ostream* lemma_log;
    std::ostream* pos_log;
    std::ostream* alignment_log;
    bool oanc_correction;
    bool ignore_ne;
    bool map_ppos_adj;
    const Lexicon& lexicon;
    const std::string& separators;
};

// How lemmas are counted: `Current` as evaluate_vectors counts them; `Early`
// as the window search of evaluate_vectors_obsolete did, which knew no
// punctuation variants and no lemma matrix and left punctuation lemmas out by
// their characters.
enum class LemmaCounting { Current, Early };

// Lemmas made of these characters alone are punctuation to the early counting
// (a lemma that occurs in this text is not counted).
const std::string early_punctuation_lemmas = ".;/- \t()[]?!|";

// One wrong decision in its log (none when the log is null): the title, then
// each entry under its label, each on lines of its own.
void log_error(std::ostream* log, const char* title, const char* first_label, const LexicalEntry& first,
               const char* second_label, const LexicalEntry& second) {
    if (log != nullptr)
        *log << title << '\n' << first_label << '\n' << first << '\n' << second_label << '\n' << second << '\n';
}

void count_lemma(const PairCounts& counts, LemmaCounting counting, LexicalEntry* g, LexicalEntry* t,
                 bool compare_lemmas, bool is_punctuation) {
    const std::string gold_lemma = g->get_lemma();
    if (counting == LemmaCounting::Early) {
        if (gold_lemma.empty() || early_punctuation_lemmas.find(gold_lemma) != std::string::npos)
            return;
        if (compare_lemmas) {
            ++counts.result.correct_lemma;
        } else {
            ++counts.result.incorrect_lemma;
            log_error(counts.lemma_log, "incorrect lemma", "expected: ", *g, "was: ", *t);
        }
        return;
    }
    if (gold_lemma.empty() || gold_lemma == "-" || gold_lemma == " ")
        return;
    // A lemma the tagger only guessed (an unknown word form) is not counted
    // as predicted.
    const bool guessed = t->get_function() == "unk";
    if (compare_lemmas) {
        ++(guessed ? counts.lemma.m_a1p0 : counts.lemma.m_a1p1);
        if (!is_punctuation)
            ++counts.result.correct_lemma;
        ++counts.result.correct_lemma_punctuation;
    } else {
        if (!guessed)
            ++counts.lemma.m_a0p1;
        ++counts.lemma.m_a1p0;
        if (!is_punctuation)
            ++counts.result.incorrect_lemma;
        ++counts.result.incorrect_lemma_punctuation;
        log_error(counts.lemma_log, "incorrect lemma", "tagger: ", *t, "gold: ", *g);
    }
}

// Compares the gold entry g with its tagged partner t and counts the result.
void evaluate_pair(const PairCounts& counts, LemmaCounting counting, LexicalEntry* g, LexicalEntry* t) {
    if (counts.alignment_log != nullptr) {
        *counts.alignment_log << "predicted: \n";
        t->export_entry(counts.alignment_log);
        *counts.alignment_log << "goldl: \n";
        g->export_entry(counts.alignment_log);
    }

    const std::string gold_form = g->get_word_form();
    if (gold_form.size() > 1 && gold_form.front() == '<' && gold_form.back() == '>')
        return;

    std::string gold_pos = normalised_pos(trimmed(g->get_pos()));
    const std::string tagged_pos = normalised_pos(t->get_pos());
    const bool participle = is_participle(gold_form, counts.lexicon);
    if (gold_pos == "ADJ" && tagged_pos == "VP" && participle)
        gold_pos = "VP";
    g->set_pos(gold_pos);
    t->set_pos(tagged_pos);

    bool compare_lemmas = false;
    bool compare_pos = false;
    bool is_punctuation = false;
    compare(g, t, counts.oanc_correction, counts.ignore_ne, counts.separators, compare_lemmas, compare_pos,
            is_punctuation);

    count_lemma(counts, counting, g, t, compare_lemmas, is_punctuation);

    if (gold_pos.empty() || gold_pos == "-")
        return;
    std::string predicted = first_pos_choice(tagged_pos);
    if (counts.ignore_ne && is_noun(predicted))
        predicted = "NN";
    if (counts.map_ppos_adj && predicted == "PPOS")
        predicted = "ADJ";
    predicted = trimmed(predicted);

    ConfusionMatrix* predicted_matrix = nullptr;
    ConfusionMatrix* predicted_participle_matrix = nullptr;
    if (!predicted.empty()) {
        predicted_matrix = &matrix_for(counts.pos, predicted);
        predicted_participle_matrix = &matrix_for(counts.participle, predicted);
    }
    ConfusionMatrix& gold_matrix = matrix_for(counts.pos, gold_pos);
    // The participle-aware view also accepts a participle tagged "VP" where
    // the gold data call it an adjective or a noun.
    const std::string participle_target =
        (gold_pos == "ADJ" || gold_pos == "NN") && predicted == "VP" && participle ? "VP" : gold_pos;
    const bool participle_right = compare_pos || participle_target == predicted;
    ConfusionMatrix& participle_gold_matrix = matrix_for(counts.participle, participle_target);

    if (compare_pos) {
        if (predicted_matrix != nullptr)
            ++predicted_matrix->m_a1p1;
        ++counts.result.correct_pos;
    } else {
        ++gold_matrix.m_a1p0;
        if (predicted_matrix != nullptr)
            ++predicted_matrix->m_a0p1;
        ++counts.result.incorrect_pos;
        log_error(counts.pos_log, "incorrect pos", "expected: ", *g, "was: ", *t);
    }

    if (participle_right) {
        if (predicted_participle_matrix != nullptr)
            ++predicted_participle_matrix->m_a1p1;
    } else {
        ++participle_gold_matrix.m_a1p0;
        if (predicted_participle_matrix != nullptr)
            ++predicted_participle_matrix->m_a0p1;
    }
}

// The first offset pair (i, j) of the square first..last (i outer, j inner)
// whose tokens match, among those with the least max(i, j); offsets that
// reach the end of either sequence are skipped. (-1, -1) when none matches.
template <typename At>
std::pair<int, int> first_match_in_square(const At& matches_at, int first, int last, int room1, int room2) {
    std::pair<int, int> best(-1, -1);
    int best_size = 0;
    for (int i = first; i <= last && i < room1; ++i)
        for (int j = first; j <= last && j < room2; ++j) {
            const int size = std::max(i, j);
            if ((best.first < 0 || size < best_size) && matches_at(i, j)) {
                best = {i, j};
                best_size = size;
            }
        }
    return best;
}

}  // namespace

void evaluate_vectors(std::vector<LexicalEntry*>& p1_gs, std::vector<LexicalEntry*>& p2,
                      EvaluationResult& evaluation_result, ConfusionMatrix& confusion_matrix_lemma,
                      std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos,
                      std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos_participle,
                      std::ostream* pofs_lemmas, std::ostream* pofs_pos, std::ostream* pofs_alignment,
                      bool oanc_correction, bool ignore_ne, bool map_ppos_adj, const Lexicon& map_lexicon,
                      bool /*autocorrect*/, const std::map<int, int>& /*map_aligning*/,
                      const std::string& separators) {
    AlignmentMap alignments;
    LevenshteinAlignerResult alignment_text;
    LevenshteinAligner().levenshtein_aligner_sequence(p1_gs, p2, alignments, alignment_text);

    const PairCounts counts{evaluation_result, confusion_matrix_lemma, confusion_matrices_pos,
                            confusion_matrices_pos_participle, pofs_lemmas, pofs_pos, pofs_alignment,
                            oanc_correction, ignore_ne, map_ppos_adj, map_lexicon, separators};
    for (LexicalEntry* g : p1_gs) {
        auto partner = alignments.find(g);
        if (partner != alignments.end())
            evaluate_pair(counts, LemmaCounting::Current, g, partner->second);
    }
    evaluation_result.calc_accuracy();
}

std::pair<int, int> find_next_match_indices(const std::vector<LexicalEntry*>* p1_gs,
                                            const std::vector<LexicalEntry*>* p2, int p1, int p2_index, int end_p1,
                                            int end_p2, int search_window, int lower_limit) {
    const std::pair<int, int> none(-1, -1);
    end_p1 = std::min(end_p1, static_cast<int>(p1_gs->size()));
    end_p2 = std::min(end_p2, static_cast<int>(p2->size()));
    if (p1 < 0 || p2_index < 0 || p1 >= end_p1 || p2_index >= end_p2)
        return none;
    auto matches_at = [&](int i, int j) { return matches((*p1_gs)[p1 + i], (*p2)[p2_index + j]); };
    for (int window = lower_limit; window < search_window; ++window) {
        const std::pair<int, int> found =
            first_match_in_square(matches_at, lower_limit, window, end_p1 - p1, end_p2 - p2_index);
        if (found.first >= 0)
            return {p1 + found.first, p2_index + found.second};
    }
    return none;
}

bool find_next_match(std::vector<LexicalEntry*>::iterator& it_gs, std::vector<LexicalEntry*>::iterator& it,
                     std::vector<LexicalEntry*>::iterator end_gs, std::vector<LexicalEntry*>::iterator end,
                     int search_window, int lower_limit) {
    auto matches_at = [&](int i, int j) { return matches(*(it_gs + i), *(it + j)); };
    const std::pair<int, int> found = first_match_in_square(
        matches_at, lower_limit, search_window, static_cast<int>(end_gs - it_gs), static_cast<int>(end - it));
    if (found.first < 0)
        return false;
    it_gs += found.first;
    it += found.second;
    return true;
}

void evaluate_vectors_obsolete(std::vector<LexicalEntry*>& p1_gs, std::vector<LexicalEntry*>& p2,
                               EvaluationResult& evaluation_result, ConfusionMatrix& confusion_matrix_lemma,
                               std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos,
                               std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos_participle,
                               std::ostream* pofs_lemmas, std::ostream* pofs_pos, std::ostream* pofs_alignment,
                               bool oanc_correction, bool ignore_ne, bool map_ppos_adj, const Lexicon& map_lexicon,
                               bool /*autocorrect*/, const std::map<int, int>& map_aligning,
                               const std::string& separators) {
    const PairCounts counts{evaluation_result, confusion_matrix_lemma, confusion_matrices_pos,
                            confusion_matrices_pos_participle, pofs_lemmas, pofs_pos, pofs_alignment,
                            oanc_correction, ignore_ne, map_ppos_adj, map_lexicon, separators};
    const int gold_size = static_cast<int>(p1_gs.size());
    const int tagged_size = static_cast<int>(p2.size());
    const int search_window = 10;
    int i = 0;
    int j = 0;
    int lower_limit = 0;
    while (i < gold_size) {
        auto fixed = map_aligning.find(i + 1);
        if (fixed != map_aligning.end()) {
            // A pair the caller fixed: the next gold token with the tagged
            // token the map gives.
            j = fixed->second;
            ++i;
        } else {
            const std::pair<int, int> next =
                find_next_match_indices(&p1_gs, &p2, i, j, gold_size, tagged_size, search_window, lower_limit);
            if (next.first < 0) {
                ++i;
                continue;
            }
            i = next.first;
            j = next.second;
        }
        // A fixed pair may name a token beyond either sequence: nothing to compare.
        if (i >= gold_size || j < 0 || j >= tagged_size)
            continue;
        evaluate_pair(counts, LemmaCounting::Early, p1_gs[i], p2[j]);
        lower_limit = 1;
    }
    evaluation_result.calc_accuracy();
}

}  // namespace quillan
