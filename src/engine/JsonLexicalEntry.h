// One token of a JSON request (Quillan::tag_json): its word form and what the
// request said about it, and the request element the results go back to.
//
// It is a LexicalEntry, as the tokens of plain text are, so that the CRF
// features see the same kind of token on both roads (the suffix selector, for
// one, reads only lexical entries); its word form is kept exactly as the
// request gave it, never abbreviated against a lemma.
#pragma once

#include <set>
#include <string>

#include "lexicon/LexicalEntry.h"

namespace Json {
class Value;
}

namespace quillan {

class JsonLexicalEntry : public LexicalEntry {
public:
    JsonLexicalEntry();
    ~JsonLexicalEntry() override;
    JsonLexicalEntry(const JsonLexicalEntry&) = delete;
    JsonLexicalEntry& operator=(const JsonLexicalEntry&) = delete;

    std::string get_word_form() const override;
    void set_word_form(const std::string& word_form) override;

    std::set<std::string> m_lemmas;  // the request's "lemma" values
    std::set<std::string> m_pos;     // the request's "pos" values
    int m_id = -1;                   // the request's "id"
    std::string m_tag_name;          // the request's "tag_name"
    int m_token_index = -1;          // not set by the engine
    // The request element the results are written to; not owned.
    Json::Value* m_passociated_value = nullptr;
};

}  // namespace quillan
