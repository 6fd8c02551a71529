/*
 * Decides from a form's lexicon entries whether the lemmatizer and the stemmer are asked about it.
 * The tests run from cheap to costly: no entries, then word class, then a comparison of lemmas, so
 * a form without an open-class entry never reaches the comparison.
 */
#include "lemmatizer/lemmatizer_forms.h"

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/word_classes.h"

#include <string_view>

namespace quillan {

FormLemmatizing form_lemmatizing(const std::vector<BaseLexicalEntry*>& entries, bool lemma_model) {
    if (entries.empty())
        return lemma_model ? FormLemmatizing::unknown : FormLemmatizing::none;
    bool open_class = false;
    for (const BaseLexicalEntry* entry : entries)
        if (is_open_word_class(entry->get_pos())) {
            open_class = true;
            break;
        }
    if (!open_class)
        return FormLemmatizing::none;
    // Closed-class entries count here too: one open-class entry and a closed-class one with
    // another lemma make the form ambiguous.
    if (lemma_model && entries.size() > 1) {
        const std::string_view first = entries.front()->lemma_view();
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (entries[i]->lemma_view() != first)
                return FormLemmatizing::ambiguous;
    }
    return FormLemmatizing::open_class;
}

const std::set<std::string>& lemmatizer_parts_of_speech() {
    static const std::set<std::string> tags{"ADJ", "ADV", "AP",  "CON", "DIST", "FM",  "ITJ", "NE",
                                            "NN",  "NP",  "NUM", "ORD", "PRO",  "PTC", "V"};
    return tags;
}

}  // namespace quillan
