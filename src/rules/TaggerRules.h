// Hand-written pattern rules over a sentence of token containers.
//
// The rules file is an XML document; every child element of its root is one
// rule, in document order:
//
//   <rules>
//     <rule name="adj_before_noun" condition_type="sufficient">
//       <premise type="sequence">
//         <a type="atom"><pos>ADJ</pos></a>
//         <b type="atom"><pos>NN</pos></b>
//       </premise>
//       <conclusion pos="ADJ" else_pos="" lemma="" forward="yes"/>
//     </rule>
//   </rules>
//
// A sufficient rule (any "condition_type" but "necessary") gives its "pos"
// to a token at which its premise matches, and its "else_pos" (when not
// empty) to one at which it does not. A necessary rule concerns a token when
// the first element of its premise sequence matches there; when the whole
// premise then fails, the rule excludes its "pos" for that token.
// "forward"="no" matches the premise backward from the token. The premise
// element itself is the top element of the pattern, of the kind its "type"
// names (see RuleElement.h).
#pragma once

#include <log4cpp/Category.hh>

#include <set>
#include <string>
#include <vector>

#include "rules/RuleElement.h"

namespace xmlpp {
class Element;
}

namespace quillan {

class TaggerRule {
public:
    TaggerRule() = default;
    TaggerRule(const TaggerRule&) = delete;
    TaggerRule& operator=(const TaggerRule&) = delete;
    virtual ~TaggerRule();

    // Reads one rule element. Throws std::domain_error for an unknown or
    // missing element type, a wrapper element without a child, or a rule
    // element without premise and conclusion.
    void parse(xmlpp::Element* pelement);

    // m_pos when the premise matches at `start_index` in the rule's direction,
    // else m_else_pos. When the result is not empty, `lemma` receives the
    // rule's lemma.
    std::string apply_rule(TokenRun* pword_form_container, int start_index, std::string& lemma);

    // The part of speech this necessary rule excludes for the token at
    // `start_index`, or "". `pmain_cat` may be null (nothing is logged).
    std::string apply_rule_necessary_condition(TokenRun* pword_form_container, int start_index,
                                               log4cpp::Category* pmain_cat);

    std::string get_name() const { return m_name; }
    bool is_sufficient() const { return m_sufficient_condition; }

private:
    RuleElement* m_ppremise = nullptr;
    std::string m_pos;
    std::string m_else_pos;
    std::string m_lemma;
    bool m_forward = true;
    std::string m_name;
    bool m_sufficient_condition = true;
};

class TaggerRules {
public:
    // The category "tagger_rules", writing to "tagger_rules.log" (opened when
    // the first message is written: setup_deferred_logger); made when the
    // library is loaded, at priority INFO until set_debug_level.
    static log4cpp::Category& m_main_cat;

    TaggerRules() = default;
    TaggerRules(const TaggerRules&) = delete;
    TaggerRules& operator=(const TaggerRules&) = delete;
    virtual ~TaggerRules();

    // Appends one rule per child element of the root, in document order. On
    // a std::domain_error the rules read before the failing one stay, the
    // failing rule is discarded and no further rule is read.
    void parse(xmlpp::Element* pelement);

    // Reads the rules file `filename` (no entity substitution, no DTD loading,
    // no network access) and appends its rules as parse does. A file that
    // cannot be read or is not well-formed, and a rule that parse refuses,
    // throw std::domain_error whose message names the file (and the rule).
    void parse_file(const std::string& filename);

    // The part of speech that the first deciding sufficient rule gives the
    // token at `start_index`, or "". The deciding rule's lemma is written to
    // `lemma` and its name added to `rule_names`; both stay untouched when no
    // rule decides.
    std::string apply_rules(TokenRun* pvec_container, int start_index, std::string& lemma,
                            std::set<std::string>& rule_names);

    // The part of speech that the first applicable necessary rule excludes for
    // the token at `start_index`, or "".
    std::string apply_rules_necessary_conditions(TokenRun* pvec_container, int start_index);

    int size() const { return static_cast<int>(m_vec_tagger_rules.size()); }
    void get_active_rules(std::vector<TaggerRule*>& rules);
    void get_active_rule_names(std::vector<std::string>& names);

    // Sets the priority of the category "tagger_rules" (700 lets the DEBUG
    // messages of rule application through).
    void set_debug_level(int level);

private:
    void parse_rules(xmlpp::Element* pelement, const std::string* filename);

    std::vector<TaggerRule*> m_vec_tagger_rules;
};

}  // namespace quillan
