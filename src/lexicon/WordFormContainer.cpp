/*
 * Keeps a word form together with a separately allocated block of per-token working state:
 * candidate lists, rule results, feature values and chosen values. Writes that need the block
 * reach it through token(), which creates it on first use, while const readers test m_token and
 * answer with empty values when there is none. Copies get a block of their own. The embedding size
 * is static and so shared by all containers, whereas the embedding pointer belongs to each token's
 * block.
 */
#include "lexicon/WordFormContainer.h"

namespace quillan {

int WordFormContainer::m_word_embeddings_size = 0;

namespace {
// Const begin and end calls on a container without a block both take their iterators from this one
// static list, so they compare equal and a loop over them runs zero times.
const WordFormContainer::PredictedList& empty_list() {
    static const WordFormContainer::PredictedList list;
    return list;
}
const std::set<std::string>& empty_names() {
    static const std::set<std::string> names;
    return names;
}
}  // namespace

WordFormContainer::WordFormContainer() = default;

WordFormContainer::WordFormContainer(const std::string& word_form) : m_word_form(word_form) {}

// The block is duplicated, so later changes to the lists or strings of one container do not show
// in the other; the pointers inside it are copied as they stand. A source without a block gives a
// copy without one.
WordFormContainer::WordFormContainer(const WordFormContainer& other)
    : m_word_form(other.m_word_form),
      m_token(other.m_token ? std::make_unique<TokenState>(*other.m_token) : nullptr) {}

WordFormContainer& WordFormContainer::operator=(const WordFormContainer& other) {
    if (this != &other) {
        m_word_form = other.m_word_form;
        // Replacing the block invalidates iterators and pointers into the old one, including the
        // vector pointer handed out by get_referred_lexical_entries().
        m_token = other.m_token ? std::make_unique<TokenState>(*other.m_token) : nullptr;
    }
    return *this;
}

WordFormContainer::~WordFormContainer() = default;

// The reference stays valid until the container is assigned to or destroyed, because an existing
// block is never replaced here.
WordFormContainer::TokenState& WordFormContainer::token() {
    if (!m_token)
        m_token = std::make_unique<TokenState>();
    return *m_token;
}

std::string WordFormContainer::get_word_form() const {
    return m_word_form.str();
}

void WordFormContainer::set_word_form(const std::string& word_form) {
    m_word_form = word_form;
}

// Never null, but the call creates the block even if the caller only wants to look.
std::vector<BaseLexicalEntry*>* WordFormContainer::get_referred_lexical_entries() {
    return &token().m_referred_lexical_entries;
}

void WordFormContainer::push_back_referred_lexical_entry(BaseLexicalEntry* entry) {
    token().m_referred_lexical_entries.push_back(entry);
}

void WordFormContainer::add_predicted_lemmas(const std::string& lemma, double score) {
    token().m_predicted_lemmas.emplace_back(lemma, score);
}

// Relies on the list already being in descending order, which add_predicted_lemmas does not
// ensure, since it only appends. With a 0.9, b 0.5, c 0.3, merging c at 0.7 stops at b, erases the
// old c and inserts the new one there: a 0.9, c 0.7, b 0.5. Merging c at 0.2 reaches c and changes
// nothing.
void WordFormContainer::merge_max_predicted_lemmas(const std::string& lemma, double score) {
    PredictedList& list = token().m_predicted_lemmas;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == lemma) {
            // Every score passed so far is at least as high as the new one, so raising the score
            // in place keeps the order.
            if (score > it->second)
                it->second = score;
            return;
        }
        if (score > it->second) {
            // The lemma may stand further down with a lower score: it moves up here.
            for (auto later = it; later != list.end(); ++later) {
                if (later->first == lemma) {
                    // The erased element lies behind `it`, whose lemma differs, so `it` remains
                    // valid for the insertion below.
                    list.erase(later);
                    break;
                }
            }
            // Insertion may reallocate the list and invalidate `it`, so the loop must not go on
            // after this.
            list.emplace(it, lemma, score);
            return;
        }
    }
    // Reached when the list is empty or when a new lemma scores no higher than any candidate.
    list.emplace_back(lemma, score);
}

WordFormContainer::PredictedList::iterator WordFormContainer::begin_predicted_lemmas() {
    return token().m_predicted_lemmas.begin();
}

WordFormContainer::PredictedList::iterator WordFormContainer::end_predicted_lemmas() {
    return token().m_predicted_lemmas.end();
}

// Take begin and end through the same constness: without a block, this overload points into the
// shared empty list, while the non-const one creates a block and points into that.
WordFormContainer::PredictedList::const_iterator WordFormContainer::begin_predicted_lemmas() const {
    return m_token ? m_token->m_predicted_lemmas.cbegin() : empty_list().cbegin();
}

WordFormContainer::PredictedList::const_iterator WordFormContainer::end_predicted_lemmas() const {
    return m_token ? m_token->m_predicted_lemmas.cend() : empty_list().cend();
}

// Empties only this list; the block and its other values stay.
void WordFormContainer::remove_predicted_lemmas() {
    if (m_token)
        m_token->m_predicted_lemmas.clear();
}

// Appends without sorting or merging, so a repeated form stays in the list twice.
void WordFormContainer::add_predicted_ocr_wf(const std::string& word_form, double score) {
    token().m_predicted_corrected_wfs.emplace_back(word_form, score);
}

WordFormContainer::PredictedList::iterator WordFormContainer::begin_predicted_ocr_wf() {
    return token().m_predicted_corrected_wfs.begin();
}

WordFormContainer::PredictedList::iterator WordFormContainer::end_predicted_ocr_wf() {
    return token().m_predicted_corrected_wfs.end();
}

WordFormContainer::PredictedList::const_iterator WordFormContainer::begin_predicted_ocr_wf() const {
    return m_token ? m_token->m_predicted_corrected_wfs.cbegin() : empty_list().cbegin();
}

WordFormContainer::PredictedList::const_iterator WordFormContainer::end_predicted_ocr_wf() const {
    return m_token ? m_token->m_predicted_corrected_wfs.cend() : empty_list().cend();
}

void WordFormContainer::store_feature_value(const std::string& feature_name, const std::string& value) {
    token().m_map_feature_values.emplace(feature_name, value);
}

std::string WordFormContainer::get_feature_value(const std::string& feature_name) const {
    if (!m_token)
        return std::string();
    auto found = m_token->m_map_feature_values.find(feature_name);
    return found == m_token->m_map_feature_values.end() ? std::string() : found->second;
}

std::set<std::string>::const_iterator WordFormContainer::rule_names_begin() const {
    return m_token ? m_token->m_rule_names.cbegin() : empty_names().cbegin();
}

std::set<std::string>::const_iterator WordFormContainer::rule_names_end() const {
    return m_token ? m_token->m_rule_names.cend() : empty_names().cend();
}

void WordFormContainer::add_rule(const std::string& rule_name) {
    token().m_rule_names.insert(rule_name);
}

// Plain accessors: an unset token state reads as empty; writing an empty value
// into an unset state allocates nothing.
#define QUILLAN_TOKEN_STRING_ACCESSORS(getter, setter, field)  \
    std::string WordFormContainer::getter() const {            \
        return m_token ? m_token->field : std::string();       \
    }                                                          \
    void WordFormContainer::setter(const std::string& value) { \
        if (!m_token && value.empty())                         \
            return;                                            \
        token().field = value;                                 \
    }

// Once the block exists, an empty value is stored like any other, so set_rule_pos("") clears an
// earlier value; on a fresh container it returns early.
QUILLAN_TOKEN_STRING_ACCESSORS(get_rule_pos, set_rule_pos, m_rule_pos)
QUILLAN_TOKEN_STRING_ACCESSORS(get_rule_lemma, set_rule_lemma, m_rule_lemma)
QUILLAN_TOKEN_STRING_ACCESSORS(get_number_pos, set_number_pos, m_number_pos)
QUILLAN_TOKEN_STRING_ACCESSORS(get_original_wordform, set_original_wordform, m_original_wordform)
QUILLAN_TOKEN_STRING_ACCESSORS(get_best_lemma, set_best_lemma, m_best_lemma)
QUILLAN_TOKEN_STRING_ACCESSORS(get_best_suffix, set_best_suffix, m_best_suffix)
QUILLAN_TOKEN_STRING_ACCESSORS(get_best_pos, set_best_pos, m_best_pos)
QUILLAN_TOKEN_STRING_ACCESSORS(get_exclude_pos, set_exclude_pos, m_exclude_pos)
QUILLAN_TOKEN_STRING_ACCESSORS(get_stemming_suffix, set_stemming_suffix, m_stemming_suffix)
QUILLAN_TOKEN_STRING_ACCESSORS(get_em_predicted_pos, set_em_predicted_pos, m_em_predicted_pos)

#undef QUILLAN_TOKEN_STRING_ACCESSORS

int* WordFormContainer::get_word_embeddings() const {
    return m_token ? m_token->m_pword_embeddings : nullptr;
}

void WordFormContainer::set_word_embeddings(int* embeddings) {
    // Null already is what the getter reports without a block, so nothing needs allocating; with a
    // block, null replaces the earlier pointer.
    if (!m_token && embeddings == nullptr)
        return;
    token().m_pword_embeddings = embeddings;
}

int WordFormContainer::get_word_embeddings_size() {
    return m_word_embeddings_size;
}

void WordFormContainer::set_word_embeddings_size(int size) {
    m_word_embeddings_size = size;
}

}  // namespace quillan
