// Every feature and every selector name the CRF feature set knows, for the
// tests and benchmarks that switch them all on (the configuration lists
// "features" and "selectors" name the ones a run uses).
#pragma once

namespace quillan::corpus {

inline constexpr char kAllFeatures[] =
    "markov,capitalization,ngram,suffix,skip_ngram,word_length,number,rule_pos,lexicon_container,"
    "Preposition,symbol,attachment,ngram_multiple,skipgram_multiple,mmf_CASE,pos_multiple";
inline constexpr char kAllSelectors[] =
    "word,lemma,lemmatizer_lemma,suffix,pos_word,lemmatizer_suffix,lemmatizer_pos_selector,rest,pos,case,"
    "grammatical_number,gender";

}  // namespace quillan::corpus
