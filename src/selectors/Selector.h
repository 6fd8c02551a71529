// One selector class whose property is chosen by a selection string, for
// programs that pick the property at run time. The engine's features read
// through the AbstractSelector family instead.
//
//   selection     label  value of token i
//   "word"        "w"    the word form
//   "skip"        "s"    the word form
//   "pos"         "p"    "$," / "$." for punctuation, else the part of speech
//                        all lexicon entries of the word form share, or ""
//   "lemma"       "l"    punctuation itself, else the lemma all lexicon entries
//                        of the word form share, or ""
//   "suffix"      "x"    the longest suffix of a lexical entry, else ""
//   "lem_lemma"   "ll"   the best lemma
//   "lem_suffix"  "ls"   the best suffix
//   "lem_pos"     "lp"   the best part of speech
//   "rest"        "r"    the last 7 bytes of a word form longer than 6 bytes
//                        (never half a character: one cut off at the front is
//                        dropped), else the word form
//   anything else ""     ""
#pragma once

#include <string>
#include <vector>

#include "lexicon/Lexicon.h"

namespace quillan {

class WordFormContainer;

class Selector {
public:
    Selector();
    virtual ~Selector();

    void set_selection_object(std::vector<WordFormContainer*>* pvec);
    void set_lexicon(const Lexicon* plexicon);
    void set_selection(const std::string& key);

    // Throws std::out_of_range for an index outside the sentence and
    // std::logic_error when no sentence has been given.
    std::string get_value(int i);
    std::string get_label();

private:
    std::vector<WordFormContainer*>* m_pvec;
    const Lexicon* m_pmulti_map_lexicon;
    std::string m_key;
    std::string m_name;
};

}  // namespace quillan
