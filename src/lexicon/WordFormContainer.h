// One token as the tagging engine sees it while it works on a sentence, and the
// root of the lexical-entry chain
//   WordFormContainer -> BaseLexicalEntry -> OriginatingLexicalEntryRepresentation
//     -> EnglishLexicalEntry -> LexicalEntry.
//
// Every lexicon entry is a container too, but a lexicon entry never uses the
// per-token working state (candidate lemmas, rule results, chosen values, feature
// values...). That state therefore lives in a block that is allocated on the
// first write, so that a million lexicon entries do not each carry ~450 bytes of
// empty strings, vectors and maps. Readers of an unset value get the empty value.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lexicon/CompactString.h"

namespace quillan {

class BaseLexicalEntry;

class WordFormContainer {
public:
    using PredictedList = std::vector<std::pair<std::string, double>>;

    WordFormContainer();
    explicit WordFormContainer(const std::string& word_form);
    // Member-wise: the copy refers to the same lexicon entries and the same
    // embedding vector as its source.
    WordFormContainer(const WordFormContainer& other);
    WordFormContainer& operator=(const WordFormContainer& other);
    virtual ~WordFormContainer();

    virtual std::string get_word_form() const;
    virtual void set_word_form(const std::string& word_form);

    // Lexicon matches, in the order they were appended; not owned.
    std::vector<BaseLexicalEntry*>* get_referred_lexical_entries();
    void push_back_referred_lexical_entry(BaseLexicalEntry* entry);

    // Candidate lemmas of the outside lemmatizer, in list order.
    void add_predicted_lemmas(const std::string& lemma, double score);
    // Keeps each lemma once with its highest score, in order of descending
    // score; a candidate whose score equals existing ones goes after them.
    void merge_max_predicted_lemmas(const std::string& lemma, double score);
    PredictedList::iterator begin_predicted_lemmas();
    PredictedList::iterator end_predicted_lemmas();
    PredictedList::const_iterator begin_predicted_lemmas() const;
    PredictedList::const_iterator end_predicted_lemmas() const;
    void remove_predicted_lemmas();

    // Candidate corrected word forms of the OCR decoder, in list order.
    void add_predicted_ocr_wf(const std::string& word_form, double score);
    PredictedList::iterator begin_predicted_ocr_wf();
    PredictedList::iterator end_predicted_ocr_wf();
    PredictedList::const_iterator begin_predicted_ocr_wf() const;
    PredictedList::const_iterator end_predicted_ocr_wf() const;

    // Feature values left by CRF features: the first value stored under a name
    // stays. Reading a name never stored gives "" and changes nothing.
    void store_feature_value(const std::string& feature_name, const std::string& value);
    std::string get_feature_value(const std::string& feature_name) const;

    // Names of the pattern rules that matched, in sorted order.
    std::set<std::string>::const_iterator rule_names_begin() const;
    std::set<std::string>::const_iterator rule_names_end() const;
    void add_rule(const std::string& rule_name);

    std::string get_rule_pos() const;
    void set_rule_pos(const std::string& pos);
    std::string get_rule_lemma() const;
    void set_rule_lemma(const std::string& lemma);
    std::string get_number_pos() const;
    void set_number_pos(const std::string& pos);
    std::string get_original_wordform() const;
    void set_original_wordform(const std::string& word_form);
    std::string get_best_lemma() const;
    void set_best_lemma(const std::string& lemma);
    std::string get_best_suffix() const;
    void set_best_suffix(const std::string& suffix);
    std::string get_best_pos() const;
    void set_best_pos(const std::string& pos);
    std::string get_exclude_pos() const;
    void set_exclude_pos(const std::string& pos);
    std::string get_stemming_suffix() const;
    void set_stemming_suffix(const std::string& suffix);
    std::string get_em_predicted_pos() const;
    void set_em_predicted_pos(const std::string& pos);

    // The token's embedding vector; not owned, never freed by the container.
    int* get_word_embeddings() const;
    void set_word_embeddings(int* embeddings);
    static int get_word_embeddings_size();
    static void set_word_embeddings_size(int size);

protected:
    // The three suffixes of a token (EnglishLexicalEntry's suffix1-3); the
    // const form gives null while none was ever set.
    std::array<std::string, 3>& token_suffixes() { return token().m_suffixes; }
    const std::array<std::string, 3>* token_suffixes_or_null() const {
        return m_token ? &m_token->m_suffixes : nullptr;
    }

    // The word form as stored; lexical entries keep it abbreviated against the lemma.
    CompactString m_word_form;

private:
    struct TokenState {
        std::set<std::string> m_rule_names;
        std::string m_original_wordform;
        std::vector<BaseLexicalEntry*> m_referred_lexical_entries;
        std::string m_rule_pos;
        std::string m_rule_lemma;
        std::string m_number_pos;
        PredictedList m_predicted_lemmas;
        PredictedList m_predicted_corrected_wfs;
        std::string m_best_lemma;
        std::string m_best_suffix;
        std::string m_best_pos;
        std::string m_exclude_pos;
        std::string m_stemming_suffix;
        int* m_pword_embeddings = nullptr;
        std::map<std::string, std::string> m_map_feature_values;
        std::string m_em_predicted_pos;
        std::array<std::string, 3> m_suffixes;
    };

    TokenState& token();
    const TokenState* token_or_null() const { return m_token.get(); }

    std::unique_ptr<TokenState> m_token;
    static int m_word_embeddings_size;
};

}  // namespace quillan
