// CRF item sequences of a request: the rules and the number recogniser mark
// the containers, then the feature set built at init turns every sentence
// group into items, one sequence across all groups.
#include <log4cpp/Category.hh>

#include <ostream>
#include <set>
#include <stdexcept>

#include "engine/Quillan.h"
#include "engine/engine_names.h"
#include "engine/tagging_request.h"
#include "features/CrfFeatureSet.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/lexicon_utils.h"
#include "text/NumberRecognizer.h"

namespace quillan {

namespace {

// Setting an empty value on a container that holds none would allocate its
// working state for nothing.
template <typename Get, typename Set>
void store_if_changed(const std::string& value, Get get, Set set) {
    // An empty value is still stored over a non-empty one, so a container marked a second time
    // does not keep an old rule result.
    if (!value.empty() || !get().empty())
        set(value);
}

}  // namespace

void Quillan::create_item_sequence(CRFSuite::ItemSequence& items, std::vector<WordFormContainer*>& token_list,
                                   SentenceGroups& groups, ConstraintMap& constraints) {
    // The callback returns a reference, so the string needs a home that outlives the call. Each
    // call overwrites it; mark_containers is done with one form before it asks for the next.
    std::string scratch;
    mark_containers(
        token_list,
        [&token_list, &scratch](std::size_t i) -> const std::string& {
            scratch = token_list[i]->get_word_form();
            return scratch;
        },
        &token_list, 0);
    create_crf_sequence_for_sentences(items, groups, constraints);
}

// Marks the containers of token_list, while the rules look at rule_tokens, which may be a longer
// list. rule_offset is the place of token_list[0] in it: with offset 40, container 2 is judged at
// position 42.
void Quillan::mark_containers(std::vector<WordFormContainer*>& token_list,
                              const std::function<const std::string&(std::size_t)>& word_form,
                              std::vector<WordFormContainer*>* rule_tokens, std::size_t rule_offset) {
    NumberRecognizer number_recognizer;
    number_recognizer.set_lexicon(&m_map_lexicon);
    if (debug_enabled())
        m_pmain_cat->debug("lookup word form");
    const bool rules = m_tagger_rules.size() > 0;
    const bool no_rules = m_tagger_params.no_rules_hc;
    std::set<std::string> rule_names;
    Glib::ustring form;
    for (std::size_t i = 0; i < token_list.size(); ++i) {
        WordFormContainer* c = token_list[i];
        if (rules) {
            std::string rule_lemma;
            // The set is shared by all turns of the loop; without the clear, a token would also
            // get the rule names of the tokens before it.
            rule_names.clear();
            const int at = static_cast<int>(rule_offset + i);
            std::string rule_pos = m_tagger_rules.apply_rules(rule_tokens, at, rule_lemma, rule_names);
            std::string exclude_pos = m_tagger_rules.apply_rules_necessary_conditions(rule_tokens, at);
            for (const std::string& name : rule_names)
                c->add_rule(name);
            // Switching the rules off as hard constraints drops the parts of speech they set or
            // exclude. The names of the rules that fired, added above, and the rule lemma are
            // still stored.
            if (no_rules) {
                rule_pos.clear();
                exclude_pos.clear();
            }
            const WordFormContainer& cc = *c;
            store_if_changed(exclude_pos, [&cc] { return cc.get_exclude_pos(); },
                             [c](const std::string& v) { c->set_exclude_pos(v); });
            store_if_changed(rule_pos, [&cc] { return cc.get_rule_pos(); },
                             [c](const std::string& v) { c->set_rule_pos(v); });
            store_if_changed(rule_lemma, [&cc] { return cc.get_rule_lemma(); },
                             [c](const std::string& v) { c->set_rule_lemma(v); });
        }
        // Markup and blanks are never numbers, and nothing reads their number part of speech.
        const std::string& w = word_form(i);
        // The test is on the first byte, so a lone "<" is skipped as well as a tag.
        if (w.empty() || w[0] == '<' || engine_detail::is_white_space_token(w))
            continue;
        form = w;
        bool roman = false;
        bool arabic = false;
        // The cardinal test goes first, so a form that both tests accept gets "NUM". When neither
        // accepts it, the container's number part of speech is left as it was.
        if (number_recognizer.is_cardinal_number(form, m_current_language, roman, arabic))
            c->set_number_pos("NUM");
        else if (number_recognizer.is_ordinal_number(form, m_current_language))
            c->set_number_pos("ORD");
    }
}

void Quillan::create_crf_sequence_for_sentences(CRFSuite::ItemSequence& items, SentenceGroups& groups,
                                                ConstraintMap& constraints) {
    // The lease must last until the items are built, since the feature set belongs to the leased
    // state. A caller that already holds a lease passes its own feature set to the other overload,
    // as the JSON road does.
    const RequestStateLease state(*this);
    create_crf_sequence_for_sentences(*state->features, items, groups, constraints);
}

void Quillan::create_crf_sequence_for_sentences(CrfFeatureSet& features, CRFSuite::ItemSequence& items,
                                                SentenceGroups& groups, ConstraintMap& constraints) {
    // An error kept in the engine is thrown here, before any item or constraint is added.
    if (!m_feature_error.empty())
        throw std::runtime_error(m_feature_error);
    // Number of tokens in the groups already done. It turns a position in a group into one in the
    // whole sequence: after a group of 5 tokens, token 2 of the next has key 7.
    int counter = 0;
    std::set<std::string> allowed;
    for (std::vector<WordFormContainer*>* group : groups) {
        // The suffixes are read only by the suffix selector.
        if (m_needs_suffixes)
            extract_suffixes_from_wordform_containers(&m_letter_trie_node, group);
        if (m_use_constraints) {
            for (std::size_t i = 0; i < group->size(); ++i) {
                allowed.clear();
                get_possible_pos((*group)[i]->get_referred_lexical_entries(), allowed);
                // A token without lexicon entries is left unconstrained.
                if (allowed.empty())
                    continue;
                // Number labels stay possible for every constrained token, even where its lexicon
                // entries do not list them.
                allowed.insert("NUM");
                allowed.insert("ORD");
                constraints.emplace(counter + static_cast<int>(i),
                                    std::vector<std::string>(allowed.begin(), allowed.end()));
            }
        }
        // Items are appended behind those of earlier groups. The constraint keys fit them only
        // while each container yields one item.
        features.append_items(group, items);
        counter += static_cast<int>(group->size());
    }
    // The groups belong to the caller and may be freed after this call, so the feature set must
    // not go on pointing at the last one.
    features.set_sentence(nullptr);
}

void Quillan::display_item_sequence(const CRFSuite::ItemSequence& items, std::ostream& os) {
    for (const CRFSuite::Item& item : items) {
        os << "WORD BEGIN\n";
        for (const CRFSuite::Attribute& attribute : item)
            os << "\t" << attribute.attr << "\n";
    }
}

void extend_item_sequence(CRFSuite::ItemSequence& items, const CRFSuite::StringList& labels) {
    // Checked before the loop, so a throw leaves the items unchanged. Surplus labels are ignored.
    if (labels.size() < items.size())
        throw std::invalid_argument("extend_item_sequence: fewer labels than items");
    // The label becomes one more attribute of its item, with CRFsuite's default weight of 1, so
    // that a further model can use it as a feature.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].emplace_back(labels[i]);
}

}  // namespace quillan
