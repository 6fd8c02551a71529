// Morphological categories: one CRF model per category (or one joint
// case-gender-number model) labels the request's items, extended by the chosen
// part of speech; each token's categories are then made consistent with its
// best-fitting Latin lexicon entry.
//
// The per-category models are trained on the main model's attributes plus
// "pos=<part of speech>", with the category's value as label ("NONE" for an
// empty one); the joint model's labels are "<case>_<gender>_<number>".
#include <log4cpp/Category.hh>

#include <map>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

std::string* category_field(WTag& wtag, const std::string& category) {
    if (category == "case")
        return &wtag.lcase;
    if (category == "gender")
        return &wtag.gender;
    if (category == "person")
        return &wtag.person;
    if (category == "number")
        return &wtag.number;
    if (category == "mood")
        return &wtag.mood;
    if (category == "voice")
        return &wtag.voice;
    if (category == "comparison_degree")
        return &wtag.comparison_degree;
    if (category == "tense")
        return &wtag.tense;
    if (category == "joint_tagging")
        return &wtag.case_gender_number;
    return nullptr;
}

std::string none_if_empty(const std::string& value) { return value.empty() ? "NONE" : value; }

// A model's "NONE" is what an entry without the category holds: "".
bool differs(const std::string& entry_value, const std::string& label) {
    return entry_value != label && !(entry_value.empty() && label == "NONE");
}

// Whether the entry gives any of the eight categories. The lexicon's
// dictionary and generated forms give none: they say nothing about the
// token's morphology and must not wipe the models' labels.
bool has_morphology(const LexicalEntry& entry) {
    return !(entry.get_person().empty() && entry.get_mood().empty() && entry.get_number().empty() &&
             entry.get_case().empty() && entry.get_voice().empty() && entry.get_tense().empty() &&
             entry.get_comparison_degree().empty() && entry.get_gender().empty());
}

}  // namespace

void Quillan::morphological_tagging(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items,
                                    const MorphologicalModels& models) {
    append_pos_attributes(wtags, items);
    for (const auto& model : models)
        assign_category(wtags, model.second->tag(items), model.first);
}

void Quillan::append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items) {
    for (WTag* pwtag : wtags) {
        WTag& wtag = *pwtag;
        if (wtag.crf_index < 0 || static_cast<std::size_t>(wtag.crf_index) >= items.size()) {
            if (debug_enabled())
                m_pmain_cat->debug("crf index -1 for " + wtag.word_form);
            continue;
        }
        items[static_cast<std::size_t>(wtag.crf_index)].emplace_back("pos=" + wtag.pos);
    }
}

void Quillan::assign_category(std::vector<WTag*>& wtags, const CRFSuite::StringList& labels,
                              const std::string& category) {
    for (WTag* wtag : wtags) {
        if (wtag->crf_index < 0 || static_cast<std::size_t>(wtag->crf_index) >= labels.size())
            continue;
        std::string* field = category_field(*wtag, category);
        if (field != nullptr)
            *field = labels[static_cast<std::size_t>(wtag->crf_index)];
    }
}

std::string Quillan::create_case_gender_number(const LexicalEntry& entry) {
    return none_if_empty(entry.get_case()) + "_" + none_if_empty(entry.get_gender()) + "_" +
           none_if_empty(entry.get_number());
}

void Quillan::make_consistent(WTag& wtag) {
    const std::vector<BaseLexicalEntry*>* entries = wtag.pvec_referred_lexical_entries;
    const std::size_t count = entries != nullptr ? entries->size() : 0;
    const bool debug = debug_enabled();
    if (debug)
        m_pmain_cat->debug("number of entries found: " + std::to_string(count));
    int best_difference = 10000;
    const LexicalEntry* best = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const auto* entry = dynamic_cast<const LexicalEntry*>((*entries)[i]);
        if (entry == nullptr) {
            m_pmain_cat->error("type error");
            continue;
        }
        if (entry->get_lemma() != wtag.lemma || entry->get_pos() != wtag.pos || !has_morphology(*entry))
            continue;
        int difference = 0;
        difference += differs(entry->get_person(), wtag.person);
        difference += differs(entry->get_mood(), wtag.mood);
        difference += differs(entry->get_number(), wtag.number);
        difference += differs(entry->get_case(), wtag.lcase);
        difference += differs(entry->get_voice(), wtag.voice);
        difference += differs(entry->get_tense(), wtag.tense);
        difference += differs(entry->get_comparison_degree(), wtag.comparison_degree);
        difference += differs(entry->get_gender(), wtag.gender);
        if (difference < best_difference ||
            (difference == best_difference && create_case_gender_number(*entry) == wtag.case_gender_number)) {
            best = entry;
            best_difference = difference;
        }
    }
    if (debug)
        m_pmain_cat->debug("best diff: " + std::to_string(best_difference));
    if (best == nullptr)
        return;
    wtag.gender = best->get_gender();
    wtag.comparison_degree = best->get_comparison_degree();
    wtag.number = best->get_number();
    wtag.lcase = best->get_case();
    wtag.person = best->get_person();
    wtag.mood = best->get_mood();
    wtag.voice = best->get_voice();
    wtag.tense = best->get_tense();
}

bool Quillan::starts_with_any(const std::string& attribute, const std::set<std::string>& categories) {
    for (const std::string& category : categories) {
        if (attribute.size() > category.size() && attribute.compare(0, category.size(), category) == 0) {
            const char next = attribute[category.size()];
            if (next == '=' || next == '[' || next == '|')
                return true;
        }
    }
    return false;
}

CRFSuite::ItemSequence Quillan::exclude_tag(CRFSuite::ItemSequence items, const std::set<std::string>& categories) {
    CRFSuite::ItemSequence result;
    result.reserve(items.size());
    for (const CRFSuite::Item& item : items) {
        CRFSuite::Item kept;
        for (const CRFSuite::Attribute& attribute : item) {
            if (!starts_with_any(attribute.attr, categories))
                kept.emplace_back(attribute.attr);
        }
        result.push_back(std::move(kept));
    }
    return result;
}

}  // namespace quillan
