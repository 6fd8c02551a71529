// Which word forms the outside lemmatizer and stemmer are asked about, and for
// which parts of speech. Tagging and the training-set creator decide it here,
// so that a form gets lemmatizer candidates in training exactly when it gets
// them in tagging.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

// What the outside programs do for a form, from its lexicon entries.
enum class FormLemmatizing {
    none,        // nothing: a closed-class form (or unknown without a lemma model)
    unknown,     // the lexicon does not know it: the lemmatizer (all parts of speech) and the stemmer
    ambiguous,   // an open-class form with two lemmas or more: the lemmatizer and the stemmer
    open_class,  // an open-class form with one lemma: the stemmer
};

// The decision for a form whose lexicon entries are `entries` (every entry
// the lookup gives it). Without a lemma model (`lemma_model` false) no form
// is unknown or ambiguous, and the lemmatizer is asked about none.
FormLemmatizing form_lemmatizing(const std::vector<BaseLexicalEntry*>& entries, bool lemma_model);

// Whether the form has an entry of an open word class (is_open_word_class):
// the ambiguous and the open-class forms.
inline bool has_open_class_entry(FormLemmatizing decision) {
    return decision == FormLemmatizing::ambiguous || decision == FormLemmatizing::open_class;
}

// The parts of speech one lemmatizer run over all parts of speech asks about.
const std::set<std::string>& lemmatizer_parts_of_speech();

}  // namespace quillan
