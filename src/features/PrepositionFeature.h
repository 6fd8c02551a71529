// Which grammatical cases the words after a possible preposition share.
// For a token the lexicon lists as a preposition (AP), the walk goes over the
// following words while they can belong to a noun phrase it governs
// (adjectives, ordinals, possessive pronouns, a conjunction right after an
// adjective) up to its head (a noun, a pronoun or a gerund) and gives the
// cases the words of that chain have in common, in ascending order joined by
// "|": PREPFEAT=ABLATIVE, PREPFEAT=ABLATIVE|ACCUSATIVE, or PREPFEAT= when the
// chain carries no case. Every other token, and a chain that breaks off, gives
// PREPFEAT=NONE. When tagging, the value is also stored on the token under the
// feature name "PREPFEAT" (the first value stored there stays).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class BaseLexicalEntry;

class PrepositionFeature : public SinkFeature<PrepositionFeature> {
public:
    PrepositionFeature();
    ~PrepositionFeature() override;

    // The value for the token at current_pos (T: LexicalEntry or WordFormContainer).
    template <typename T>
    std::string get_preposition_feature_value_generic(int current_pos, std::vector<T*>* pvec_lexical_entries);

    // Some entry is a verb ("V") in the mood "GERUND".
    bool verb_gerund(std::vector<BaseLexicalEntry*>* pvec);
    // The pronoun type of the first Latin entry that is a pronoun ("PRO") with
    // a pronoun type; "" when there is none.
    std::string pronoun_type(std::vector<BaseLexicalEntry*>* pvec);
    // Inserts into intersection_set every element of s1 that s2 holds too.
    void intersection(const std::set<std::string>& s1, const std::set<std::string>& s2,
                      std::set<std::string>& intersection_set);

private:
    friend class SinkFeature<PrepositionFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
