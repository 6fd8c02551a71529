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
// entries, all lent: the texts stay where they are (the caller's records, the
// lexicon's values) and a token's names are written into strings the caller
// keeps, so that a sentence costs no allocation once they have grown. Of the entries only Latin ones of the token's own part of speech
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

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

// Where a token's attribute names go, one after another; the receiver
// decides where their strings live (the engine writes them straight into its
// items, in strings it keeps from chunk to chunk).
class AttributeNames {
public:
    virtual ~AttributeNames() = default;

    // One name, the pieces one after another.
    template <typename... Pieces>
    void add(const Pieces&... pieces) {
        std::string& name = next();
        name.clear();
        (name.append(std::string_view(pieces)), ...);
    }

protected:
    // The string the next name is written into.
    virtual std::string& next() = 0;
};

// The names as a list whose strings serve again after clear().
class AttributeNameList : public AttributeNames {
public:
    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    const std::string& operator[](std::size_t i) const { return m_names[i]; }

private:
    std::string& next() override {
        if (m_size == m_names.size())
            m_names.emplace_back();
        return m_names[m_size++];
    }

    std::vector<std::string> m_names;
    std::size_t m_size = 0;
};

class MorphologyContext {
public:
    // What the context reads of one token. The texts must stay as they are,
    // and the entries alive, until the next sentence is set.
    struct Token {
        std::string_view pos;
        std::string_view lemma;
        const std::vector<BaseLexicalEntry*>* entries = nullptr;
    };

    // Takes the tokens of one sentence, in order (the list is emptied).
    void set_sentence(std::vector<Token>& tokens);
    // Gives `out` the attribute names of token `position` of the sentence.
    void attributes(std::size_t position, AttributeNames& out) const;

    std::size_t size() const { return m_tokens.size(); }

private:
    // A piece of m_text (the sentence's joined values) or of m_values.
    struct Span {
        std::size_t begin = 0;
        std::size_t size = 0;
    };
    struct Summary {
        std::string_view pos;
        std::string_view lemma;
        Span cases;
        Span genders;
        Span numbers;
        Span moods;
        Span voices;
        // The distinct case and number values, in ascending order.
        Span case_values;
        Span number_values;
        // The nearest verb before and after the token, -1 for none.
        long left_verb = -1;
        long right_verb = -1;
    };
    std::string_view text(Span span) const { return std::string_view(m_text).substr(span.begin, span.size); }
    const std::string_view* values(Span span) const { return m_values.data() + span.begin; }
    // Sorts and joins the values (emptied after): "-" for none.
    Span join(std::vector<std::string_view>& values);
    // The same, keeping the distinct values in m_values as well.
    Span join_kept(std::vector<std::string_view>& values, Span& kept);
    void add_verb(long verb, bool left, const Summary& own, AttributeNames& out) const;

    std::vector<Summary> m_tokens;
    std::string m_text;
    std::vector<std::string_view> m_values;
    // Reused while a sentence is read: one token's values by category.
    std::vector<std::string_view> m_scratch[5];
};

}  // namespace quillan
