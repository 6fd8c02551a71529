// Sentences of Latin tokens with lexicon readings for the feature tests, and
// the two roads of a feature: the training text (read back with the CRF
// library's training-file reader) and the tagging item.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/data_reader.h"
#include "features/CrfFeature.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/Lexicon.h"

namespace quillan::test {

// One lexicon reading of a word form.
struct Reading {
    Reading(std::string lemma_, std::string pos_, std::string case_ = "", std::string number_ = "",
            std::string gender_ = "")
        : lemma(std::move(lemma_)), pos(std::move(pos_)), gram_case(std::move(case_)), number(std::move(number_)),
          gender(std::move(gender_)) {}

    std::string lemma;
    std::string pos;
    std::string gram_case;
    std::string number;
    std::string gender;
};

// A lexicon that owns its entries and a sentence of tokens (LexicalEntry
// objects, as the training road needs) that refer to them.
class LatinSentence {
public:
    // Adds a reading of `word_form` to the lexicon.
    LatinSentence& reading(const std::string& word_form, const Reading& r) {
        auto entry = std::make_unique<LexicalEntry>(r.lemma, word_form, r.pos);
        entry->set_case(r.gram_case);
        entry->set_number(r.number);
        entry->set_gender(r.gender);
        add_to_lexicon(m_lexicon, word_form, entry.get());
        m_entries.push_back(std::move(entry));
        return *this;
    }

    // The reading added last, for fields the Reading does not carry.
    LexicalEntry* last_reading() { return m_entries.back().get(); }

    // Appends a token; it refers to the readings of its form added so far.
    LexicalEntry* token(const std::string& word_form) {
        auto token = std::make_unique<LexicalEntry>(word_form, word_form, "");
        auto range = m_lexicon.equal_range(word_form);
        std::vector<BaseLexicalEntry*> found;
        for (auto it = range.first; it != range.second; ++it)
            found.push_back(it->second);
        for (BaseLexicalEntry* entry : found)
            token->push_back_referred_lexical_entry(entry);
        LexicalEntry* raw = token.get();
        m_training.push_back(raw);
        m_containers.push_back(raw);
        m_tokens.push_back(std::move(token));
        return raw;
    }

    LatinSentence& tokens(const std::vector<std::string>& word_forms) {
        for (const std::string& form : word_forms)
            token(form);
        return *this;
    }

    std::vector<LexicalEntry*>* training() { return &m_training; }
    std::vector<WordFormContainer*>* containers() { return &m_containers; }
    const Lexicon* lexicon() const { return &m_lexicon; }
    int size() const { return static_cast<int>(m_training.size()); }

private:
    std::vector<std::unique_ptr<LexicalEntry>> m_entries;
    std::vector<std::unique_ptr<LexicalEntry>> m_tokens;
    Lexicon m_lexicon;
    std::vector<LexicalEntry*> m_training;
    std::vector<WordFormContainer*> m_containers;
};

inline std::vector<std::string> attribute_names(const CRFSuite::Item& item) {
    std::vector<std::string> names;
    for (const CRFSuite::Attribute& a : item) {
        EXPECT_EQ(a.value, 1.0) << a.attr;
        names.push_back(a.attr);
    }
    return names;
}

// The attributes the tagging road gives token `pos`.
inline std::vector<std::string> tagging_road(CrfFeature& feature, int pos, std::vector<WordFormContainer*>* sentence) {
    CRFSuite::Item item;
    feature.create_classification_feature(item, pos, sentence);
    return attribute_names(item);
}

// The attributes the tagging road gives token `pos` of a test sentence.
inline std::vector<std::string> tags(CrfFeature& feature, LatinSentence& sentence, int pos) {
    return tagging_road(feature, pos, sentence.containers());
}

// What the training road writes for token `pos`, as written.
inline std::string training_text(CrfFeature& feature, int pos, std::vector<LexicalEntry*>* sentence) {
    std::ostringstream os;
    feature.create_training_feature(os, pos, sentence);
    return os.str();
}

// The attributes of the training road, as the CRF library's training-file
// reader reads them back from a line "LABEL<text>".
inline std::vector<std::string> training_road(CrfFeature& feature, int pos, std::vector<LexicalEntry*>* sentence) {
    const std::string text = training_text(feature, pos, sentence);
    EXPECT_TRUE(text.empty() || text[0] == '\t') << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    std::string label;
    CRFSuite::Item item;
    crf::parse_item_line("LABEL" + text, label, item);
    EXPECT_EQ(label, "LABEL");
    return attribute_names(item);
}

// Both roads give the same attributes, in the same order, for every token.
inline void expect_same_roads(CrfFeature& feature, LatinSentence& sentence) {
    for (int pos = 0; pos < sentence.size(); ++pos)
        EXPECT_EQ(training_road(feature, pos, sentence.training()), tagging_road(feature, pos, sentence.containers()))
            << "feature " << feature.get_name() << ", token " << pos;
}

}  // namespace quillan::test
