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
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Quillan.h"
#include "engine/tagging_request.h"
#include "features/MorphologyContext.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

// The record's field of a category, null for a name that is none.
std::string WTag::*category_field(const std::string& category) {
    if (category == "case")
        return &WTag::lcase;
    if (category == "gender")
        return &WTag::gender;
    if (category == "person")
        return &WTag::person;
    if (category == "number")
        return &WTag::number;
    if (category == "mood")
        return &WTag::mood;
    if (category == "voice")
        return &WTag::voice;
    if (category == "comparison_degree")
        return &WTag::comparison_degree;
    if (category == "tense")
        return &WTag::tense;
    if (category == "joint_tagging")
        return &WTag::case_gender_number;
    return nullptr;
}

std::string_view none_if_empty(std::string_view value) { return value.empty() ? std::string_view("NONE") : value; }

// A model's "NONE" is what an entry without the category holds: "".
bool differs(std::string_view entry_value, const std::string& label) {
    return entry_value != label && !(entry_value.empty() && label == "NONE");
}

// Whether the entry gives any of the eight categories. The lexicon's
// dictionary and generated forms give none: they say nothing about the
// token's morphology and must not wipe the models' labels.
bool has_morphology(const LexicalEntry& entry) {
    return !(entry.person_view().empty() && entry.mood_view().empty() && entry.number_view().empty() &&
             entry.case_view().empty() && entry.voice_view().empty() && entry.tense_view().empty() &&
             entry.comparison_degree_view().empty() && entry.gender_view().empty());
}

// Whether `label` is the entry's "<case>_<gender>_<number>" (each "NONE" when
// empty), without making that text.
bool is_joint_label(const LexicalEntry& entry, std::string_view label) {
    const std::string_view values[] = {entry.case_view(), entry.gender_view(), entry.number_view()};
    for (std::size_t v = 0; v < std::size(values); ++v) {
        if (v > 0) {
            if (label.empty() || label.front() != '_')
                return false;
            label.remove_prefix(1);
        }
        const std::string_view value = none_if_empty(values[v]);
        if (label.substr(0, value.size()) != value)
            return false;
        label.remove_prefix(value.size());
    }
    return label.empty();
}

// The record takes the entry's categories: all eight, but the gender only
// from a reading that has one (what the others mean by none is the caller's).
void take_reading(WTag& wtag, const LexicalEntry& entry) {
    if (!entry.gender_view().empty())
        wtag.gender.assign(entry.gender_view());
    wtag.comparison_degree.assign(entry.comparison_degree_view());
    wtag.number.assign(entry.number_view());
    wtag.lcase.assign(entry.case_view());
    wtag.person.assign(entry.person_view());
    wtag.mood.assign(entry.mood_view());
    wtag.voice.assign(entry.voice_view());
    wtag.tense.assign(entry.tense_view());
}

// Whether the entry is a reading of the record's lemma and part of speech.
bool of_lemma_and_pos(const LexicalEntry& entry, const WTag& wtag) {
    return entry.pos_view() == wtag.pos && entry.lemma_view() == wtag.lemma;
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

// The names of the sentence context as attributes of one item, written into
// the buffers' spare strings.
class ItemNames : public AttributeNames {
public:
    ItemNames(Quillan::MorphologyBuffers& buffers, CRFSuite::Item& item) : m_buffers(buffers), m_item(item) {}

private:
    std::string& next() override { return m_buffers.append(m_item); }

    Quillan::MorphologyBuffers& m_buffers;
    CRFSuite::Item& m_item;
};

}  // namespace

void Quillan::morphological_tagging(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items,
                                    const MorphologicalModels& models) {
    append_pos_attributes(wtags, items);
    for (const auto& model : models)
        assign_category(wtags, model.second->tag(items), model.first);
}

void Quillan::append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items) {
    MorphologyBuffers buffers;
    append_pos_attributes(wtags, items, buffers);
}

void Quillan::append_pos_attributes(std::vector<WTag*>& wtags, CRFSuite::ItemSequence& items,
                                    MorphologyBuffers& buffers) {
    std::vector<WTag*>& by_item = buffers.by_item;
    by_item.assign(items.size(), nullptr);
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
    MorphologyContext& context = buffers.context;
    std::vector<MorphologyContext::Token>& tokens = buffers.tokens;
    tokens.clear();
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
            ItemNames names(buffers, items[j]);
            context.attributes(j - start, names);
        }
        start = i + 1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (by_item[i] != nullptr)
            buffers.append(items[i]).assign("pos=").append(by_item[i]->pos);
    }
}

void Quillan::assign_category(std::vector<WTag*>& wtags, const CRFSuite::StringList& labels,
                              const std::string& category) {
    std::string WTag::*const field = category_field(category);
    if (field == nullptr)
        return;
    for (WTag* wtag : wtags) {
        if (wtag->crf_index < 0 || static_cast<std::size_t>(wtag->crf_index) >= labels.size())
            continue;
        wtag->*field = labels[static_cast<std::size_t>(wtag->crf_index)];
    }
}

std::string Quillan::create_case_gender_number(const LexicalEntry& entry) {
    std::string key(none_if_empty(entry.case_view()));
    key += '_';
    key += none_if_empty(entry.gender_view());
    key += '_';
    key += none_if_empty(entry.number_view());
    return key;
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
            if (entry != nullptr && of_lemma_and_pos(*entry, wtag) && entry->case_view() == "ABLATIVE") {
                wtag.lcase = "ABLATIVE";
                break;
            }
        }
    }
    int best_difference = 10000;
    const LexicalEntry* best = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const LexicalEntry* entry = as_latin_entry((*entries)[i]);
        if (entry == nullptr) {
            m_pmain_cat->error("type error");
            continue;
        }
        if (!of_lemma_and_pos(*entry, wtag) || !has_morphology(*entry))
            continue;
        int difference = 0;
        difference += differs(entry->person_view(), wtag.person);
        difference += differs(entry->mood_view(), wtag.mood);
        difference += differs(entry->number_view(), wtag.number);
        difference += differs(entry->case_view(), wtag.lcase);
        difference += differs(entry->voice_view(), wtag.voice);
        difference += differs(entry->tense_view(), wtag.tense);
        difference += differs(entry->comparison_degree_view(), wtag.comparison_degree);
        // A reading without a gender fits every gender.
        if (!entry->gender_view().empty())
            difference += differs(entry->gender_view(), wtag.gender);
        if (difference < best_difference ||
            (difference == best_difference && is_joint_label(*entry, wtag.case_gender_number)) ||
            (difference == best_difference && entry->corpus_count() > best->corpus_count() &&
             !is_joint_label(*best, wtag.case_gender_number))) {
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
    take_reading(wtag, *best);
    // A reading without a gender is one the form has in every gender
    // ("communi"): the model's gender, where it gave one, says which.
    if (best->gender_view().empty() && wtag.gender == "NONE")
        wtag.gender.clear();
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
            if (entry == nullptr || !of_lemma_and_pos(*entry, word) || entry->case_view() != noun->lcase ||
                (entry->gender_view() != noun->gender && !entry->gender_view().empty()) ||
                entry->number_view() != noun->number)
                continue;
            take_reading(word, *entry);
            word.gender = noun->gender;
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
