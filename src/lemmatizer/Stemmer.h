// The stemmer: a CRF model, applied by a CRF++-compatible "crf_test", labels
// letter by letter where a morpheme boundary falls, and the word form is cut
// into stem and ending there.
//
// Input file of crf_test: per word form one line per letter, from the last
// letter to the first: the letter, a tab, and ten position columns each
// followed by a tab; column k (0 to 9) holds 1 when the letter stands k places
// from the end, else 0 (letters 10 or more from the end have all columns 0).
// An empty line follows each word form. Letters are code points.
// Output: per input line its columns and a label, tab-separated, and an empty
// line after each word; the label "1" puts a boundary before that letter in
// reading order. Segmented word: the word form with "+" at each boundary (am+at).
#pragma once

#include "lemmatizer/candidate_lines.h"

#include <glibmm/ustring.h>
#include <log4cpp/Category.hh>

#include <set>
#include <string>
#include <vector>

namespace quillan {

const std::string OPTION_MODEL_FILENAME = "model_filename";
const std::string OPTION_INPUT_WORD = "input_word";
const std::string OPTION_TEMPORARY_FILENAME = "temporary_filename";

class Stemmer {
public:
    virtual ~Stemmer() = default;

    // Appends one segmented word per word form, in order, as far as the
    // output of crf_test covers them. Word forms that cannot be written as
    // letter lines (empty, white space, control characters, invalid UTF-8)
    // are not sent and come back unsegmented. Gives false, appending nothing,
    // when crf_test cannot be started or ends with a non-zero status.
    bool stem_list(const std::vector<Glib::ustring>& word_forms, const std::string& temporary_filename,
                   const std::string& model_filename, std::vector<Glib::ustring>& segmented);

    // The segmented form of one word form; the word form itself when crf_test fails.
    std::string stem(const Glib::ustring& word_form, const std::string& temporary_filename,
                     const std::string& model_filename);
};

// The ending of a segmented word: the text after its last "+" that is not its
// last character ("am+at" gives "at", "am+at+" gives "at+", "amat" gives "").
Glib::ustring get_suffix(const Glib::ustring& segmented_word);

// Stems the word forms (sorted order) in the private work directory
// (crf_stemming.txt) and sets the ending of each as the stemming suffix of
// every container filed under it. A failed run is logged and sets nothing.
void call_stemmer(const std::string& temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
                  Stemmer& stemmer, const std::string& model_filename, ContainerMap& containers);

}  // namespace quillan
