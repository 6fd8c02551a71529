/*
 * Picks one lemma or corrected word form for a token out of an outside program's scored
 * predictions. Both selections run the same way: the predictions are narrowed to candidates by the
 * lexicon, each candidate gets a language-model probability after the words chosen so far, and a
 * scorer mixes that with the outside score. The tables of tool scores and probabilities, keyed by
 * candidate text, carry the data between these steps. The history is read but not extended here,
 * so the caller must push each chosen word before asking about the next token. Separate helpers
 * decide a lemma from corpus counts, cut off an ending and look up a part of speech.
 */
#include "lemmatizer/candidate_choice.h"

#include "lemmatizer/LMScoreFunctor.h"
#include "lexicon/BaseLexicalEntry.h"
#include "util/common_utils.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillan {

namespace {

// `log` may be null, and the helpers below rely on this test before they touch it.
bool debug_enabled(log4cpp::Category* log) { return log && log->isDebugEnabled(); }

void debug(log4cpp::Category* log, const std::string& message) {
    if (debug_enabled(log))
        log->debug(message);
}

void debug_predictions(log4cpp::Category* log, const char* title, PredictedIterator begin, PredictedIterator end) {
    if (!debug_enabled(log))
        return;
    log->debug(title);
    for (auto it = begin; it != end; ++it)
        log->debug(it->first + ":" + convert_to_string(it->second));
}

void debug_list(log4cpp::Category* log, const char* title, const std::vector<std::string>& items) {
    if (!debug_enabled(log))
        return;
    log->debug(title);
    for (const auto& item : items)
        log->debug(item);
}

// Language-model probability of every candidate after the previous words:
// 10^(log10 P / (n + 1)), the geometric mean per word of the sentence
// "previous words, candidate" with its end. Gives the sum of the probabilities.
double score_candidates(const WordHistory& previous, const std::vector<std::string>& candidates,
                        const lm::Vocab* vocab, const lm::LM* lm, const char* unknown_message,
                        log4cpp::Category* log, std::map<std::string, double>& lm_probabilities) {
    const std::size_t n = previous.size();
    // Without a vocabulary every word of the sentence is the end mark: the
    // model scores the empty sentence.
    const lm::VocabIndex none = lm::Vocab_None;
    // One value serves all candidates here, so without a vocabulary the language model cannot tell
    // them apart and the tool scores decide.
    const float empty_sentence = !vocab && lm ? lm->sentenceProb(&none) : 0.0f;
    // Per candidate of every token: the trace texts are built only for a DEBUG log.
    const bool trace = debug_enabled(log);
    double sum = 0;
    for (const auto& candidate : candidates) {
        float log_probability = empty_sentence;
        if (vocab) {
            // Lookup goes from the text as written to its lower-cased form and then to the
            // unknown-word index, so a capitalized candidate is not treated as unknown when the
            // vocabulary has it in lower case.
            lm::VocabIndex index = vocab->getIndex(candidate, lm::Vocab_None);
            if (index == lm::Vocab_None) {
                const std::string lower = convert_lowercase(candidate);
                if (lower != candidate)
                    index = vocab->getIndex(lower, lm::Vocab_None);
                if (index == lm::Vocab_None) {
                    if (trace)
                        debug(log, unknown_message + candidate);
                    index = vocab->unkIndex();
                }
            }
            // Without a model the log probability is 0, which makes every candidate's probability
            // 10^0 = 1.
            log_probability = lm ? previous.prob_with(index) : 0.0f;
        }
        if (trace) {
            debug(log, "lm lemma: " + candidate);
            debug(log, "score: " + convert_to_string<float>(log_probability));
        }
        // With two previous words and a log probability of -6 this gives -6 / 3 = -2, hence a
        // probability of 0.01. The quotient is rounded to float before the power is taken; keeping
        // it in double would shift the results slightly and could change near ties.
        const auto per_word = static_cast<float>(static_cast<double>(log_probability) / static_cast<double>(n + 1));
        const double probability = std::pow(10.0, static_cast<double>(per_word));
        sum += probability;
        lm_probabilities.emplace(candidate, probability);
    }
    return sum;
}

// The candidate of the highest score; the earlier one among equals.
std::string best_candidate(const std::vector<std::string>& candidates, const LMScoreFunctor& scorer) {
    // Needed because `order.front()` below has no element to return for an empty list.
    if (candidates.empty())
        return "";
    // Each score once: the scorer logs, and a comparison sort would ask again and again.
    std::vector<double> scores;
    scores.reserve(candidates.size());
    for (const auto& candidate : candidates)
        scores.push_back(scorer.get_score(candidate));
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not texts, so the scores stay aligned with the candidates. Scores 0.2, 0.7,
    // 0.7 give the order 1, 2, 0, and stability is what lets position 1 win over its equal at 2.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return candidates[order.front()];
}

}  // namespace

// The output containers are added to, not cleared, and must come in empty: a candidate already
// present would suppress both fallbacks at the end.
void combine_lemmas(PredictedIterator begin, PredictedIterator end, const std::set<std::string>& lexicon_lemmas,
                    const std::string& language, std::map<std::string, double>& tool_scores,
                    std::vector<std::string>& candidates) {
    for (auto it = begin; it != end; ++it) {
        const auto& [lemma, score] = *it;
        // Recorded before the lexicon is asked, because the last fallback may still take
        // predictions the lexicon lacks.
        tool_scores.emplace(lemma, score);
        if (lexicon_lemmas.count(lemma)) {
            candidates.push_back(lemma);
            continue;
        }
        const std::string lower = convert_lowercase(lemma);
        if (lower != lemma && lexicon_lemmas.count(lower)) {
            candidates.push_back(lower);
            // The first score stays. If "Cum" 0.7 precedes "cum" 0.2 and the lexicon lemmas hold
            // just "cum", the candidate is listed twice and keeps 0.7.
            tool_scores.emplace(lower, score);
        }
    }
    // This runs before the fallbacks, so when no prediction matched, "sum" becomes the sole
    // candidate and the other lexicon lemmas are not considered. Added this way, it has no entry
    // in `tool_scores`.
    if (language == "la" && lexicon_lemmas.count("sum") &&
        std::find(candidates.begin(), candidates.end(), "sum") == candidates.end())
        candidates.push_back("sum");
    if (!candidates.empty())
        return;
    // No prediction matched any of these lemmas, so none of them has a tool score; the language
    // model has to separate them.
    if (!lexicon_lemmas.empty()) {
        candidates.insert(candidates.end(), lexicon_lemmas.begin(), lexicon_lemmas.end());
        return;
    }
    for (auto it = begin; it != end; ++it)
        candidates.push_back(it->first);
}

// Works like `combine_lemmas`, but also totals the scores of what it takes, once per prediction.
// With "Arma" 0.6 and "arma" 0.3 and just "arma" in the lexicon, `sum` is 0.9 while the tool score
// of "arma" stays 0.6. `sum` is reset here; the containers must come in empty.
void combine_wfs(PredictedIterator begin, PredictedIterator end, const Lexicon& lexicon,
                 const std::string& /*language*/, std::map<std::string, double>& tool_scores,
                 std::vector<std::string>& candidates, double& sum) {
    sum = 0;
    for (auto it = begin; it != end; ++it) {
        const auto& [word_form, score] = *it;
        tool_scores.emplace(word_form, score);
        if (lexicon.count(word_form)) {
            candidates.push_back(word_form);
            sum += score;
            continue;
        }
        const std::string lower = convert_lowercase(word_form);
        if (lower != word_form && lexicon.count(lower)) {
            candidates.push_back(lower);
            tool_scores.emplace(lower, score);
            sum += score;
        }
    }
    if (!candidates.empty())
        return;
    // Nothing was taken above, so `sum` is still 0 and ends as the total of all predictions.
    for (auto it = begin; it != end; ++it) {
        candidates.push_back(it->first);
        sum += it->second;
    }
}

// The prefix gets the model only together with a vocabulary, since words have no usable indices
// without one; `score_candidates` then asks the model directly.
WordHistory::WordHistory(const lm::Vocab* vocab, const lm::LM* lm, bool keep_words)
    : m_vocab(vocab), m_lm(lm), m_keep_words(keep_words), m_prefix(vocab ? lm : nullptr) {}

WordHistory::WordHistory(const std::vector<std::string>& words, const lm::Vocab* vocab, const lm::LM* lm)
    : WordHistory(vocab, lm, true) {
    for (const std::string& word : words)
        push_back(word);
}

// Vocabulary and model stay set, so the same history can serve the next sentence.
void WordHistory::clear() {
    m_words.clear();
    m_prefix.clear();
}

// The prefix grows even without a vocabulary, because `size()` reads it and the per-word mean
// depends on that length.
void WordHistory::push_back(const std::string& word) {
    if (m_keep_words)
        m_words.push_back(word);
    // A word the vocabulary lacks is "<unk>" (the word as written: no
    // lower-cased second try, unlike a candidate).
    m_prefix.push_back(m_vocab ? m_vocab->getIndex(word, m_vocab->unkIndex()) : lm::Vocab_None);
}

// Adds nothing to the history, so all candidates of a token are measured against the same
// preceding words.
lm::LogP WordHistory::prob_with(lm::VocabIndex candidate) const { return m_prefix.prob_with(candidate); }

std::string select_lemma(const std::vector<std::string>& previous_lemmas, const std::set<std::string>& lexicon_lemmas,
                         PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                         const std::string& language, log4cpp::Category* log) {
    // Builds a temporary history by pushing every previous word again, so the cost grows with the
    // sentence; a caller going through a text should keep one history and use the other overload.
    return select_lemma(WordHistory(previous_lemmas, vocab, lm), lexicon_lemmas, begin, end, vocab, lm, language,
                        log);
}

std::string select_lemma(const WordHistory& previous_lemmas, const std::set<std::string>& lexicon_lemmas,
                         PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                         const std::string& language, log4cpp::Category* log) {
    // The outer test avoids copying the lexicon set into a vector when nothing would be logged.
    // The previous words are listed only if the history keeps them.
    if (debug_enabled(log)) {
        debug_list(log, "previous lemmas: ", previous_lemmas.words());
        debug_list(log, "lexicon lemmas: ", std::vector<std::string>(lexicon_lemmas.begin(), lexicon_lemmas.end()));
        debug_predictions(log, "predicted lemmas: ", begin, end);
    }
    std::map<std::string, double> tool_scores;
    std::vector<std::string> candidates;
    combine_lemmas(begin, end, lexicon_lemmas, language, tool_scores, candidates);
    debug_list(log, "intersection: ", candidates);

    std::map<std::string, double> lm_probabilities;
    const double sum = score_candidates(previous_lemmas, candidates, vocab, lm, "unknown lemma: ", log,
                                        lm_probabilities);
    // The fourth argument is a plain 1.0, as `combine_lemmas` yields no score total;
    // `select_ocr_wf` passes its `tool_sum` there. With no candidates the probability sum is 0,
    // but the scorer is then not asked for a score.
    const LMScoreFunctor scorer(&tool_scores, &lm_probabilities, sum, 1.0, 0.5, false, false, false, log);
    return best_candidate(candidates, scorer);
}

// One pass keeps the two highest counts. Counts 9 and 4 decide for the first lemma, as 9 > 2 * 4,
// while 8 and 4 give "" because the ratio must be exceeded. A lone lemma competes with 0 and needs
// just the minimum of 3.
std::string lemma_by_form_counts(const std::map<std::string, long long>& counts) {
    const std::string* best = nullptr;
    long long best_count = 0, second_count = 0;
    for (const auto& [lemma, count] : counts) {
        if (best == nullptr || count > best_count) {
            // The old best must move down before it is overwritten, or the runner-up would be lost
            // when counts arrive in rising order.
            second_count = best_count;
            // Points at the key inside `counts`, which outlives the loop; the binding has to stay
            // a reference for this to hold.
            best = &lemma;
            best_count = count;
        } else if (count > second_count) {
            // A count equal to the best lands here too, so a tie fails the ratio test and gives
            // "".
            second_count = count;
        }
    }
    if (best == nullptr || best_count < kFormCountMinimum || best_count <= kFormCountRatio * second_count)
        return std::string();
    return *best;
}

std::string select_ocr_wf(const std::vector<std::string>& previous_word_forms, const Lexicon& lexicon,
                          PredictedIterator begin, PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm,
                          const std::string& language, bool rank, log4cpp::Category* log) {
    return select_ocr_wf(WordHistory(previous_word_forms, vocab, lm), lexicon, begin, end, vocab, lm, language, rank,
                         log);
}

// Follows the steps of `select_lemma`, with the whole lexicon in place of a token's lexicon lemmas
// and with `rank` handed on to the scorer.
std::string select_ocr_wf(const WordHistory& previous_word_forms, const Lexicon& lexicon, PredictedIterator begin,
                          PredictedIterator end, const lm::Vocab* vocab, const lm::LM* lm, const std::string& language,
                          bool rank, log4cpp::Category* log) {
    if (debug_enabled(log)) {
        debug_list(log, "previous wfss: ", previous_word_forms.words());
        debug_predictions(log, "predicted ocr wfs: ", begin, end);
    }
    std::map<std::string, double> tool_scores;
    std::vector<std::string> candidates;
    double tool_sum = 0;
    combine_wfs(begin, end, lexicon, language, tool_scores, candidates, tool_sum);
    debug_list(log, "intersection: ", candidates);

    std::map<std::string, double> lm_probabilities;
    const double sum = score_candidates(previous_word_forms, candidates, vocab, lm, "unknown wf: ", log,
                                        lm_probabilities);
    // `tool_sum` covers the candidates actually taken, so predictions dropped by the lexicon do
    // not count in it.
    const LMScoreFunctor scorer(&tool_scores, &lm_probabilities, sum, tool_sum, 0.25, rank, true, true, log);
    return best_candidate(candidates, scorer);
}

Glib::ustring get_suffix(const Glib::ustring& lemma, const Glib::ustring& word_form) {
    auto l = lemma.begin();
    auto w = word_form.begin();
    bool first = true;
    while (l != lemma.end() && w != word_form.end()) {
        // Letters are compared as whole code points, so a multi-byte letter is not split, and case
        // matters: "est" against "Est" gives all of "Est".
        if (*l != *w)
            return first ? word_form : Glib::ustring(w, word_form.end());
        ++l;
        ++w;
        first = false;
    }
    // One text ran out without a difference. "am" and "amat" give "at"; a word form that is itself
    // a beginning of the lemma gives "", and an empty lemma gives the whole word form.
    return Glib::ustring(w, word_form.end());
}

// Tags are gathered in a set, so several entries with the same tag count as one agreement. Two
// different tags, or no matching entry, give "". Null entries are skipped.
std::string get_pos(const std::vector<BaseLexicalEntry*>& entries, const std::string& lemma) {
    std::set<std::string> tags;
    for (BaseLexicalEntry* entry : entries) {
        if (entry && entry->get_lemma() == lemma)
            tags.insert(entry->get_pos());
    }
    return tags.size() == 1 ? *tags.begin() : "";
}

}  // namespace quillan
