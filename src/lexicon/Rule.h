// Inflection rules: suffix replacement from a lemma to a word form. A rule with
// premise "man" and conclusion "men" turns "fireman" into "firemen". Rules come
// from a text file (one rule per line: conclusion, one blank, premise) or,
// grouped by part of speech and paired with the morphological features of the
// forms they make, from an XML file:
//
//   <anything>
//     <part_of_speech name="N">
//       <any_rule_set_name>
//         <rules><rule premise="man" conclusion="men"/>...</rules>
//         <features><feature name="NUMERUS" value="PLURAL"/>...</features>
//         ...                       (one "features" element per reading)
//       </any_rule_set_name>
//     </part_of_speech>
//   </anything>
//
// The XML file is parsed without entity substitution, DTD loading or network
// access.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace log4cpp {
class Category;
}

namespace quillan {

class EnglishLexicalEntry;

using FeatureMap = std::map<std::string, std::string>;
using FeatureVector = std::vector<FeatureMap*>;

class Rule {
public:
    // `features` (may be null) is shared by all rules of one rule set and not owned.
    Rule(std::string conclusion, std::string premise, FeatureVector* features);

    // The input without the premise, followed by the conclusion; "" when the
    // input does not end with the premise. An empty premise always applies.
    std::string apply_rule(const std::string& input) const;
    // Number of readings; 0 without a features vector.
    std::size_t feature_vector_size() const;
    // Copies reading `reading` into the entry (COMPARISON_DEGREE, NUMERUS,
    // PERSON, MOOD, TENSE, WFPOS, CASE); std::out_of_range for a reading that
    // does not exist.
    void fill_features(EnglishLexicalEntry& entry, std::size_t reading) const;
    // Does nothing.
    void apply_rule_features(const std::string& input, EnglishLexicalEntry* entry) const;

    const std::string& get_conclusion() const { return m_conclusion; }
    const std::string& get_premise() const { return m_premise; }
    FeatureVector* get_features() const { return m_pvector_pmap_features; }

private:
    std::string m_conclusion;
    std::string m_premise;
    FeatureVector* m_pvector_pmap_features;
};

using RuleList = std::vector<Rule*>;
// The rule sets of one part of speech, in file order (so that applying them is
// deterministic).
using RuleSets = std::vector<RuleList*>;
// Part of speech -> its rule sets. The owner frees everything reachable from it
// (see delete_rules_by_pos).
using RulesByPos = std::map<std::string, RuleSets*>;

// The sort order of rule lists: longest premise first.
bool length_greater(const Rule* a, const Rule* b);

// Appends the rules of a text file and sorts the whole list by descending
// premise length (file order kept among equal lengths). An unreadable file adds
// nothing. With a log: " number of rules in <file>: <n>" at INFO.
void parse_rules(const std::string& filename, RuleList& rules, log4cpp::Category* log);

// Fills `rules_by_pos` from the XML file. A file that cannot be parsed throws
// the XML library's exception.
void parse_rules_features(const std::string& filename, RulesByPos& rules_by_pos);

// Appends the forms that the rules make from `lemma`. A rule is skipped when its
// conclusion was already used, or when an applied rule has a conclusion and a
// premise that end with this rule's (and differ from them).
void apply_rules(const std::string& lemma, const RuleList& rules, std::vector<std::string>& forms,
                 log4cpp::Category* log);

// True when `rules` holds a rule more specific than `rule`: one whose conclusion
// ends with rule's conclusion and whose premise ends with rule's premise, both
// different from rule's.
bool subsume_rule(const Rule* rule, std::set<const Rule*> rules);

// For each rule set of the entry's lemma part of speech, the first rule that
// applies to the lemma makes one new entry per reading (appended to `output`,
// owned by the caller), with the lemma, the made form, the lemma part of
// speech, the semantic type, the reading's features and the given origin.
// apply_genitive_forms has no effect.
void apply_rules_features(EnglishLexicalEntry& entry, std::vector<EnglishLexicalEntry*>& output,
                          const RulesByPos& rules_by_pos, const std::string& lemma_resource,
                          const std::string& word_form_resource, const std::string& pos_resource,
                          const std::string& lemma_source, const std::string& word_form_source,
                          const std::string& pos_source, bool apply_genitive_forms);
void apply_rules_features_with_sources(EnglishLexicalEntry& entry, std::vector<EnglishLexicalEntry*>& output,
                                       const RulesByPos& rules_by_pos, const std::set<std::string>& lemma_resources,
                                       const std::set<std::string>& word_form_resources,
                                       const std::set<std::string>& pos_resources,
                                       const std::set<std::string>& lemma_sources,
                                       const std::set<std::string>& word_form_sources,
                                       const std::set<std::string>& pos_sources, bool apply_genitive_forms);

// Inserts `value`, or, when it holds a comma, each non-empty ","-separated piece.
void insert(std::set<std::string>& set, const std::string& value);
// True when some element of `set` ends with `suffix`.
bool collection_ends_with(const std::string& suffix, const std::set<std::string>& set);
// word + "'" when it ends in "s", else word + "'s".
std::string create_genitive_form(const std::string& word);
// Deletes every rule of the list and clears it; features vectors are not deleted.
void delete_rules(RuleList& rules);
// Frees everything reachable from the map (rule sets, rules, features vectors
// and their maps) and clears it.
void delete_rules_by_pos(RulesByPos& rules_by_pos);

}  // namespace quillan
