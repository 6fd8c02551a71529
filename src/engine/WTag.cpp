/*
 * Empties a token record string by string for reuse, and renders part of it as labelled text.
 */
#include "engine/WTag.h"

namespace quillan {

// A decided string added to the record but not cleared here would carry over into the next token.
void WTag::reset() {
    markov_pos.clear();
    lemma.clear();
    word_form.clear();
    lexicon_pos.clear();
    crf_pos.clear();
    function.clear();
    pos.clear();
    gender.clear();
    number.clear();
    lcase.clear();
    person.clear();
    voice.clear();
    mood.clear();
    tense.clear();
    comparison_degree.clear();
    gold_standard_lemma.clear();
    gold_standard_pos.clear();
    gold_standard_morpho_tags.clear();
    case_gender_number.clear();
}

// An empty value still gets its labelled line; tense is not printed.
std::string WTag::to_string() const {
    return "gender: " + gender + "\nnumber: " + number + "\ncase: " + lcase + "\nperson: " + person +
           "\nmood: " + mood + "\nvoice: " + voice + "\ncomparison degree: " + comparison_degree + "\npos: " + pos +
           "\n";
}

}  // namespace quillan
