#include "evaluation/token_comparison.h"

#include <glib.h>

#include <ostream>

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

std::string trimmed(const std::string& s) { return utrim(Glib::ustring(s)).raw(); }

// The first character of `s`, or 0 when `s` is empty or does not begin with
// valid UTF-8.
gunichar first_character(const std::string& s) {
    if (s.empty())
        return 0;
    const gunichar c = g_utf8_get_char_validated(s.data(), static_cast<gssize>(s.size()));
    return c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) ? 0 : c;
}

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
    if (!compare_lemmas && aonc_correction && gold_pos == "NNP" && g_unichar_islower(first_character(gold_lemma)) &&
        g_unichar_isupper(first_character(gold_form)))
        compare_lemmas = capitalize_first_unicode_glib(Glib::ustring(gold_lemma)).raw() == stored_lemma;

    compare_pos = (ignore_ne && is_noun(gold_pos) && is_noun(tagged_pos)) || gold_pos == tagged_pos;
}

bool matches(const LexicalEntry* p1, const LexicalEntry* p2) {
    const std::string a = trimmed(p1->get_word_form());
    const std::string b = trimmed(p2->get_word_form());
    return !a.empty() && a == b;
}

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

    for (LexicalEntry* g : p1_gs) {
        auto partner = alignments.find(g);
        if (partner == alignments.end())
            continue;
        LexicalEntry* t = partner->second;

        if (pofs_alignment != nullptr) {
            *pofs_alignment << "predicted: \n";
            t->export_entry(pofs_alignment);
            *pofs_alignment << "goldl: \n";
            g->export_entry(pofs_alignment);
        }

        const std::string gold_form = g->get_word_form();
        if (gold_form.size() > 1 && gold_form.front() == '<' && gold_form.back() == '>')
            continue;

        std::string gold_pos = normalised_pos(trimmed(g->get_pos()));
        const std::string tagged_pos = normalised_pos(t->get_pos());
        const bool participle = is_participle(gold_form, map_lexicon);
        if (gold_pos == "ADJ" && tagged_pos == "VP" && participle)
            gold_pos = "VP";
        g->set_pos(gold_pos);
        t->set_pos(tagged_pos);

        bool compare_lemmas = false;
        bool compare_pos = false;
        bool is_punctuation = false;
        compare(g, t, oanc_correction, ignore_ne, separators, compare_lemmas, compare_pos, is_punctuation);

        const std::string gold_lemma = g->get_lemma();
        if (!gold_lemma.empty() && gold_lemma != "-" && gold_lemma != " ") {
            // A lemma the tagger only guessed (an unknown word form) is not
            // counted as predicted.
            const bool guessed = t->get_function() == "unk";
            if (compare_lemmas) {
                ++(guessed ? confusion_matrix_lemma.m_a1p0 : confusion_matrix_lemma.m_a1p1);
                if (!is_punctuation)
                    ++evaluation_result.correct_lemma;
                ++evaluation_result.correct_lemma_punctuation;
            } else {
                if (!guessed)
                    ++confusion_matrix_lemma.m_a0p1;
                ++confusion_matrix_lemma.m_a1p0;
                if (!is_punctuation)
                    ++evaluation_result.incorrect_lemma;
                ++evaluation_result.incorrect_lemma_punctuation;
                if (pofs_lemmas != nullptr)
                    *pofs_lemmas << "incorrect lemma\n"
                                 << "tagger: \n"
                                 << *t << '\n'
                                 << "gold: \n"
                                 << *g << '\n';
            }
        }

        if (gold_pos.empty() || gold_pos == "-")
            continue;
        std::string predicted = first_pos_choice(tagged_pos);
        if (ignore_ne && is_noun(predicted))
            predicted = "NN";
        if (map_ppos_adj && predicted == "PPOS")
            predicted = "ADJ";
        predicted = trimmed(predicted);

        ConfusionMatrix* predicted_matrix = nullptr;
        ConfusionMatrix* predicted_participle_matrix = nullptr;
        if (!predicted.empty()) {
            predicted_matrix = &matrix_for(confusion_matrices_pos, predicted);
            predicted_participle_matrix = &matrix_for(confusion_matrices_pos_participle, predicted);
        }
        ConfusionMatrix& gold_matrix = matrix_for(confusion_matrices_pos, gold_pos);
        // The participle-aware view also accepts a participle tagged "VP"
        // where the gold data call it an adjective or a noun.
        const std::string participle_target =
            (gold_pos == "ADJ" || gold_pos == "NN") && predicted == "VP" && participle ? "VP" : gold_pos;
        const bool participle_right = compare_pos || participle_target == predicted;
        ConfusionMatrix& participle_gold_matrix = matrix_for(confusion_matrices_pos_participle, participle_target);

        if (compare_pos) {
            if (predicted_matrix != nullptr)
                ++predicted_matrix->m_a1p1;
            ++evaluation_result.correct_pos;
        } else {
            ++gold_matrix.m_a1p0;
            if (predicted_matrix != nullptr)
                ++predicted_matrix->m_a0p1;
            ++evaluation_result.incorrect_pos;
            if (pofs_pos != nullptr)
                *pofs_pos << "incorrect pos\n"
                          << "expected: \n"
                          << *g << '\n'
                          << "was: \n"
                          << *t << '\n';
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
    evaluation_result.calc_accuracy();
}

}  // namespace quillan
