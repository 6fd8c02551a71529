// The sentence context that the per-category morphological models read beside
// the main model's attributes and "pos=": what the lexicon allows the word and
// its neighbours to be, the preposition that may govern the word, and the
// verbs on either side. The training-set creator writes these attributes into
// its category files (from the corpus's parts of speech and lemmas) and the
// engine appends them to the items its morphological models label (from the
// parts of speech and lemmas it chose): both go through this one class, so
// that the models see in tagging what they learnt from.
//
// A token is read through its part of speech, its lemma and its lexicon
// entries. Of the entries only Latin ones of the token's own part of speech
// count; their case, gender and number values are joined in ascending order
// with "|" ("ABLATIVE|DATIVE"); a token without entries gives "?", one whose
// entries carry no value of the category "-".
//
// Attributes of token i (names start with "ctx_", which no category name
// filtered by the engine's morph_filters setting begins with):
//   ctx_case=V, ctx_gender=V, ctx_number=V    the token's own values
//   ctx_case_has=C (one per case value)        the same, one case at a time
//   ctx_pos[d]=P, ctx_case[d]=V, ctx_gender[d]=V, ctx_number[d]=V
//                                              the neighbours at d = -2, -1,
//                                              1, 2 ("ctx_pos[d]=__" outside
//                                              the sentence, with nothing else)
//   ctx_prep=L, ctx_prep_case=L/V              the nearest preposition (AP)
//                                              to the left, at most four
//                                              tokens back and with no verb
//                                              or punctuation between: its
//                                              lemma, and its lemma with the
//                                              token's own cases
//   ctx_verb[-]=N, ctx_verb[+]=N               the number values of the
//                                              nearest verb (V) on each side,
//                                              "none" when there is none;
//   ctx_verb[s]_mood=V, ctx_verb[s]_voice=V,   of that verb (s is - or +)
//   ctx_verb[s]_lemma=L                        its moods, voices and lemma,
//   ctx_verb[s]_agrees=yes/V, =no/V            and whether the word can
//                                              agree with it in number (with
//                                              the word's cases), where both
//                                              have numbers
#pragma once

#include <string>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

class MorphologyContext {
public:
    // What the context reads of one token; the entries are lent.
    struct Token {
        std::string pos;
        std::string lemma;
        const std::vector<BaseLexicalEntry*>* entries = nullptr;
    };

    // Takes the tokens of one sentence, in order (the list is emptied).
    void set_sentence(std::vector<Token>& tokens);
    // Appends the attribute texts of token `position` of the sentence to `out`.
    void append_attributes(std::size_t position, std::vector<std::string>& out) const;

    std::size_t size() const { return m_tokens.size(); }

private:
    struct Summary {
        std::string pos;
        std::string lemma;
        std::string cases;
        std::string genders;
        std::string numbers;
        std::string moods;
        std::string voices;
        std::vector<std::string> case_values;
        std::vector<std::string> number_values;
        // The nearest verb before and after the token, -1 for none.
        long left_verb = -1;
        long right_verb = -1;
    };
    void append_verb(long verb, const char* side, const Summary& own, std::vector<std::string>& out) const;

    std::vector<Summary> m_tokens;
};

}  // namespace quillan
