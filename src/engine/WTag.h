// What the engine decides about one token: word form, lemma, part of speech,
// how they were found, the morphological categories, the token's numbering and,
// in evaluation runs, the gold annotation.
#pragma once

#include <string>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

struct WTag {
    std::string markov_pos;    // class given by the letter-sequence classifier to an unknown word
    std::string lemma;
    std::string word_form;     // as tagged (after OCR correction)
    std::string orig_word_form;  // as it came from the token stream
    std::string pos;
    std::string lexicon_pos;   // the lexicon parts of speech the choice saw, ","-joined
    std::string crf_pos;       // the main model's label of the token's item
    std::string function;      // "rule", "dict", "crf", "sim", "mdict", "pdict" or "unk"
    std::string id;            // "s" and the sentence number, from a sentence start on
    std::string gender;
    std::string number;
    std::string lcase;
    std::string person;
    std::string mood;
    std::string voice;
    std::string tense;
    std::string comparison_degree;
    std::string gold_standard_lemma;
    std::string gold_standard_pos;
    std::string gold_standard_morpho_tags;
    int counter = 0;           // position in the request's token list
    int conll_counter = 0;     // word number
    int crf_index = -1;        // the token's item, -1 for a token without one
    // The token's lexicon entries: borrowed from its container, which must
    // outlive the record.
    std::vector<BaseLexicalEntry*>* pvec_referred_lexical_entries = nullptr;
    std::string preposition_feature_value;  // feature value "PREPFEAT" of the token
    std::string symbol_feature_value;       // feature value "SYMBOL" of the token
    std::string case_gender_number;         // the joint model's label

    // Empties the 19 decided and gold strings; keeps orig_word_form, id, the
    // numbering, the entry pointer and the two feature values, which a record
    // reused from token to token carries over until they are set again.
    void reset();
    // "gender: ", "number: ", "case: ", "person: ", "mood: ", "voice: ",
    // "comparison degree: ", "pos: ", each with its value on a line of its own.
    std::string to_string() const;
};

}  // namespace quillan
