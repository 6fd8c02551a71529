// Every value of one morphological category among the token's Latin lexicon
// entries, in ascending order and including the empty value of an entry that
// lacks the category: mmf_CASE=, mmf_CASE=ABLATIVE, mmf_CASE=DATIVE.
// Entries that are not Latin lexical entries are passed over.
#pragma once

#include <string>
#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class MorphMultipleFeature : public CrfFeature {
public:
    // Named "error" until set_morph.
    MorphMultipleFeature();
    ~MorphMultipleFeature() override;

    // The category ("CASE", "COMPARISON_DEGREE" or "DEGREE", "TENSE", "VOICE",
    // "MOOD", "PERSON", "NUMBER"); the feature is then named "mmf_" + tag.
    void set_morph(const std::string& tag);

    // The entry's value of the selected category; "error" for a category
    // outside the list above.
    std::string get_morph_tag(LexicalEntry* plexical_entry);

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

private:
    template <typename Sink>
    void produce(Sink& sink, WordFormContainer* token);

    std::string m_selected_morphtag;
};

}  // namespace quillan
