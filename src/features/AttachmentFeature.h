// For a word the lexicon lists both as preposition (AP) and adverb (ADV), or
// both as adjective (ADJ) and adverb, the attachment features ask the corpus
// attachment statistics how strongly the word associates with what it could
// attach to under each reading:
//   AP:  the nouns that follow it (adjectives between them passed over; the
//        first token that can be neither noun nor adjective ends the run);
//   ADJ: the nouns among the three tokens on each side (and the word itself);
//   ADV: the verbs of the sentence (when tagging, only tokens that cannot
//        also be nouns; in training every possible verb).
// A reading's best score is the highest score of a pair (word, candidate); it
// is -9000 when no pair has one. AttachmentFeature emits the stronger reading:
// ATTCHPOS=AP or ATTCHPOS=ADJ when its best score is strictly higher than the
// adverb's, else ATTCHPOS=ADV. The preposition branch wins when the word can
// be all three. Without statistics the feature produces nothing.
//
// The candidates, pairs and scores are written to the lent logger at DEBUG.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "features/SinkFeature.h"
#include "lexicon/lexicon_utils.h"

namespace quillan {

class AttachmentFeature : public SinkFeature<AttachmentFeature> {
public:
    AttachmentFeature();
    ~AttachmentFeature() override;

    // The statistics are lent: (word, candidate) -> association score.
    void set_corpus_attachment_statistics(const AttachmentMap* pmap_attachments);

    // Inserts the parts of speech of the token's lexicon entries.
    void get_possible_pos(WordFormContainer* pword_form_container, std::set<std::string>& possible_pos);

    // Candidate word forms, inserted into `word_forms` (not emptied first).
    void get_possible_ap_referrers(std::vector<LexicalEntry*>* pvec, int position, std::set<std::string>& word_forms);
    void get_possible_ap_referrers_wfc(std::vector<WordFormContainer*>* pvec, int position,
                                       std::set<std::string>& word_forms);
    void get_possible_adv_referrers(std::vector<LexicalEntry*>* pvec, std::set<std::string>& word_forms);
    void get_possible_adv_referrers_wfc(std::vector<WordFormContainer*>* pvec, std::set<std::string>& word_forms);
    void get_possible_adj_referrers(std::vector<LexicalEntry*>* pvec, int position,
                                    std::set<std::string>& word_forms);
    void get_possible_adj_referrers_wfc(std::vector<WordFormContainer*>* pvec, int position,
                                        std::set<std::string>& word_forms);

    // The highest score of the pairs (word1, referrer); -9000 when none has one.
    double get_max_score(const std::set<std::string>& referrers, const std::string& word1);
    // "Noun", "NN", "NE" or "NP" in the set.
    bool contains_noun(const std::set<std::string>& possible_pos);

protected:
    enum class Branch { none, preposition, adjective };

    // The two best scores of a word: the preposition's or the adjective's
    // (`reading`) and the adverb's.
    struct Scores {
        Branch branch = Branch::none;
        double reading = 0;
        double adverb = 0;
    };

    // What both features compute for the token at `position`; `training`
    // picks the training candidates of the adverb and the training log lines.
    template <typename T>
    Scores score_readings(std::vector<T*>* pvec, int position, bool training);

    const AttachmentMap* m_pmap_attachments;

private:
    friend class SinkFeature<AttachmentFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    // The attribute of AttachmentFeature for a word with a branch.
    static const char* decision(const Scores& scores);

    template <typename T>
    void ap_referrers(std::vector<T*>* pvec, int position, std::set<std::string>& word_forms);
    template <typename T>
    void adj_referrers(std::vector<T*>* pvec, int position, std::set<std::string>& word_forms);
    template <typename T>
    void adv_referrers(std::vector<T*>* pvec, bool exclude_nouns, std::set<std::string>& word_forms);
};

}  // namespace quillan
