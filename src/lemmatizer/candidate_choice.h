// The choice of one candidate per token among those the outside lemmatizer or
// OCR decoder proposed: candidates the lexicon knows, scored by a language
// model given the choices before them in the sentence, mixed with the outside
// program's score (LMScoreFunctor). Ties keep the earlier candidate.
#pragma once

#include "lexicon/Lexicon.h"
#include "lexicon/WordFormContainer.h"
#include "lm/LM.h"
#include "lm/SentencePrefix.h"
#include "lm/Vocab.h"

#include <glibmm/ustring.h>
#include <log4cpp/Category.hh>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

using PredictedIterator = WordFormContainer::PredictedList::const_iterator;

// Lemma candidates: the predicted lemmas the lexicon lemmas hold (or whose
// lower-cased form they hold, then taken lower-cased), for "la" also "sum"
// when the lexicon lemmas have it; failing all, every lexicon lemma (sorted),
// failing that every prediction. `tool_scores` gets the first score of each
// prediction (and of each lower-cased form taken).
void combine_lemmas(PredictedIterator begin, PredictedIterator end, const std::set<std::string>& lexicon_lemmas,
                    const std::string& language, std::map<std::string, double>& tool_scores,
                    std::vector<std::string>& candidates);

// Word-form candidates: the predictions the lexicon has as word forms (or in
// lower case); failing all, every prediction. `sum` is the sum of the scores
// of the candidates taken.
void combine_wfs(PredictedIterator begin, PredictedIterator end, const Lexicon& lexicon, const std::string& language,
                 std::map<std::string, double>& tool_scores, std::vector<std::string>& candidates, double& sum);

// The words chosen so far in a sentence (lemmas, or corrected word forms),
// as the choice of the next word reads them: the choice scores each candidate
// as the sentence "words so far, candidate" with the language model, and the
// history keeps that sentence's score up to date as it grows, so that a
// choice costs the same at the sentence's 10,000th word as at its first. The
// words themselves are kept only for the debug log's listing.
class WordHistory {
public:
    // Vocabulary and model may be null; both must outlive the history. (No
    // default constructor: a call given "{}" for its history takes the
    // overload of a vector of words.)
    WordHistory(const lm::Vocab* vocab, const lm::LM* lm, bool keep_words = false);
    WordHistory(const std::vector<std::string>& words, const lm::Vocab* vocab, const lm::LM* lm);

    void clear();
    void push_back(const std::string& word);
    std::size_t size() const { return m_prefix.size(); }
    // The words, when kept (else empty).
    const std::vector<std::string>& words() const { return m_words; }

    // The model's log10 probability of the words followed by the word of
    // vocabulary index `candidate` and the sentence end; 0 without a model.
    lm::LogP prob_with(lm::VocabIndex candidate) const;
    const lm::Vocab* vocab() const { return m_vocab; }

private:
    const lm::Vocab* m_vocab;
    const lm::LM* m_lm;
    bool m_keep_words;
    std::vector<std::string> m_words;
    lm::SentencePrefix m_prefix;
};

// The best lemma of a token, or "" when there is no candidate. Vocabulary and
// model may be null (then the lemmatizer's scores decide).
std::string select_lemma(const WordHistory& previous_lemmas, const std::set<std::string>& lexicon_lemmas,
                         PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                         const std::string& language, log4cpp::Category* log);
std::string select_lemma(const std::vector<std::string>& previous_lemmas, const std::set<std::string>& lexicon_lemmas,
                         PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                         const std::string& language, log4cpp::Category* log);

// The lemma that a training corpus gives one word form most often, from the
// corpus counts of the form's readings in one part of speech (lemma -> the
// sum of its readings' counts), where they decide: the most frequent has at
// least kFormCountMinimum tokens and more than kFormCountRatio times the
// next one's. Else "": then the lemma model, which knows how frequent each
// lemma is but not which a form stands for ("quis" is far more often quis
// than qui, a lemma ten times as frequent), chooses.
constexpr long long kFormCountMinimum = 3;
constexpr long long kFormCountRatio = 2;
std::string lemma_by_form_counts(const std::map<std::string, long long>& counts);

// The best corrected word form of a token, or "" when there is no candidate.
std::string select_ocr_wf(const WordHistory& previous_word_forms, const Lexicon& lexicon, PredictedIterator begin,
                          PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm, const std::string& language,
                          bool rank, log4cpp::Category* log);
std::string select_ocr_wf(const std::vector<std::string>& previous_word_forms, const Lexicon& lexicon,
                          PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                          const std::string& language, bool rank, log4cpp::Category* log);

// The ending of the word form after the beginning it shares with the lemma
// (by code points): "dominus"/"domina" gives "a", equal texts give "", and a
// word form that differs from the lemma already at its first letter is all
// ending ("sum"/"est" gives "est").
Glib::ustring get_suffix(const Glib::ustring& lemma, const Glib::ustring& word_form);

// The part of speech of the entries with this lemma when they agree on exactly
// one, else "".
std::string get_pos(const std::vector<BaseLexicalEntry*>& entries, const std::string& lemma);

}  // namespace quillan
