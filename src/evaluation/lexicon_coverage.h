// Measures gold tokens against a lexicon alone, without a tagger: is the gold
// lemma (and the gold part of speech) among those the lexicon, or a list of
// names, offers for the word form? No program calls it; it tells how much of
// a corpus the lexicon could get right at best.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "evaluation/EvaluationResult.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

// Word form -> the entries a caller read for it.
using LexicalEntryMultimap = std::multimap<std::string, LexicalEntry*>;

// Adds to set_lemmas and set_pos the lemma and part of speech of every entry
// stored under `word_form` and under its lower-cased form; then, when the
// word form less one final 's' (the whole form when it ends otherwise) is in
// `names`, adds it as a lemma and "NE" as a part of speech.
void get_lemmas_pos(const std::string& word_form, const std::set<std::string>& names,
                    const LexicalEntryMultimap& map_lexicon, std::set<std::string>& set_lemmas,
                    std::set<std::string>& set_pos);

// Counts, for each gold token with a lemma that is not punctuation ("-", ".",
// ",", ":", "(", ")", "!", "?", "''", "\"", "[", "]", "$", "/", ";"), whether
// its lemma and its part of speech are among the candidates get_lemmas_pos
// gives for its word form. Before the lookup "<hypen>" in the lemma becomes
// "-", a leading '+' of the word form is dropped and the part of speech is
// brought from the English treebank tag sets to the system's names (a tag the
// table lacks stays). With correct_anc, a gold "NNP" whose lemma begins
// lower-case and whose word form begins upper-case also counts as right when
// its lemma capitalised, or else its word form, is a candidate. Misses are
// logged ("lemma not found " / "pos not found", then "expected: " with the
// token) to the streams given (null: no log). Ends with calc_accuracy.
void evaluate_vector(const std::vector<LexicalEntry*>& p1_gs, const std::set<std::string>& names,
                     const LexicalEntryMultimap& map_lexicon, EvaluationResult& evaluation_result,
                     std::ostream* pofs_lemmas, std::ostream* pofs_pos, bool correct_anc);

}  // namespace quillan
