// Morphological categories: one CRF model per category (or one joint
// case-gender-number model) labels the request's items, extended by the
// sentence context and the chosen part of speech; each token's categories are
// then made consistent with its best-fitting Latin lexicon entry (or, where
// none fits, with its mood), and the words that agree with a noun with the
// noun.
//
// The per-category models are trained on the main model's attributes plus
// "pos=<part of speech>" (and, for case, gender, number and the joint model,
// the sentence context of MorphologyContext), with the category's value as
// label ("NONE" for an empty one); the joint model's labels are
// "<case>_<gender>_<number>".
#include <log4cpp/Category.hh>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/Quillan.h"
#include "features/MorphologyContext.h"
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

bool carries_cum(const std::string& form) {
    if (form.size() <= 3)
        return false;
    const std::string end = form.substr(form.size() - 3);
    return end == "cum" || end == "CUM";
}

bool is_one_of(const std::string& value, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (value == v)
            return true;
    return false;
}

// The models label each category on its own, and a word no entry fits (one
// the lexicon does not know) gets combinations no Latin form has: a finite
// verb loses the case, gender and degree the models gave it, a gerundive its
// person, tense and voice. The other moods are left as labelled: where the
// mood model errs, a participle's or an infinitive's categories are as
// often the right ones.
void keep_categories_of_mood(WTag& wtag) {
    if (wtag.pos != "V")
        return;
    if (is_one_of(wtag.mood, {"INDICATIVE", "SUBJUNCTIVE", "IMPERATIVE"})) {
        wtag.lcase.clear();
        wtag.gender.clear();
        wtag.comparison_degree.clear();
    } else if (wtag.mood == "GERUNDIVE") {
        wtag.person.clear();
        wtag.tense.clear();
        wtag.voice.clear();
    }
}

}  // namespace

void Quillan::morphological_tagging(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items,
                                    const MorphologicalModels& models) {
    append_pos_attributes(wtags, items);
    for (const auto& model : models)
        assign_category(wtags, model.second->tag(items), model.first);
}

void Quillan::append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items) {
    std::vector<WTag*> by_item(items.size(), nullptr);
    for (WTag* pwtag : wtags) {
        if (pwtag->crf_index < 0 || static_cast<std::size_t>(pwtag->crf_index) >= items.size()) {
            if (debug_enabled())
                m_pmain_cat->debug("crf index -1 for " + pwtag->word_form);
            continue;
        }
        by_item[static_cast<std::size_t>(pwtag->crf_index)] = pwtag;
    }
    // The sentence context, sentence by sentence: an item that ends with
    // "__EOS__" ends one.
    MorphologyContext context;
    std::vector<MorphologyContext::Token> tokens;
    std::vector<std::string> attributes;
    std::size_t start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i + 1 < items.size() && (items[i].empty() || items[i].back().attr != "__EOS__"))
            continue;
        for (std::size_t j = start; j <= i; ++j) {
            const WTag* wtag = by_item[j];
            if (wtag != nullptr)
                tokens.push_back({wtag->pos, wtag->lemma, wtag->pvec_referred_lexical_entries});
            else
                tokens.emplace_back();
        }
        context.set_sentence(tokens);
        for (std::size_t j = start; j <= i; ++j) {
            attributes.clear();
            context.append_attributes(j - start, attributes);
            for (std::string& attribute : attributes)
                items[j].emplace_back(std::move(attribute));
        }
        start = i + 1;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (by_item[i] != nullptr)
            items[i].emplace_back("pos=" + by_item[i]->pos);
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
    // A pronoun that carries "cum" (mecum, quibuscum) is governed by it: when
    // the lexicon lets it be ablative, it is.
    if (wtag.pos == "PRO" && carries_cum(wtag.word_form)) {
        for (std::size_t i = 0; i < count; ++i) {
            const LexicalEntry* entry = as_latin_entry((*entries)[i]);
            if (entry != nullptr && entry->get_lemma() == wtag.lemma && entry->get_pos() == wtag.pos &&
                entry->get_case() == "ABLATIVE") {
                wtag.lcase = "ABLATIVE";
                break;
            }
        }
    }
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
        // A reading without a gender fits every gender.
        if (!entry->get_gender().empty())
            difference += differs(entry->get_gender(), wtag.gender);
        if (difference < best_difference ||
            (difference == best_difference && create_case_gender_number(*entry) == wtag.case_gender_number) ||
            (difference == best_difference && entry->corpus_count() > best->corpus_count() &&
             create_case_gender_number(*best) != wtag.case_gender_number)) {
            best = entry;
            best_difference = difference;
        }
    }
    if (debug)
        m_pmain_cat->debug("best diff: " + std::to_string(best_difference));
    if (best == nullptr) {
        if (wtag.crf_index >= 0)
            keep_categories_of_mood(wtag);
        return;
    }
    // A reading without a gender is one the form has in every gender
    // ("communi"): the model's gender, where it gave one, says which.
    if (!best->get_gender().empty() || wtag.gender == "NONE")
        wtag.gender = best->get_gender();
    wtag.comparison_degree = best->get_comparison_degree();
    wtag.number = best->get_number();
    wtag.lcase = best->get_case();
    wtag.person = best->get_person();
    wtag.mood = best->get_mood();
    wtag.voice = best->get_voice();
    wtag.tense = best->get_tense();
}

void Quillan::agree_with_nouns(std::vector<WTag*>& wtags) {
    // How many words away the noun may stand.
    constexpr std::size_t kReach = 3;
    const auto is_boundary = [](const WTag* wtag) { return wtag->word_form == "<s>" || wtag->word_form == "</s>"; };
    const auto is_word = [](const WTag* wtag) { return wtag->crf_index >= 0; };
    for (std::size_t i = 0; i < wtags.size(); ++i) {
        WTag& word = *wtags[i];
        const bool agrees_with_noun =
            word.pos == "ADJ" || word.pos == "PRO" || (word.pos == "V" && word.mood == "PARTICIPLE");
        if (!agrees_with_noun || word.pvec_referred_lexical_entries == nullptr)
            continue;
        // The nearest noun, the earlier one of two as near.
        std::size_t left_words = 0;
        std::size_t right_words = 0;
        const WTag* left = nullptr;
        const WTag* right = nullptr;
        for (std::size_t j = i; j-- > 0 && left_words < kReach && !is_boundary(wtags[j]);) {
            if (!is_word(wtags[j]))
                continue;
            ++left_words;
            if (wtags[j]->pos == "NN") {
                left = wtags[j];
                break;
            }
        }
        for (std::size_t j = i + 1; j < wtags.size() && right_words < kReach && !is_boundary(wtags[j]); ++j) {
            if (!is_word(wtags[j]))
                continue;
            ++right_words;
            if (wtags[j]->pos == "NN") {
                right = wtags[j];
                break;
            }
        }
        const WTag* noun = left != nullptr && (right == nullptr || left_words <= right_words) ? left : right;
        if (noun == nullptr || noun->lcase.empty())
            continue;
        if (word.lcase == noun->lcase && word.gender == noun->gender && word.number == noun->number)
            continue;
        for (const BaseLexicalEntry* base : *word.pvec_referred_lexical_entries) {
            const LexicalEntry* entry = as_latin_entry(base);
            // A reading without a gender has the noun's.
            if (entry == nullptr || entry->get_lemma() != word.lemma || entry->get_pos() != word.pos ||
                entry->get_case() != noun->lcase ||
                (entry->get_gender() != noun->gender && !entry->get_gender().empty()) ||
                entry->get_number() != noun->number)
                continue;
            word.gender = noun->gender;
            word.comparison_degree = entry->get_comparison_degree();
            word.number = entry->get_number();
            word.lcase = entry->get_case();
            word.person = entry->get_person();
            word.mood = entry->get_mood();
            word.voice = entry->get_voice();
            word.tense = entry->get_tense();
            break;
        }
    }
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
