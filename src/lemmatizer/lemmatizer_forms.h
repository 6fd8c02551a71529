// Which word forms the outside lemmatizer and stemmer are asked about, and for
// which parts of speech. Tagging and the training-set creator decide it here,
// so that a form gets lemmatizer candidates in training exactly when it gets
// them in tagging.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

// Sentence marks, paragraph marks and the separators that are never looked
// up: "<s>", "</s>", "<p>", "</p>", line feed, carriage return, blank, "-",
// "|" and "/". (Tested by length first: it runs for every token.)
inline bool is_skipped_form(const std::string& w) {
    switch (w.size()) {
    case 1:
        return w[0] == '\n' || w[0] == '\r' || w[0] == ' ' || w[0] == '-' || w[0] == '|' || w[0] == '/';
    case 3:
        return w == "<s>" || w == "<p>";
    case 4:
        return w == "</s>" || w == "</p>";
    default:
        return false;
    }
}

// The tokens whose forms are looked up in the lexicon, and so may go to the
// outside lemmatizer and stemmer (form_lemmatizing): all but the skipped
// forms and markup (a token beginning with '<'). A number ("12") and a form
// of one byte are words like any other here: tagging asks the lemmatizer
// about such a form the lexicon lacks, so training does too, and the
// lemmatizer's features of a token read the same in both.
inline bool is_lookup_token(const std::string& w) { return !is_skipped_form(w) && !(!w.empty() && w[0] == '<'); }

// A token of more bytes than this (a hundred letters and more; the longest
// form of the shipped lexicon has 22) is no word a lexicon, a lemmatizer or
// a compound holds: the stages that look for such words in it or for it
// (the outside programs, compound segmentation) are left out, as their cost
// grows with its length for no result.
constexpr std::size_t kLongestWordBytes = 256;

inline bool is_overlong_word(const std::string& w) { return w.size() > kLongestWordBytes; }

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
