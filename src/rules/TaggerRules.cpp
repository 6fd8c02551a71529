/*
 * Reads tagging rules from XML and applies them to one token of a sentence. Each rule pairs a
 * premise, a tree of RuleElements, with the parts of speech of its conclusion. TaggerRules keeps
 * the rules in document order and asks them in that order, sufficient and necessary ones through
 * separate methods, and the first rule with a non-empty answer ends the search. The empty string
 * thus means "no decision" throughout. Matching works on copies of the start index, so rules do
 * not influence each other.
 */
#include "rules/TaggerRules.h"

#include <libxml++/libxml++.h>

#include <memory>
#include <stdexcept>

#include "lexicon/WordFormContainer.h"
#include "util/safe_xml.h"
#include "util/logging_utils.h"

namespace quillan {

namespace {

// Made on first use, so that a static initialiser of another file that logs
// through the rules finds the category set up.
log4cpp::Category& tagger_rules_logger() {
    static log4cpp::Category& category = setup_deferred_logger("tagger_rules.log", "tagger_rules");
    return category;
}

}  // namespace

log4cpp::Category& TaggerRules::m_main_cat = tagger_rules_logger();

// --- TaggerRule ---------------------------------------------------------------

TaggerRule::~TaggerRule() { delete m_ppremise; }

void TaggerRule::parse(xmlpp::Element* pelement) {
    m_name = pelement->get_attribute_value("name").raw();
    m_sufficient_condition = pelement->get_attribute_value("condition_type") != "necessary";

    bool has_premise = false;
    bool has_conclusion = false;
    for (xmlpp::Node* node : pelement->get_children()) {
        auto* child = dynamic_cast<xmlpp::Element*>(node);
        if (child == nullptr)
            continue;
        const Glib::ustring name = child->get_name();
        if (name == "premise") {
            has_premise = true;
            // The premise element is itself the top of the pattern, so its own "type" picks the
            // kind. It replaces the old premise only after it has parsed without a throw.
            std::unique_ptr<RuleElement> premise(create_object(child->get_attribute_value("type").raw()));
            premise->parse(child);
            delete m_ppremise;
            m_ppremise = premise.release();
        } else if (name == "conclusion") {
            has_conclusion = true;
            m_pos = child->get_attribute_value("pos").raw();
            m_else_pos = child->get_attribute_value("else_pos").raw();
            m_lemma = child->get_attribute_value("lemma").raw();
            // Only the exact text "no" turns the direction round; a missing attribute leaves the
            // rule matching forward.
            if (child->get_attribute_value("forward") == "no")
                m_forward = false;
        }
    }
    // One of the two is enough. A rule with only a conclusion has no premise that could match, so
    // as a sufficient rule it answers with its "else_pos"; as a necessary rule it excludes
    // nothing.
    if (!has_premise && !has_conclusion)
        throw std::domain_error("Empty rule: neither premise nor conclusion");
}

std::string TaggerRule::apply_rule(TokenRun* pword_form_container, int start_index, std::string& lemma) {
    int position = start_index;
    const bool matched = m_ppremise != nullptr && m_ppremise->matches(pword_form_container, position, m_forward);
    // With the conclusion pos="ADJ" else_pos="", a match gives "ADJ" and a failure gives "", which
    // lets TaggerRules::apply_rules go on to the next rule.
    const std::string& result = matched ? m_pos : m_else_pos;
    if (!result.empty())
        lemma = m_lemma;
    return result;
}

std::string TaggerRule::apply_rule_necessary_condition(TokenRun* pword_form_container, int start_index,
                                                       log4cpp::Category* pmain_cat) {
    if (m_ppremise == nullptr)
        return "";
    int position = start_index;
    // Example with a premise of ADJ then NN and the pos "ADJ": a token that is no ADJ ends here
    // with "", an ADJ before an NN passes the whole premise and also gives "", and an ADJ before a
    // verb gives "ADJ" as excluded. This probe runs forward even when the rule matches backward.
    if (!m_ppremise->matches_first(pword_form_container, position))
        return "";
    // Per-token diagnostics: DEBUG, so that tagging logs nothing at INFO.
    if (pmain_cat != nullptr && pmain_cat->isDebugEnabled())
        pmain_cat->debug("rule is associated to word");
    // The probe may have moved the position past the first token; without the reset the whole
    // premise would start one token too far.
    position = start_index;
    if (!m_ppremise->matches(pword_form_container, position, m_forward)) {
        if (pmain_cat != nullptr && pmain_cat->isDebugEnabled())
            pmain_cat->debug("rule application failed");
        return m_pos;
    }
    return "";
}

// --- TaggerRules --------------------------------------------------------------

TaggerRules::~TaggerRules() {
    for (TaggerRule* rule : m_vec_tagger_rules)
        delete rule;
}

void TaggerRules::parse(xmlpp::Element* pelement) { parse_rules(pelement, nullptr); }

void TaggerRules::parse_rules(xmlpp::Element* pelement, const std::string* filename) {
    if (pelement == nullptr)
        return;
    for (xmlpp::Node* node : pelement->get_children()) {
        auto* child = dynamic_cast<xmlpp::Element*>(node);
        if (child == nullptr)
            continue;
        // The element's name is not checked: whatever its tag, a child of the root is read as a
        // rule. The rule is owned here until it has parsed, so a refused one is freed.
        auto rule = std::make_unique<TaggerRule>();
        try {
            rule->parse(child);
        } catch (const std::domain_error& e) {
            // Without a file name, as when called through parse, the error goes on unchanged. With
            // one, it is rethrown with the file, rule name and line that help to find the rule.
            if (filename == nullptr)
                throw;
            throw std::domain_error("rules file " + *filename + ", rule \"" +
                                    child->get_attribute_value("name").raw() + "\" (line " +
                                    std::to_string(child->get_line()) + "): " + e.what());
        }
        m_vec_tagger_rules.push_back(rule.release());
    }
}

void TaggerRules::parse_file(const std::string& filename) {
    // The parser owns the document, and its nodes are gone when this method returns. The rules
    // hold their own strings and elements, not nodes, so they outlive it.
    xmlpp::DomParser parser;
    try {
        parse_safe_xml_file(parser, filename);
    } catch (const xmlpp::exception& e) {
        // Reading errors become std::domain_error, the type that rule errors have too, so a caller
        // can handle both in one place.
        throw std::domain_error("cannot read rules file " + filename + ": " + e.what());
    }
    xmlpp::Document* document = parser.get_document();
    xmlpp::Element* root = document != nullptr ? document->get_root_node() : nullptr;
    if (root == nullptr)
        throw std::domain_error("cannot read rules file " + filename + ": no root element");
    parse_rules(root, &filename);
}

std::string TaggerRules::apply_rules(TokenRun* pvec_container, int start_index, std::string& lemma,
                                     std::set<std::string>& rule_names) {
    for (TaggerRule* rule : m_vec_tagger_rules) {
        if (!rule->is_sufficient())
            continue;
        std::string rule_lemma;
        std::string result = rule->apply_rule(pvec_container, start_index, rule_lemma);
        if (!result.empty()) {
            // The caller's lemma is replaced even when the deciding rule names none; it is then
            // empty afterwards.
            lemma = rule_lemma;
            rule_names.insert(rule->get_name());
            return result;
        }
    }
    return "";
}

std::string TaggerRules::apply_rules_necessary_conditions(TokenRun* pvec_container, int start_index) {
    // The debug message below indexes the run directly, so the position has to be checked before
    // the loop.
    if (pvec_container == nullptr || start_index < 0 ||
        static_cast<std::size_t>(start_index) >= pvec_container->size())
        return "";
    // Asked once, so that the message strings are not built for each rule when DEBUG is off.
    const bool debug = m_main_cat.isDebugEnabled();
    for (TaggerRule* rule : m_vec_tagger_rules) {
        if (rule->is_sufficient())
            continue;
        if (debug) {
            const WordFormContainer* token = (*pvec_container)[static_cast<std::size_t>(start_index)];
            m_main_cat.debug("testing rule (necessary condition) " + rule->get_name() + " to " +
                             (token != nullptr ? token->get_word_form() : std::string()));
        }
        std::string result = rule->apply_rule_necessary_condition(pvec_container, start_index, &m_main_cat);
        if (!result.empty()) {
            if (debug)
                m_main_cat.debug("rule applicable and failed. pos " + result + " is not possible!");
            return result;
        }
    }
    return "";
}

void TaggerRules::get_active_rules(std::vector<TaggerRule*>& rules) {
    // The rules are appended to what the vector already holds. They still belong to this object,
    // so the pointers must not be deleted or used after it is gone.
    rules.insert(rules.end(), m_vec_tagger_rules.begin(), m_vec_tagger_rules.end());
}

void TaggerRules::get_active_rule_names(std::vector<std::string>& names) {
    for (const TaggerRule* rule : m_vec_tagger_rules)
        names.push_back(rule->get_name());
}

// The category is static, so the level applies to all TaggerRules objects at once.
void TaggerRules::set_debug_level(int level) { m_main_cat.setPriority(level); }

}  // namespace quillan
