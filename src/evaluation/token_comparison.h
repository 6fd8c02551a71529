// Measures one tagged token sequence against its gold sequence: aligns them
// (LevenshteinAligner), brings the two tag sets to common names, decides for
// every aligned gold token whether the tagger's lemma and part of speech are
// right, and counts the decisions into an EvaluationResult, a lemma
// ConfusionMatrix and two maps of per-part-of-speech matrices, writing every
// error to optional log streams.
//
// Tag-set equivalences applied to both sides before comparing: "ORD", "DIST"
// and "CARD" are "NUM"; "NP" is "NE"; "N" and "Noun" are "NN". A gold "ADJ"
// tagged "VP" is a "VP" when the lexicon holds the word form as a participle.
// The tagger's lemma and part of speech are cut before their first ',' (its
// first choice), except the part of speech "$," and the lemma ",". Treebank names of
// punctuation ("comma", "LPAREN", "RPAREN") match the tagged punctuation.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/ConfusionMatrix.h"
#include "evaluation/EvaluationResult.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"

namespace quillan {

// True when some entry of the lexicon under `word_form` has the part of speech
// "VPR", "VPP" or "VPF".
bool is_participle(const std::string& word_form, const Lexicon& map_lexicon);

// True when the gold lemma names the tagged punctuation: "comma" for ",",
// "LPAREN" for "(", "RPAREN" for ")".
bool equivalent_perseus(const LexicalEntry* perseus_entry, const LexicalEntry* ptagger_entry);

// Whether the tagged entry p2 agrees with the gold entry p1:
// - is_punctuation: the gold word form occurs in `separators` (an empty form
//   does) or is ".", "(", ")" or ",";
// - compare_lemmas: the gold lemma equals the tagged lemma (the word form when
//   the lemma is empty, cut at ',' unless it is ","), or equivalent_perseus
//   holds, or, with aonc_correction, a gold "NNP" whose lemma begins
//   lower-case and whose word form begins upper-case has the tagged lemma (as
//   stored) equal to its lemma capitalised;
// - compare_pos: with ignore_ne both parts of speech are nouns (is_noun);
//   otherwise the gold part of speech equals the tagged one (cut at ',').
void compare(const LexicalEntry* p1, const LexicalEntry* p2, bool aonc_correction, bool ignore_ne,
             const std::string& separators, bool& compare_lemmas, bool& compare_pos, bool& is_punctuation);

// True when the lemma begins with a lower-case letter and the word form with
// an upper-case one (Unicode classes): a proper noun annotated with a
// lower-case lemma ("apple" for "Apple").
bool lower_case_lemma_of_capital_form(const std::string& lemma, const std::string& word_form);

// True when both word forms, trimmed, are non-empty and equal.
bool matches(const LexicalEntry* p1, const LexicalEntry* p2);

// Compares the gold sequence p1_gs with the tagged sequence p2 and adds to the
// counts. Gold tokens without a partner in the alignment, markup tokens
// ("<...>") and empty gold values are counted nowhere. Writes the normalised
// parts of speech back into both sequences' entries. Matrices missing from
// the maps are created with `new` under their part-of-speech name; the maps'
// owner deletes them (delete_confusion_matrices). A null stream writes no log
// of that kind. `autocorrect` and `map_aligning` are accepted and not used.
// Ends with evaluation_result.calc_accuracy().
void evaluate_vectors(std::vector<LexicalEntry*>& p1_gs, std::vector<LexicalEntry*>& p2,
                      EvaluationResult& evaluation_result, ConfusionMatrix& confusion_matrix_lemma,
                      std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos,
                      std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos_participle,
                      std::ostream* pofs_lemmas, std::ostream* pofs_pos, std::ostream* pofs_alignment,
                      bool oanc_correction, bool ignore_ne, bool map_ppos_adj, const Lexicon& map_lexicon,
                      bool autocorrect, const std::map<int, int>& map_aligning, const std::string& separators);

// Older pairing of the two sequences without the distance table; no program
// calls it. Walks gold index i and tagged index j from 0: when map_aligning
// holds the key i + 1, the pair is the next gold token with the tagged token
// the map names; otherwise it is the next pair of equal word forms that
// find_next_match_indices finds within 10 tokens (past the current pair once
// one was found); a gold token without such a pair is passed over. Each pair
// is compared and counted as in evaluate_vectors, except lemmas: a gold lemma
// counts when it is not empty and does not occur in ".;/- \t()[]?!|", only in
// correct_lemma and incorrect_lemma (no punctuation variants, no lemma
// matrix), and a wrong one is logged as "incorrect lemma", "expected: " with
// the gold entry, "was: " with the tagged one. `autocorrect` is not used.
void evaluate_vectors_obsolete(std::vector<LexicalEntry*>& p1_gs, std::vector<LexicalEntry*>& p2,
                               EvaluationResult& evaluation_result, ConfusionMatrix& confusion_matrix_lemma,
                               std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos,
                               std::map<std::string, ConfusionMatrix*>& confusion_matrices_pos_participle,
                               std::ostream* pofs_lemmas, std::ostream* pofs_pos, std::ostream* pofs_alignment,
                               bool oanc_correction, bool ignore_ne, bool map_ppos_adj, const Lexicon& map_lexicon,
                               bool autocorrect, const std::map<int, int>& map_aligning,
                               const std::string& separators);

// The next pair of gold and tagged positions from (p1, p2) whose tokens
// match(): tries growing windows w = lower_limit, lower_limit + 1, ... below
// search_window, each the offsets lower_limit..w of both sequences, and
// returns the first pair of the smallest window (i outer, j inner) as
// (p1 + i, p2 + j). Positions at or past end_p1 / end_p2 are not tried.
// (-1, -1) when p1 or p2 is at its end or nothing matches.
std::pair<int, int> find_next_match_indices(const std::vector<LexicalEntry*>* p1_gs,
                                            const std::vector<LexicalEntry*>* p2, int p1, int p2_index, int end_p1,
                                            int end_p2, int search_window, int lower_limit);

// The same search over the one square of offsets lower_limit..search_window
// (no growing window). On success moves both iterators to the pair found and
// returns true; otherwise leaves them and returns false.
bool find_next_match(std::vector<LexicalEntry*>::iterator& it_gs, std::vector<LexicalEntry*>::iterator& it,
                     std::vector<LexicalEntry*>::iterator end_gs, std::vector<LexicalEntry*>::iterator end,
                     int search_window, int lower_limit);

}  // namespace quillan
