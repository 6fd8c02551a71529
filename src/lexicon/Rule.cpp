/*
 * Reads suffix rules and applies them to lemmas, giving either plain strings or full lexical
 * entries. The text reader fills a flat list for apply_rules, while the XML reader fills a map
 * from part of speech to rule sets for the two apply_rules_features functions. Both readers sort
 * by descending premise length, and the appliers depend on that order to let the more specific
 * rule win. Rules are held by raw pointers, and the rules of one XML set share a features vector,
 * so such a map has to be freed through delete_rules_by_pos.
 */
#include "lexicon/Rule.h"

#include <libxml++/libxml++.h>
#include <libxml/parser.h>
#include <log4cpp/Category.hh>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "lexicon/EnglishLexicalEntry.h"
#include "util/common_utils.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// A null log turns logging off, but callers still build the message.
void log_info(log4cpp::Category* log, const std::string& message) {
    if (log != nullptr)
        log->info(message);
}

// Keeps document order and drops text and comment nodes. The elements belong to the parsed
// document, so they must not be used after the parser is gone.
std::vector<xmlpp::Element*> child_elements(const xmlpp::Node* node) {
    std::vector<xmlpp::Element*> elements;
    for (xmlpp::Node* child : node->get_children())
        if (auto* element = dynamic_cast<xmlpp::Element*>(child))
            elements.push_back(element);
    return elements;
}

// A missing attribute reads as an empty string, so a rule element without a premise becomes a rule
// that fits every lemma.
std::string attribute(const xmlpp::Element* element, const char* name) {
    return element->get_attribute_value(name).raw();
}

// Frees a features vector with its maps.
void delete_features(FeatureVector* features) {
    if (features == nullptr)
        return;
    for (FeatureMap* map : *features)
        delete map;
    delete features;
}

// Copies the entry's lemma, semantic type and a reading into a new entry made
// from `word_form`; the caller records its origin.
EnglishLexicalEntry* make_generated_entry(const EnglishLexicalEntry& entry, const std::string& word_form,
                                          const Rule& rule, std::size_t reading) {
    const std::string lemma_pos = entry.get_lemma_pos();
    auto* generated = new EnglishLexicalEntry(entry.get_lemma(), word_form, lemma_pos);
    generated->set_lemma_pos(lemma_pos);
    generated->set_semtype(entry.get_semtype());
    // Features come last, so a WFPOS feature sets the part of speech after the constructor was
    // given the lemma's. The reading must exist, which the callers ensure by looping below
    // feature_vector_size().
    rule.fill_features(*generated, reading);
    return generated;
}

// Calls `emit(rule, form)` for the first rule of each rule set of the entry's
// lemma part of speech that applies to its lemma.
template <typename Emit>
void for_each_applying_rule(const EnglishLexicalEntry& entry, const RulesByPos& rules_by_pos, Emit emit) {
    // A part of speech without rules emits nothing.
    auto found = rules_by_pos.find(entry.get_lemma_pos());
    if (found == rules_by_pos.end() || found->second == nullptr)
        return;
    const std::string lemma = entry.get_lemma();
    for (const RuleList* rule_set : *found->second) {
        for (const Rule* rule : *rule_set) {
            // An empty form counts as not applicable, also when the premise is the whole lemma and
            // the conclusion is empty; the next rule is then tried.
            std::string form = rule->apply_rule(lemma);
            if (!form.empty()) {
                emit(*rule, form);
                // One rule per set: with "man" to "men" sorted before an empty premise with "s",
                // "fireman" gives "firemen" and never reaches "firemans". Other sets of the same
                // part of speech still get their turn.
                break;
            }
        }
    }
}

}  // namespace

Rule::Rule(std::string conclusion, std::string premise, FeatureVector* features)
    : m_conclusion(std::move(conclusion)), m_premise(std::move(premise)), m_pvector_pmap_features(features) {}

std::string Rule::apply_rule(const std::string& input) const {
    if (m_premise.empty())
        return input + m_conclusion;
    // The subtraction below relies on this test, as a premise longer than the input would wrap
    // around. For "fireman" and premise "man", 7 - 3 keeps "fire", and the conclusion "men"
    // completes "firemen".
    if (!vends_with(input, m_premise))
        return std::string();
    return input.substr(0, input.size() - m_premise.size()) + m_conclusion;
}

std::size_t Rule::feature_vector_size() const {
    return m_pvector_pmap_features == nullptr ? 0 : m_pvector_pmap_features->size();
}

void Rule::fill_features(EnglishLexicalEntry& entry, std::size_t reading) const {
    // Throws the same type as at() does for a reading past the end, so callers handle one
    // exception for both cases.
    if (m_pvector_pmap_features == nullptr)
        throw std::out_of_range("rule has no readings");
    const FeatureMap* features = m_pvector_pmap_features->at(reading);
    if (features == nullptr)
        return;
    // Unknown names are ignored without an error. The map is ordered by name, so the setters run
    // alphabetically, CASE first and WFPOS last, whatever the order in the file.
    for (const auto& [name, value] : *features) {
        if (name == "COMPARISON_DEGREE")
            entry.set_comparison_degree(value);
        else if (name == "NUMERUS")
            entry.set_number(value);
        else if (name == "PERSON")
            entry.set_person(value);
        else if (name == "MOOD")
            entry.set_mood(value);
        else if (name == "TENSE")
            entry.set_tense(value);
        else if (name == "WFPOS")
            entry.set_pos(value);
        else if (name == "CASE")
            entry.set_case(value);
    }
}

void Rule::apply_rule_features(const std::string& /*input*/, EnglishLexicalEntry* /*entry*/) const {}

// The comparison is strict, as the standard sort requires: rules of equal length are equivalent
// and stay in their order under stable_sort.
bool length_greater(const Rule* a, const Rule* b) {
    return a->get_premise().size() > b->get_premise().size();
}

void parse_rules(const std::string& filename, RuleList& rules, log4cpp::Category* log) {
    std::ifstream in(filename, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        // The file is opened in binary mode, so the carriage return of a CRLF line end may still
        // be here and would become part of the premise.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A blank line is no rule: it would turn every lemma into itself.
        if (line.empty())
            continue;
        // Only the first blank separates: "men man" gives conclusion "men" and premise "man", and
        // later blanks stay in the premise. A line that starts with a blank has an empty
        // conclusion and just strips the suffix.
        std::string::size_type blank = line.find(' ');
        // A line without a blank, such as "s", is a conclusion added to any lemma. Rules from text
        // files have no features vector, so their number of readings is 0.
        if (blank == std::string::npos)
            rules.push_back(new Rule(line, std::string(), nullptr));
        else
            rules.push_back(new Rule(line.substr(0, blank), line.substr(blank + 1), nullptr));
    }
    // Covers rules that were in the list before this call too, and the logged number counts them
    // as well.
    std::stable_sort(rules.begin(), rules.end(), length_greater);
    log_info(log, " number of rules in " + filename + ": " + std::to_string(rules.size()));
}

void parse_rules_features(const std::string& filename, RulesByPos& rules_by_pos) {
    xmlpp::DomParser parser;
    // Rule files are data: no entity declaration, no DTD, no network.
    parse_safe_xml_file(parser, filename);
    const xmlpp::Document* document = parser.get_document();
    const xmlpp::Element* root = document ? document->get_root_node() : nullptr;
    if (root == nullptr)
        return;
    // The root's name is not checked, and children other than part_of_speech are skipped.
    for (xmlpp::Element* pos_element : child_elements(root)) {
        if (pos_element->get_name() != "part_of_speech")
            continue;
        const std::string name = attribute(pos_element, "name");
        // The first element of a name is the one the map keeps; a later one
        // would be unreachable, so it is not built.
        if (rules_by_pos.count(name) > 0)
            continue;
        auto* rule_sets = new RuleSets();
        // Entered before it is filled, so the lists added below can already be reached from the
        // map.
        rules_by_pos.emplace(name, rule_sets);
        for (xmlpp::Element* set_element : child_elements(pos_element)) {
            auto* rule_list = new RuleList();
            // Created before the children are read because every rule of the set stores this
            // pointer. Readings that follow the rules in the file still reach them, so "rules" and
            // "features" elements may come in either order.
            auto* features = new FeatureVector();
            rule_sets->push_back(rule_list);
            for (xmlpp::Element* part : child_elements(set_element)) {
                if (part->get_name() == "rules") {
                    for (xmlpp::Element* rule : child_elements(part))
                        rule_list->push_back(new Rule(attribute(rule, "conclusion"), attribute(rule, "premise"),
                                                      features));
                    // Runs after each "rules" element over the whole list, so a set with several
                    // of them still ends up in one order.
                    std::stable_sort(rule_list->begin(), rule_list->end(), length_greater);
                } else if (part->get_name() == "features") {
                    auto* reading = new FeatureMap();
                    features->push_back(reading);
                    // For a name repeated within one reading, emplace keeps the first value.
                    for (xmlpp::Element* feature : child_elements(part))
                        reading->emplace(attribute(feature, "name"), attribute(feature, "value"));
                }
            }
            // Readings without rules are never reached; the rules own nothing,
            // so an unreferenced features vector is freed here.
            if (rule_list->empty())
                delete_features(features);
        }
    }
}

// After "man" to "men" was applied, "an" to "en" is subsumed, since both its parts are proper
// endings of the applied rule's. An equal conclusion or an equal premise does not count here;
// apply_rules catches repeated conclusions itself.
bool subsume_rule(const Rule* rule, std::set<const Rule*> rules) {
    for (const Rule* other : rules) {
        if (other->get_conclusion() != rule->get_conclusion() &&
            vends_with(other->get_conclusion(), rule->get_conclusion()) &&
            other->get_premise() != rule->get_premise() && vends_with(other->get_premise(), rule->get_premise()))
            return true;
    }
    return false;
}

void apply_rules(const std::string& lemma, const RuleList& rules, std::vector<std::string>& forms,
                 log4cpp::Category* log) {
    log_info(log, "number of rules: " + std::to_string(rules.size()));
    std::set<std::string> used_conclusions;
    std::set<const Rule*> applied;
    // Unlike the feature functions, this can give several forms per lemma. With men<=man, en<=an
    // and s<= in that order, "fireman" gives "firemen", skips the second rule as subsumed and then
    // adds "firemans". The list must be sorted by descending premise length, because only rules
    // already applied can subsume a later one.
    for (const Rule* rule : rules) {
        if (used_conclusions.count(rule->get_conclusion()) > 0 || subsume_rule(rule, applied)) {
            log_info(log, "conclusion " + rule->get_conclusion() + " already used. Skipping");
            continue;
        }
        log_info(log, "apply rule: " + rule->get_conclusion() + "<=" + rule->get_premise() + " on " + lemma);
        std::string result = rule->apply_rule(lemma);
        log_info(log, "result: " + result);
        // A rule that did not fit is not recorded, so it blocks neither a later rule with the same
        // conclusion nor a less specific one.
        if (!result.empty()) {
            log_info(log, "application of rule successful");
            forms.push_back(result);
            used_conclusions.insert(rule->get_conclusion());
            applied.insert(rule);
        }
    }
}

void apply_rules_features(EnglishLexicalEntry& entry, std::vector<EnglishLexicalEntry*>& output,
                          const RulesByPos& rules_by_pos, const std::string& lemma_resource,
                          const std::string& word_form_resource, const std::string& pos_resource,
                          const std::string& lemma_source, const std::string& word_form_source,
                          const std::string& pos_source, bool /*apply_genitive_forms*/) {
    for_each_applying_rule(entry, rules_by_pos, [&](const Rule& rule, const std::string& form) {
        // A rule without readings makes no entry, yet it still ends the search in its rule set,
        // because it did apply.
        for (std::size_t reading = 0; reading < rule.feature_vector_size(); ++reading) {
            EnglishLexicalEntry* generated = make_generated_entry(entry, form, rule, reading);
            std::set<std::string> values;
            // Splits one argument at commas: "a,b" is recorded as the two values "a" and "b". The
            // set is emptied on each call, so values of one kind do not leak into the next, and
            // each loop runs over its own returned copy.
            auto add = [&values](const std::string& value) {
                values.clear();
                insert(values, value);
                return values;
            };
            for (const auto& v : add(lemma_source))
                generated->insert_originating_source_lemmas(v);
            for (const auto& v : add(word_form_source))
                generated->insert_originating_source_wordforms(v);
            for (const auto& v : add(pos_source))
                generated->insert_originating_source_pos(v);
            for (const auto& v : add(lemma_resource))
                generated->insert_originating_lemmas(v);
            for (const auto& v : add(word_form_resource))
                generated->insert_originating_wordforms(v);
            for (const auto& v : add(pos_resource))
                generated->insert_originating_pos(v);
            output.push_back(generated);
        }
    });
}

void apply_rules_features_with_sources(EnglishLexicalEntry& entry, std::vector<EnglishLexicalEntry*>& output,
                                       const RulesByPos& rules_by_pos, const std::set<std::string>& lemma_resources,
                                       const std::set<std::string>& word_form_resources,
                                       const std::set<std::string>& pos_resources,
                                       const std::set<std::string>& lemma_sources,
                                       const std::set<std::string>& word_form_sources,
                                       const std::set<std::string>& pos_sources, bool /*apply_genitive_forms*/) {
    for_each_applying_rule(entry, rules_by_pos, [&](const Rule& rule, const std::string& form) {
        for (std::size_t reading = 0; reading < rule.feature_vector_size(); ++reading) {
            EnglishLexicalEntry* generated = make_generated_entry(entry, form, rule, reading);
            // The sets are passed on element by element without the comma splitting of
            // apply_rules_features, so each element should already be a single value.
            for (const auto& v : lemma_sources)
                generated->insert_originating_source_lemmas(v);
            for (const auto& v : word_form_sources)
                generated->insert_originating_source_wordforms(v);
            for (const auto& v : pos_sources)
                generated->insert_originating_source_pos(v);
            for (const auto& v : lemma_resources)
                generated->insert_originating_lemmas(v);
            for (const auto& v : word_form_resources)
                generated->insert_originating_wordforms(v);
            for (const auto& v : pos_resources)
                generated->insert_originating_pos(v);
            output.push_back(generated);
        }
    });
}

void insert(std::set<std::string>& set, const std::string& value) {
    // Without a comma the value goes in as it is, so an empty string becomes an element of the
    // set.
    if (value.find(',') == std::string::npos)
        set.insert(value);
    else
        tokenize_arg_set(value, ",", set);
}

bool collection_ends_with(const std::string& suffix, const std::set<std::string>& set) {
    for (const std::string& element : set)
        if (vends_with(element, suffix))
            return true;
    return false;
}

std::string create_genitive_form(const std::string& word) {
    return vends_with(word, "s") ? word + "'" : word + "'s";
}

// The rules' shared features vector can only be reached through them, so a caller that has to free
// it must fetch the pointer before this call.
void delete_rules(RuleList& rules) {
    for (Rule* rule : rules)
        delete rule;
    rules.clear();
}

void delete_rules_by_pos(RulesByPos& rules_by_pos) {
    for (auto& [pos, rule_sets] : rules_by_pos) {
        if (rule_sets == nullptr)
            continue;
        for (RuleList* rule_list : *rule_sets) {
            // All rules of a set share one features vector.
            FeatureVector* features = rule_list->empty() ? nullptr : rule_list->front()->get_features();
            delete_rules(*rule_list);
            delete rule_list;
            delete_features(features);
        }
        delete rule_sets;
    }
    // Removes the dangling pointers, so the map can be filled again and a second call does
    // nothing.
    rules_by_pos.clear();
}

}  // namespace quillan
