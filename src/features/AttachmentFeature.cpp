/*
 * Turns a token that could be an adverb as well as a preposition or adjective into one attribute
 * naming the stronger reading. The sink framework calls produce, which lets score_readings pick a
 * branch, gather candidate word forms from the sentence into sets, and look up each pair in the
 * lent statistics; decision then compares the two maxima. The referrer templates serve both token
 * types, so training and tagging share one search. The statistics must be set beforehand and
 * outlive the feature, since just the pointer is kept.
 */
#include "features/AttachmentFeature.h"

#include <log4cpp/Category.hh>
#include <string>
#include <string_view>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// Starting value of the maximum search and its result when nothing is found. It has to lie below
// real scores, because std::max would hide a lower one; AttachmentFeature2 also relies on it being
// under its own cut-off of -1000.
constexpr double kNoScore = -9000;

bool has(const std::set<std::string>& set, const char* value) { return set.count(value) > 0; }

bool has_noun(const std::set<std::string>& pos) {
    return has(pos, "NN") || has(pos, "NE") || has(pos, "NP") || has(pos, "Noun");
}

// Most tokens have no adverb reading and need no further look.
bool may_be_adverb(WordFormContainer* token) {
    for (const BaseLexicalEntry* entry : *token->get_referred_lexical_entries())
        if (entry != nullptr && std::string_view(entry->get_pos()) == std::string_view("ADV"))
            return true;
    return false;
}

// The parts of speech the features ask about, as bits: the referrer searches
// look at every token of the sentence for each candidate word, and a set of
// strings per token cost an allocation per entry.
enum PosBit : unsigned {
    kNN = 1u << 0,
    kNE = 1u << 1,
    kNP = 1u << 2,
    kNounTag = 1u << 3,
    kADJ = 1u << 4,
    kV = 1u << 5,
    kAP = 1u << 6,
};
constexpr unsigned kAnyNoun = kNN | kNE | kNP | kNounTag;

// The bits of the parts of speech of the token's lexicon entries.
unsigned pos_bits(WordFormContainer* token) {
    // The union over the entries, so an ambiguous token carries several bits: entries NN and ADJ
    // give 1 | 16 = 17. Other tags add nothing, and a token without entries yields 0.
    unsigned bits = 0;
    for (const BaseLexicalEntry* entry : *token->get_referred_lexical_entries()) {
        if (entry == nullptr)
            continue;
        // The local string owns the characters that the view below points into, so it must live
        // through the comparisons.
        const std::string pos = entry->get_pos();
        const std::string_view tag = pos;
        if (tag == std::string_view("NN"))
            bits |= kNN;
        else if (tag == std::string_view("NE"))
            bits |= kNE;
        else if (tag == std::string_view("NP"))
            bits |= kNP;
        else if (tag == std::string_view("Noun"))
            bits |= kNounTag;
        else if (tag == std::string_view("ADJ"))
            bits |= kADJ;
        else if (tag == std::string_view("V"))
            bits |= kV;
        else if (tag == std::string_view("AP"))
            bits |= kAP;
    }
    return bits;
}

}  // namespace

AttachmentFeature::AttachmentFeature() : m_pmap_attachments(nullptr) { m_name = "attachment"; }

AttachmentFeature::~AttachmentFeature() = default;

void AttachmentFeature::set_corpus_attachment_statistics(const AttachmentMap* pmap_attachments) {
    m_pmap_attachments = pmap_attachments;
}

void AttachmentFeature::get_possible_pos(WordFormContainer* pword_form_container,
                                         std::set<std::string>& possible_pos) {
    quillan::get_possible_pos(pword_form_container->get_referred_lexical_entries(), possible_pos);
}

template <typename T>
void AttachmentFeature::ap_referrers(std::vector<T*>* pvec, int position, std::set<std::string>& word_forms) {
    for (std::size_t i = static_cast<std::size_t>(position) + 1; i < pvec->size(); ++i) {
        T* token = (*pvec)[i];
        const unsigned pos = pos_bits(token);
        // The noun test comes first, so a token that may be NN or ADJ is collected and not merely
        // passed over. NE, NP and Noun do not count here: such a token ends the run unless it may
        // also be ADJ. For the tags ADJ NN NN V after the word, both nouns are inserted and V
        // stops the loop.
        if (pos & kNN)
            word_forms.insert(token->get_word_form());
        else if (!(pos & kADJ))
            break;
    }
}

template <typename T>
void AttachmentFeature::adj_referrers(std::vector<T*>* pvec, int position, std::set<std::string>& word_forms) {
    // Kept signed, because position - 3 may be negative and has to be clamped, not wrapped. At
    // position 1 of 4 tokens the window runs from max(-2, 0) = 0 to min(4, 3) = 3.
    const int length = static_cast<int>(pvec->size());
    for (int i = std::max(position - 3, 0); i <= std::min(position + 3, length - 1); ++i) {
        T* token = (*pvec)[static_cast<std::size_t>(i)];
        if (pos_bits(token) & kAnyNoun)
            word_forms.insert(token->get_word_form());
    }
}

template <typename T>
void AttachmentFeature::adv_referrers(std::vector<T*>* pvec, bool exclude_nouns, std::set<std::string>& word_forms) {
    for (T* token : *pvec) {
        const unsigned pos = pos_bits(token);
        // The exclusion looks at NN alone, so a token that may be V or NE still counts as a verb.
        if ((pos & kV) && !(exclude_nouns && (pos & kNN)))
            word_forms.insert(token->get_word_form());
    }
}

void AttachmentFeature::get_possible_ap_referrers(std::vector<LexicalEntry*>* pvec, int position,
                                                  std::set<std::string>& word_forms) {
    ap_referrers(pvec, position, word_forms);
}

void AttachmentFeature::get_possible_ap_referrers_wfc(std::vector<WordFormContainer*>* pvec, int position,
                                                      std::set<std::string>& word_forms) {
    ap_referrers(pvec, position, word_forms);
}

void AttachmentFeature::get_possible_adv_referrers(std::vector<LexicalEntry*>* pvec,
                                                   std::set<std::string>& word_forms) {
    adv_referrers(pvec, false, word_forms);
}

void AttachmentFeature::get_possible_adv_referrers_wfc(std::vector<WordFormContainer*>* pvec,
                                                       std::set<std::string>& word_forms) {
    adv_referrers(pvec, true, word_forms);
}

void AttachmentFeature::get_possible_adj_referrers(std::vector<LexicalEntry*>* pvec, int position,
                                                   std::set<std::string>& word_forms) {
    adj_referrers(pvec, position, word_forms);
}

void AttachmentFeature::get_possible_adj_referrers_wfc(std::vector<WordFormContainer*>* pvec, int position,
                                                       std::set<std::string>& word_forms) {
    adj_referrers(pvec, position, word_forms);
}

double AttachmentFeature::get_max_score(const std::set<std::string>& referrers, const std::string& word1) {
    double max_score = kNoScore;
    const bool debug = debug_enabled();
    for (const std::string& referrer : referrers) {
        if (debug)
            m_pmain_cat->debug(word1 + "," + referrer);
        // Tested inside the loop, so the candidate pairs are still logged when no statistics are
        // set.
        if (m_pmap_attachments == nullptr)
            continue;
        auto found = m_pmap_attachments->find(std::make_pair(word1, referrer));
        if (found == m_pmap_attachments->end())
            continue;
        if (debug)
            m_pmain_cat->debug("score: " + convert_to_string(found->second));
        max_score = std::max(max_score, found->second);
    }
    if (debug)
        m_pmain_cat->debug("max score: " + convert_to_string(max_score));
    return max_score;
}

bool AttachmentFeature::contains_noun(const std::set<std::string>& possible_pos) { return has_noun(possible_pos); }

template <typename T>
AttachmentFeature::Scores AttachmentFeature::score_readings(std::vector<T*>* pvec, int position, bool training) {
    // Until a branch is chosen this stays at Branch::none, which tells both produce methods to add
    // nothing.
    Scores scores;
    T* token = pvec->at(static_cast<std::size_t>(position));
    // The cheap tests come first: most tokens leave here, before the sentence is scanned for
    // candidates.
    if (m_pmap_attachments == nullptr || !may_be_adverb(token))
        return scores;
    const unsigned pos = pos_bits(token);
    const bool preposition = (pos & kAP) != 0;
    if (!preposition && !(pos & kADJ))
        return scores;

    const std::string word_form = token->get_word_form();
    std::set<std::string> adverb_referrers;
    // Nouns are excluded when tagging, matching get_possible_adv_referrers_wfc; training keeps
    // them, as get_possible_adv_referrers does.
    adv_referrers(pvec, !training, adverb_referrers);
    std::set<std::string> reading_referrers;
    if (preposition) {
        // The branch is set before scoring, so it stands even if no pair has a score and both
        // results are -9000.
        scores.branch = Branch::preposition;
        ap_referrers(pvec, position, reading_referrers);
        if (training)
            log_debug("ap: ");
        scores.reading = get_max_score(reading_referrers, word_form);
        if (debug_enabled())
            log_debug("maximum score ap: " + convert_to_string(scores.reading));
        if (training)
            log_debug("adv: ");
    } else {
        scores.branch = Branch::adjective;
        adj_referrers(pvec, position, reading_referrers);
        scores.reading = get_max_score(reading_referrers, word_form);
        if (debug_enabled())
            log_debug("maximum score adj: " + convert_to_string(scores.reading));
    }
    scores.adverb = get_max_score(adverb_referrers, word_form);
    if (debug_enabled())
        log_debug("maximum score adv: " + convert_to_string(scores.adverb));
    return scores;
}

// AttachmentFeature2.cpp calls this template without seeing its body, so both token types must be
// instantiated here or linking fails.
template AttachmentFeature::Scores AttachmentFeature::score_readings(std::vector<LexicalEntry*>*, int, bool);
template AttachmentFeature::Scores AttachmentFeature::score_readings(std::vector<WordFormContainer*>*, int, bool);

const char* AttachmentFeature::decision(const Scores& scores) {
    // Strictly greater, so a tie goes to the adverb, including the case where both are -9000. A
    // reading with 0.2 beats an adverb without a score, since 0.2 > -9000.
    if (scores.reading > scores.adverb)
        return scores.branch == Branch::preposition ? "ATTCHPOS=AP" : "ATTCHPOS=ADJ";
    return "ATTCHPOS=ADV";
}

template <typename Sink, typename Token>
void AttachmentFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    // The sink type decides the mode: a sink that is not for classification means training.
    const Scores scores = score_readings(&sentence, p, !Sink::classification);
    if (scores.branch != Branch::none)
        sink.add(decision(scores));
}

// Instantiated here because the body of produce is visible in this file.
template class SinkFeature<AttachmentFeature>;

}  // namespace quillan
