/*
 * Builds a tree of pattern elements from XML and runs it against a sentence. create_object makes
 * an empty element, and its parse fills it and builds its children the same way, so parse must
 * come before matches: the wrappers call a child that only parse sets. Parents own their children
 * through raw pointers and free them in their destructors. While matching, elements pass one
 * position down the tree; an atom moves it by one token and the combining elements decide what a
 * child's answer means. Once a child has matched, no other way of matching it is tried later.
 */
#include "rules/RuleElement.h"

#include <libxml++/libxml++.h>

#include <memory>
#include <stdexcept>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/EnglishLexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// A null run has no positions. A backward match that has consumed token 0 stands at -1 and a
// forward one that has consumed the last token stands at size(); both are ordinary outcomes,
// refused here before the vector is indexed.
bool in_range(const TokenRun* tokens, int index) {
    return tokens != nullptr && index >= 0 && static_cast<std::size_t>(index) < tokens->size();
}

// The word form of the token at an in-range position ("" for a missing token).
std::string word_form_at(const TokenRun* tokens, int index) {
    const WordFormContainer* token = (*tokens)[static_cast<std::size_t>(index)];
    return token != nullptr ? token->get_word_form() : std::string();
}

// Only a token of exactly one space, tab or line feed counts as blank. A missing token reads as ""
// and is therefore not skipped.
bool is_blank(const std::string& word_form) { return word_form == " " || word_form == "\t" || word_form == "\n"; }

int step_of(bool forward) { return forward ? 1 : -1; }

// The child elements of `pelement`, in document order.
std::vector<xmlpp::Element*> child_elements(xmlpp::Element* pelement) {
    std::vector<xmlpp::Element*> elements;
    for (xmlpp::Node* child : pelement->get_children()) {
        // Text and comment nodes fail the cast and drop out, so indentation between elements has
        // no effect on the pattern.
        if (auto* element = dynamic_cast<xmlpp::Element*>(child))
            elements.push_back(element);
    }
    return elements;
}

// A new element of the kind named by the "type" attribute of `pelement`,
// parsed from `pelement`.
std::unique_ptr<RuleElement> build_element(xmlpp::Element* pelement) {
    // The element is owned here while it parses, so a throw from a nested child frees what was
    // built so far.
    std::unique_ptr<RuleElement> element(create_object(pelement->get_attribute_value("type").raw()));
    element->parse(pelement);
    return element;
}

// Builds the children of a wrapper element: every child in document order,
// keeping the last one, or (`first_only`) the first one alone.
RuleElement* build_single_child(xmlpp::Element* pelement, const char* type_name, bool first_only) {
    std::unique_ptr<RuleElement> kept;
    for (xmlpp::Element* child : child_elements(pelement)) {
        // Each assignment frees the child kept before it. Without first_only the dropped children
        // are still built, so an error in one of them still throws; with it, later children are
        // not looked at.
        kept = build_element(child);
        if (first_only)
            break;
    }
    if (!kept)
        throw std::domain_error(std::string("Rule element of type \"") + type_name + "\" has no child element");
    return kept.release();
}

void build_children(xmlpp::Element* pelement, std::vector<RuleElement*>& children) {
    for (xmlpp::Element* child : child_elements(pelement)) {
        // Ownership stays here until push_back has returned, since growing the vector may throw.
        // Children added before a later one fails remain in the vector for the parent's
        // destructor.
        std::unique_ptr<RuleElement> element = build_element(child);
        children.push_back(element.get());
        element.release();
    }
}

void delete_all(std::vector<RuleElement*>& elements) {
    for (RuleElement* element : elements)
        delete element;
    elements.clear();
}

// The repetition shared by "*" and "+", from the point where the child has
// just matched once: stop at the sentence's edge marker, skip blanks, try the
// child again. A match that consumes no token cannot make progress and ends
// the repetition, so a child that matches the empty run cannot loop forever.
bool continue_repetition(RuleElement* child, TokenRun* tokens, int& current_index, bool forward, int before) {
    const int step = step_of(forward);
    for (;;) {
        // Example, forward, with a child that takes A, on the tokens A, blank, A, B: the loop
        // starts with before 0 and the position 1, skips the blank to 2, matches again and stands
        // at 3. The child then fails on B, and the repetition ends with the position at 3.
        const bool advanced = forward ? current_index > before : current_index < before;
        if (!advanced)
            return true;
        if (!in_range(tokens, current_index))
            return true;
        const std::string word_form = word_form_at(tokens, current_index);
        if ((forward && word_form == "</s>") || (!forward && word_form == "<s>"))
            return true;
        const int last_index = static_cast<int>(tokens->size()) - 1;
        // The bounds keep the position inside the run, so a blank at the very end is handed to the
        // child. Blanks skipped before a failed try stay skipped: on A, blank, B the repetition
        // ends at 2, not at 1.
        while (is_blank(word_form_at(tokens, current_index)) &&
               (forward ? current_index < last_index : current_index > 0))
            current_index += step;
        before = current_index;
        if (!child->matches(tokens, current_index, forward))
            return true;
    }
}

}  // namespace

// For a kind that keeps this answer, a necessary rule with it as the premise excludes nothing:
// TaggerRule::apply_rule_necessary_condition takes false to mean that the rule does not concern
// the token.
bool RuleElement::matches_first(TokenRun* /*tokens*/, int& /*current_index*/) { return false; }

RuleElement* create_object(std::string stype) {
    if (stype == "negation")
        return new Negation();
    if (stype == "sequence")
        return new SequenceElement();
    if (stype == "disjunction")
        return new Disjunction();
    if (stype == "*")
        return new WildCardElement();
    if (stype == "+")
        return new WildCardPlusElement();
    if (stype == "?")
        return new OptionalElement();
    if (stype == "atom")
        return new Atom();
    throw std::domain_error("Rule type unknown: " + stype);
}

// --- Atom -------------------------------------------------------------------

bool Atom::matches_attribute(const std::string& s1, const std::string& s2) { return s2.empty() || s1 == s2; }

// One single lexicon entry has to pass all six tests; a part of speech from one entry and a number
// from another do not add up to a match. The first such entry decides, and the position moves only
// then. An atom without any pattern still needs a token with at least one entry.
bool Atom::matches(TokenRun* tokens, int& current_index, bool forward) {
    if (!in_range(tokens, current_index))
        return false;
    WordFormContainer* token = (*tokens)[static_cast<std::size_t>(current_index)];
    if (token == nullptr)
        return false;
    const std::vector<BaseLexicalEntry*>* entries = token->get_referred_lexical_entries();
    if (entries == nullptr)
        return false;

    // Each test passes when the comparison differs from its negation flag.
    auto test = [](const std::string& value, const std::string& pattern, bool negate) {
        // For the pattern "NN" with negate set, the value "NN" gives true != true and fails, while
        // "ADJ" gives false != true and passes.
        return matches_attribute(value, pattern) != negate;
    };
    for (const BaseLexicalEntry* entry : *entries) {
        if (entry == nullptr)
            continue;
        if (!test(entry->get_lemma(), m_lemma, m_negate_lemma))
            continue;
        if (!test(entry->get_word_form(), m_word_form, m_negate_word_form))
            continue;
        if (!test(entry->get_pos(), m_pos, m_negate_pos))
            continue;
        // A plain lexicon entry carries no case, number or mood: it counts as
        // having the empty value.
        const auto* english = dynamic_cast<const EnglishLexicalEntry*>(entry);
        // With the empty value, a plain entry fails a pattern that asks for a certain case but
        // passes the same pattern when it is negated.
        if (!test(english ? english->get_case() : std::string(), m_case, m_negate_case))
            continue;
        if (!test(english ? english->get_number() : std::string(), m_number, m_negate_number))
            continue;
        if (!test(english ? english->get_mood() : std::string(), m_mood, m_negate_mood))
            continue;
        // The step may leave the run, to -1 or size(); the next element to look at a token there
        // refuses it.
        current_index += step_of(forward);
        return true;
    }
    return false;
}

void Atom::parse(xmlpp::Element* pelement) {
    for (xmlpp::Element* child : child_elements(pelement)) {
        const Glib::ustring name = child->get_name();
        std::string* value = nullptr;
        bool* negate = nullptr;
        if (name == "case") {
            value = &m_case;
            negate = &m_negate_case;
        } else if (name == "word_form") {
            value = &m_word_form;
            negate = &m_negate_word_form;
        } else if (name == "pos") {
            value = &m_pos;
            negate = &m_negate_pos;
        } else if (name == "number") {
            value = &m_number;
            negate = &m_negate_number;
        } else if (name == "lemma") {
            value = &m_lemma;
            negate = &m_negate_lemma;
        } else if (name == "mood") {
            value = &m_mood;
            negate = &m_negate_mood;
        } else {
            // An element of another name is passed over without an error, so a misspelt name
            // leaves the atom without that test and lets it match more tokens.
            continue;
        }
        *value = get_text_node_contents(child);
        // Only the exact text "true" inverts the test; a missing attribute or any other text
        // leaves it as it is.
        if (child->get_attribute_value("negated") == "true")
            *negate = true;
    }
}

// --- SequenceElement ----------------------------------------------------------

SequenceElement::~SequenceElement() { delete_all(m_pattern_rule_elements); }

// The children move the copy `c`, and the caller's position is written only after the last of them
// has matched, so a failed sequence leaves it unchanged. Each child needs a token at its position,
// even one that could match nothing. A sequence without children succeeds and consumes nothing.
bool SequenceElement::matches(TokenRun* tokens, int& current_index, bool forward) {
    const int step = step_of(forward);
    int c = current_index;
    for (RuleElement* child : m_pattern_rule_elements) {
        if (!in_range(tokens, c))
            return false;
        if (word_form_at(tokens, c) == "</s>")
            return false;
        const int last_index = static_cast<int>(tokens->size()) - 1;
        // Going forward, a blank on the last position is not stepped over but handed to the child.
        // Going backward, the steps can run past token 0, which the range check inside the loop
        // turns into a failure.
        while (is_blank(word_form_at(tokens, c)) && c != last_index) {
            c += step;
            if (!in_range(tokens, c))
                return false;
        }
        if (!child->matches(tokens, c, forward))
            return false;
    }
    current_index = c;
    return true;
}

// The first child is tried on the very token at the position, without skipping blanks. It may move
// the position, so a caller that goes on to match the whole sequence has to set it back first.
bool SequenceElement::matches_first(TokenRun* tokens, int& current_index) {
    if (m_pattern_rule_elements.empty())
        return false;
    return m_pattern_rule_elements.front()->matches(tokens, current_index, true);
}

void SequenceElement::parse(xmlpp::Element* pelement) { build_children(pelement, m_pattern_rule_elements); }

// --- Disjunction --------------------------------------------------------------

Disjunction::~Disjunction() { delete_all(m_vec_prule_elements); }

bool Disjunction::matches(TokenRun* tokens, int& current_index, bool forward) {
    const int start = current_index;
    for (RuleElement* child : m_vec_prule_elements) {
        if (child->matches(tokens, current_index, forward))
            return true;
        // A child may fail and still have moved the position, as a Negation does when its own
        // child matched; the next alternative must start from the same token.
        current_index = start;
    }
    return false;
}

void Disjunction::parse(xmlpp::Element* pelement) { build_children(pelement, m_vec_prule_elements); }

// --- Negation -----------------------------------------------------------------

Negation::~Negation() { delete m_pnegated_element; }

// When an atom fails inside, the negation succeeds with the position unmoved, so the next child of
// a sequence tests the same token: a negation checks a token without consuming it.
bool Negation::matches(TokenRun* tokens, int& current_index, bool forward) {
    return !m_pnegated_element->matches(tokens, current_index, forward);
}

void Negation::parse(xmlpp::Element* pelement) {
    // The new child is complete before the old one is deleted, so a parse that throws leaves the
    // element as it was. Of several children the last is kept.
    RuleElement* child = build_single_child(pelement, "negation", false);
    delete m_pnegated_element;
    m_pnegated_element = child;
}

// --- OptionalElement ----------------------------------------------------------

OptionalElement::~OptionalElement() { delete m_prule_element; }

bool OptionalElement::matches(TokenRun* tokens, int& current_index, bool forward) {
    // The answer is dropped on purpose: a match has moved the position, and a failed atom or
    // sequence has left it in place, which is the case of "not at all".
    m_prule_element->matches(tokens, current_index, forward);
    return true;
}

void OptionalElement::parse(xmlpp::Element* pelement) {
    RuleElement* child = build_single_child(pelement, "?", false);
    delete m_prule_element;
    m_prule_element = child;
}

// --- WildCardElement ----------------------------------------------------------

WildCardElement::~WildCardElement() { delete m_prule_element; }

bool WildCardElement::matches(TokenRun* tokens, int& current_index, bool forward) {
    const int before = current_index;
    // A failure on the first try is the case of zero repetitions. Otherwise the repetition takes
    // as much as it can and gives nothing back: on NN NN, a sequence of NN* and then NN fails,
    // because the first part leaves the position at 2, past the end.
    if (!m_prule_element->matches(tokens, current_index, forward))
        return true;
    return continue_repetition(m_prule_element, tokens, current_index, forward, before);
}

void WildCardElement::parse(xmlpp::Element* pelement) {
    // The first child alone is repeated. To repeat several elements in turn, they have to be
    // wrapped in one "sequence" child.
    RuleElement* child = build_single_child(pelement, "*", true);
    delete m_prule_element;
    m_prule_element = child;
}

// --- WildCardPlusElement ------------------------------------------------------

WildCardPlusElement::~WildCardPlusElement() { delete m_prule_element; }

bool WildCardPlusElement::matches(TokenRun* tokens, int& current_index, bool forward) {
    const int before = current_index;
    // This first try is the only difference from WildCardElement: its failure fails the element.
    // Later failures merely end the repetition.
    if (!m_prule_element->matches(tokens, current_index, forward))
        return false;
    return continue_repetition(m_prule_element, tokens, current_index, forward, before);
}

void WildCardPlusElement::parse(xmlpp::Element* pelement) {
    RuleElement* child = build_single_child(pelement, "+", true);
    delete m_prule_element;
    m_prule_element = child;
}

}  // namespace quillan
