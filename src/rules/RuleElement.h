// The pattern language of a rule premise. Every element matches against one
// sentence (a vector of token containers in text order) at a position that it
// moves, in a direction: forward towards higher positions, backward towards
// lower ones. On success an element leaves the position one step past the
// last token it consumed (it may consume none); on failure it leaves the
// position as each kind describes.
//
// In the rules file an element's kind is named by its "type" attribute:
//
//   type          class                 matches
//   "atom"        Atom                  one token (its lexicon entries)
//   "sequence"    SequenceElement       its children in turn, skipping blanks
//   "disjunction" Disjunction           the first child that matches
//   "negation"    Negation              when its child does not
//   "?"           OptionalElement       its child once or not at all
//   "*"           WildCardElement       its child zero or more times
//   "+"           WildCardPlusElement   its child one or more times
//
// An atom takes its pattern from the child elements "case", "word_form",
// "pos", "number", "lemma" and "mood" (text content; negated="true" inverts
// the test). An empty pattern value matches anything; pattern values are
// compared as plain strings.
#pragma once

#include <string>
#include <vector>

namespace xmlpp {
class Element;
}

namespace quillan {

class WordFormContainer;

using TokenRun = std::vector<WordFormContainer*>;

class RuleElement {
public:
    RuleElement() = default;
    RuleElement(const RuleElement&) = delete;
    RuleElement& operator=(const RuleElement&) = delete;
    virtual ~RuleElement() = default;

    virtual bool matches(TokenRun* tokens, int& current_index, bool forward) = 0;
    // Fills the element from its XML element; throws std::domain_error for an
    // unknown element type or a malformed element.
    virtual void parse(xmlpp::Element* pelement) = 0;
    // Whether the element's first part matches the token at the position,
    // tried forward; only a sequence has a first part.
    virtual bool matches_first(TokenRun* tokens, int& current_index);
};

// A new, empty element of the kind named by `stype` (compared exactly); the
// caller owns it. Any other text throws std::domain_error
// "Rule type unknown: " + stype.
RuleElement* create_object(std::string stype);

class Atom : public RuleElement {
public:
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

    // True when the pattern value `s2` is empty or equals the token value `s1`.
    static bool matches_attribute(const std::string& s1, const std::string& s2);

private:
    bool m_negate_case = false;
    bool m_negate_word_form = false;
    bool m_negate_lemma = false;
    bool m_negate_pos = false;
    bool m_negate_number = false;
    bool m_negate_mood = false;

    std::string m_case;
    std::string m_word_form;
    std::string m_lemma;
    std::string m_pos;
    std::string m_number;
    std::string m_mood;
};

class SequenceElement : public RuleElement {
public:
    ~SequenceElement() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;
    bool matches_first(TokenRun* tokens, int& current_index) override;

private:
    std::vector<RuleElement*> m_pattern_rule_elements;
};

class Disjunction : public RuleElement {
public:
    ~Disjunction() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

private:
    std::vector<RuleElement*> m_vec_prule_elements;
};

// The four wrappers ("negation", "?", "*", "+") need a child element; one
// without a child is refused when it is read.

class Negation : public RuleElement {
public:
    ~Negation() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

private:
    RuleElement* m_pnegated_element = nullptr;
};

class OptionalElement : public RuleElement {
public:
    ~OptionalElement() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

private:
    RuleElement* m_prule_element = nullptr;
};

// Repeats its child until the child fails, the sentence ends, or a match
// consumes no token; always succeeds.
class WildCardElement : public RuleElement {
public:
    ~WildCardElement() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

private:
    RuleElement* m_prule_element = nullptr;
};

// As WildCardElement, but the child must match at least once.
class WildCardPlusElement : public RuleElement {
public:
    ~WildCardPlusElement() override;
    bool matches(TokenRun* tokens, int& current_index, bool forward) override;
    void parse(xmlpp::Element* pelement) override;

private:
    RuleElement* m_prule_element = nullptr;
};

}  // namespace quillan
