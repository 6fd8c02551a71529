// Every value of one morphological category among the token's Latin lexicon
// entries, in ascending order and including the empty value of an entry that
// lacks the category: mmf_CASE=, mmf_CASE=ABLATIVE, mmf_CASE=DATIVE.
// Entries that are not Latin lexical entries are passed over.
#pragma once

#include <string>
#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class MorphMultipleFeature : public SinkFeature<MorphMultipleFeature> {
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

private:
    friend class SinkFeature<MorphMultipleFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);

    std::string m_selected_morphtag;
    // The getter of the selected category, found once by set_morph; null for
    // a category outside the list.
    std::string (LexicalEntry::*m_getter)() const = nullptr;
    // The values of the current token, sorted (reused from token to token).
    std::vector<std::string> m_values;
};

}  // namespace quillan
