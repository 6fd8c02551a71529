/*
 * Owns one instance of each selector and feature, connects them at construction, and turns
 * sentences into CRF items or training text using the features that select keeps. The constructor
 * hands out the resources and window sizes, and select then fills m_kept. For each sentence the
 * selectors must receive the tokens before a feature runs, because features may read their values
 * through them. append_items does this itself, while append_attributes and
 * write_training_attributes rely on the caller having done it. Items given to recycle are stored
 * with their strings and reused by later append_items calls.
 */
#include "features/CrfFeatureSet.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "features/AttachmentFeature2.h"
#include "features/CapitalizationFeature.h"
#include "features/LexiconContainerFeature.h"
#include "features/MarkovFeature.h"
#include "features/MorphMultipleFeature.h"
#include "features/NGramFeature.h"
#include "features/NGramMultipleFeature.h"
#include "features/NumFeature.h"
#include "features/PosMultipleFeature.h"
#include "features/PrepositionFeature.h"
#include "features/RuleFeature.h"
#include "features/RulePosFeature.h"
#include "features/SkipGramMultipleFeature.h"
#include "features/SkipNGramFeature.h"
#include "features/SuffixFeature.h"
#include "features/SymbolFeature.h"
#include "features/WordLengthFeature.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"
#include "selectors/CaseSelector.h"
#include "selectors/GenderSelector.h"
#include "selectors/LemmaSelector.h"
#include "selectors/LemmatizerLemmaSelector.h"
#include "selectors/LemmatizerPosSelector.h"
#include "selectors/LemmatizerSuffixSelector.h"
#include "selectors/NumberSelector.h"
#include "selectors/PosSelector.h"
#include "selectors/PosWordSelector.h"
#include "selectors/RestSelector.h"
#include "selectors/SuffixSelector.h"
#include "selectors/WordSelector.h"
#include "text/NumberRecognizer.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// Recycled items are kept up to this many attributes in all (some megabytes
// with their texts); items beyond are freed.
constexpr std::size_t kMaxSpareAttributes = 1u << 17;
// An item holding a text longer than this (made from a huge token) is freed,
// not kept: the memory a request took is given back.
constexpr std::size_t kLongestSpareText = 1024;

// Tests the capacity and not the size: a string overwritten with a short text can still own the
// large buffer it once needed.
bool holds_long_text(const CRFSuite::Item& item) {
    return std::any_of(item.begin(), item.end(),
                       [](const CRFSuite::Attribute& a) { return a.attr.capacity() > kLongestSpareText; });
}

}  // namespace

// The features hold pointers to the selectors and the recogniser, so these are declared first and
// therefore destroyed last. The struct sits on the heap behind m_parts, which keeps those
// addresses fixed for the life of the set.
struct CrfFeatureSet::Parts {
    WordSelector selector_word{false};
    LemmaSelector selector_lemma;
    // A second word selector, built with the other flag value and used by skip_ngram_feature
    // alone, so that skip-gram texts carry their own label.
    WordSelector selector_skip{true};
    LemmatizerLemmaSelector selector_lemma2;
    SuffixSelector selector_suffix;
    PosWordSelector pos_word_selector;
    LemmatizerSuffixSelector selector_suffix2;
    LemmatizerPosSelector selector_pos2;
    RestSelector selector_rest;
    PosSelector lexicon_pos_selector;
    CaseSelector case_selector;
    NumberSelector number_selector;
    GenderSelector gender_selector;

    NumberRecognizer number_recognizer;

    MarkovFeature markov_feature;
    CapitalizationFeature capitalization_feature;
    NGramFeature ngram_word_feature;
    NGramFeature ngram_lemma_feature;
    SuffixFeature suffix_feature;
    SkipNGramFeature skip_ngram_feature;
    WordLengthFeature word_length_feature;
    NumFeature num_feature;
    NGramFeature ngram_suffix_feature;
    NGramFeature lexicon_pos_feature;
    RulePosFeature rule_pos_feature;
    LexiconContainerFeature lexicon_container_feature;
    NGramFeature ngram_lemma2_feature;
    NGramFeature ngram_suffix2_feature;
    NGramFeature ngram_pos2_feature;
    NGramFeature ngram_rest_feature;
    NGramFeature ngram_pos_word_feature;
    PrepositionFeature preposition_feature;
    SymbolFeature symbol_feature;
    AttachmentFeature2 attachment_feature2;
    NGramMultipleFeature grammatical_number_feature;
    NGramMultipleFeature case_feature;
    NGramMultipleFeature gender_feature;
    RuleFeature rule_feature;
    SkipGramMultipleFeature case_mfeature;
    SkipGramMultipleFeature gender_mfeature;
    SkipGramMultipleFeature grammatical_number_mfeature;
    MorphMultipleFeature morph_multiple_feature;
    PosMultipleFeature pos_multiple_feature;

    // A selector left out of this list would get neither the lexicon nor the sentence, and select
    // would not know its name.
    std::vector<AbstractSelector*> selectors() {
        return {&selector_word,     &selector_lemma,    &selector_skip,        &selector_lemma2,
                &selector_suffix,   &pos_word_selector, &selector_suffix2,     &selector_pos2,
                &selector_rest,     &lexicon_pos_selector, &case_selector,     &number_selector,
                &gender_selector};
    }

    // This order decides the order of m_kept and so of the attributes in an item. A feature added
    // as a member must be added here too, or it gets no logger and select cannot keep it.
    std::vector<CrfFeature*> features() {
        return {&markov_feature,
                &capitalization_feature,
                &ngram_word_feature,
                &ngram_lemma_feature,
                &suffix_feature,
                &skip_ngram_feature,
                &word_length_feature,
                &num_feature,
                &ngram_suffix_feature,
                &lexicon_pos_feature,
                &rule_pos_feature,
                &lexicon_container_feature,
                &ngram_lemma2_feature,
                &ngram_suffix2_feature,
                &ngram_pos2_feature,
                &ngram_rest_feature,
                &ngram_pos_word_feature,
                &preposition_feature,
                &symbol_feature,
                &attachment_feature2,
                &grammatical_number_feature,
                &case_feature,
                &gender_feature,
                &rule_feature,
                &case_mfeature,
                &gender_mfeature,
                &grammatical_number_mfeature,
                &morph_multiple_feature,
                &pos_multiple_feature};
    }
};

CrfFeatureSet::CrfFeatureSet(const CrfFeatureResources& resources)
    : m_parts(std::make_unique<Parts>()) {
    Parts& p = *m_parts;
    for (AbstractSelector* selector : p.selectors())
        selector->set_lexicon(resources.lexicon);
    // The recogniser is not a selector, so the loop above does not reach it.
    p.number_recognizer.set_lexicon(resources.lexicon);

    // The classifier needs all three resources. If one is missing, init is skipped and the
    // feature's own null test makes it emit nothing, even when select keeps it.
    if (resources.markov_header && resources.markov_classes && resources.markov)
        p.markov_feature.init(resources.markov_header, resources.markov_classes, resources.markov);
    p.capitalization_feature.init(2);
    p.ngram_word_feature.init(&p.selector_word, 5, 5);
    p.ngram_lemma_feature.init(&p.selector_lemma, 3, 2);
    p.suffix_feature.init(resources.suffix_trie);
    p.skip_ngram_feature.init(&p.selector_skip, 3, 2, 1, resources.create_indices);
    p.num_feature.init(&p.number_recognizer);
    p.ngram_suffix_feature.init(&p.selector_suffix, 3, 2);
    p.lexicon_pos_feature.init(&p.lexicon_pos_selector, 3, 2);
    p.ngram_lemma2_feature.init(&p.selector_lemma2, 3, 3);
    p.ngram_suffix2_feature.init(&p.selector_suffix2, 3, 2);
    p.ngram_pos2_feature.init(&p.selector_pos2, 3, 2);
    p.ngram_rest_feature.init(&p.selector_rest, 4, 3);
    p.ngram_pos_word_feature.init(&p.pos_word_selector, 3, 2);
    p.attachment_feature2.set_corpus_attachment_statistics(resources.attachments);
    p.grammatical_number_feature.init(&p.number_selector, 2, 2, 2);
    p.case_feature.init(&p.case_selector, 2, 2, 2);
    p.gender_feature.init(&p.gender_selector, 2, 2, 2);
    p.case_mfeature.init(&p.case_selector, 2, 2, 2, 1);
    p.gender_mfeature.init(&p.gender_selector, 2, 2, 2, 1);
    p.grammatical_number_mfeature.init(&p.number_selector, 2, 2, 2, 1);
    // Also gives the feature its name, mmf_CASE, so it has to run before select compares names.
    p.morph_multiple_feature.set_morph("CASE");
    for (CrfFeature* feature : p.features())
        feature->set_logger(resources.logger);
}

// Defined here because unique_ptr needs the complete type of Parts to delete it, and the header
// only declares it.
CrfFeatureSet::~CrfFeatureSet() = default;

// Both lists become sets, so a repeated name has no further effect and the warnings come out in
// sorted order, features before selectors. Calling this again replaces the earlier choice.
std::vector<std::string> CrfFeatureSet::select(const std::string& feature_list, const std::string& selector_list) {
    std::set<std::string> feature_names;
    std::set<std::string> selector_names;
    tokenize_arg_set(feature_list, ",", feature_names);
    tokenize_arg_set(selector_list, ",", selector_names);

    const std::vector<CrfFeature*> features = m_parts->features();
    const std::vector<AbstractSelector*> selectors = m_parts->selectors();
    std::set<std::string> known_features;
    // The feature with an empty name is left out, so that the list of known names in a warning has
    // no blank piece.
    for (const CrfFeature* feature : features)
        if (!feature->get_name().empty())
            known_features.insert(feature->get_name());
    std::set<std::string> known_selectors;
    for (const AbstractSelector* selector : selectors)
        known_selectors.insert(selector->get_name());

    // Configuration files are shared with other programs and versions, so a
    // name this table lacks is passed over, with a word for each.
    std::vector<std::string> unknown;
    auto check = [&unknown](const std::set<std::string>& names, const std::set<std::string>& known,
                            const char* kind) {
        for (const std::string& name : names)
            if (known.count(name) == 0)
                unknown.push_back(std::string("unknown CRF ") + kind + " name \"" + name + "\" in the " + kind +
                                  " list is ignored; known names: " +
                                  convert_list_to_string(known.begin(), known.end(), ","));
    };
    check(feature_names, known_features, "feature");
    check(selector_names, known_selectors, "selector");

    // Cleared here and filled in table order, whatever order the configuration lists use.
    m_kept.clear();
    for (CrfFeature* feature : features) {
        if (feature_names.count(feature->get_name()) == 0)
            continue;
        // A feature whose own name is listed but whose selector is not gets dropped without a
        // warning, since both names may be known. With "ngram" and an empty selector list, no
        // ngram feature is kept.
        const AbstractSelector* selector = feature->get_selector();
        if (selector != nullptr && selector_names.count(selector->get_name()) == 0)
            continue;
        m_kept.push_back(feature);
    }
    return unknown;
}

std::vector<CrfFeature*> CrfFeatureSet::all_features() const { return m_parts->features(); }

std::vector<AbstractSelector*> CrfFeatureSet::all_selectors() const { return m_parts->selectors(); }

// Reaches every selector, not only those behind kept features, so the sentence stays set if select
// is called afterwards.
void CrfFeatureSet::set_sentence(std::vector<WordFormContainer*>* sentence) {
    for (AbstractSelector* selector : m_parts->selectors())
        selector->set_selection_object(sentence);
}

// Does not set the sentence: the selectors must already hold this same one, or features would mix
// the length of one sentence with values from another.
void CrfFeatureSet::append_attributes(CRFSuite::Item& item, int position, std::vector<WordFormContainer*>* sentence) {
    for (CrfFeature* feature : m_kept)
        feature->create_classification_feature(item, position, sentence);
}

// Makes the items in token order, reusing stored ones while they last and creating new ones after
// that. An empty sentence adds no item, though the selectors still receive it.
void CrfFeatureSet::append_items(std::vector<WordFormContainer*>* sentence, CRFSuite::ItemSequence& items) {
    set_sentence(sentence);
    const int length = static_cast<int>(sentence->size());
    for (int i = 0; i < length; ++i) {
        if (m_spare_items.empty()) {
            // The two extra places reserved below leave room for the boundary marks, both of which
            // the item of a one-token sentence receives.
            items.emplace_back();
            // Items of one configuration have similar sizes: one allocation
            // of the attribute array instead of a series of regrowths.
            items.back().reserve(m_expected_attributes + 2);
        } else {
            // The count is lowered before the move, because the size of a moved-from item can no
            // longer be relied on. It has to mirror the addition in recycle, or the limit on spare
            // attributes would drift.
            m_spare_attributes -= m_spare_items.back().size();
            items.push_back(std::move(m_spare_items.back()));
            m_spare_items.pop_back();
        }
        // This reference stays valid only until items grows again, so nothing in the rest of the
        // pass may append to items.
        CRFSuite::Item& item = items.back();
        {
            // A recycled item's attributes are overwritten from the first on.
            feature_detail::ItemFill fill(item, 0, &m_spare_attribute_list);
            feature_detail::ItemSink bounds(item);
            // Added before the features run, so the mark is the first attribute of the item;
            // __EOS__ is likewise added after them.
            if (i == 0)
                bounds.add("__BOS__");
            append_attributes(item, i, sentence);
            if (i == length - 1)
                bounds.add("__EOS__");
        }
        // Read after the block has closed and its fill object is gone, not while the item is still
        // being filled. The maximum carries over between sentences and only steers the reserve for
        // new items.
        m_expected_attributes = std::max(m_expected_attributes, item.size());
    }
}

// Moves items into the spare store as far as its limits allow and drops the rest. The caller's
// sequence is empty afterwards in either case.
void CrfFeatureSet::recycle(CRFSuite::ItemSequence& items) {
    // The limit here is 131072 / 4 = 32768 attributes. Clearing alone would keep the array's
    // memory, hence the request to shrink it.
    if (m_spare_attribute_list.size() > kMaxSpareAttributes / 4) {
        m_spare_attribute_list.clear();
        m_spare_attribute_list.shrink_to_fit();
    }
    // Handed out again last first: the next sentence's token i gets this
    // one's item i, whose texts are much like the ones it will hold.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // A refused item does not end the loop, as a smaller one may still fit. With 131000
        // attributes stored, an item of 100 is dropped (131100 is over 131072), but a following
        // one of 50 is kept.
        if (m_spare_attributes + it->size() > kMaxSpareAttributes || holds_long_text(*it))
            continue;
        // Counted before the move, while the item still has its attributes.
        m_spare_attributes += it->size();
        m_spare_items.push_back(std::move(*it));
    }
    items.clear();
}

// A vector of LexicalEntry pointers cannot be passed as a vector of WordFormContainer pointers, so
// the pointers are copied one by one. The copy is a member because the selectors are given its
// address and read it after this call returns. Tokens added to or removed from the original later
// are not seen until this is called again.
void CrfFeatureSet::set_training_sentence(std::vector<LexicalEntry*>* sentence) {
    m_training_sentence.assign(sentence->begin(), sentence->end());
    set_sentence(&m_training_sentence);
}

// The features take the length from the vector passed here, while the selectors read the copy made
// by set_training_sentence, so both must stem from the same sentence.
void CrfFeatureSet::write_training_attributes(std::ostream& os, int position, std::vector<LexicalEntry*>* sentence) {
    for (CrfFeature* feature : m_kept)
        feature->create_training_feature(os, position, sentence);
}

}  // namespace quillan
