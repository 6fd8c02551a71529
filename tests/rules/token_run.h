// Token runs for the rule tests, written compactly: tokens separated by single
// spaces; "_" is a blank token; "word/POS1|POS2" a token whose lexicon entries
// have those parts of speech (lemma = word); a token without "/" (such as
// "<s>" or "x") has no lexicon entries.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "rules/RuleElement.h"

namespace quillan::test {

class TokenRunFixture {
public:
    explicit TokenRunFixture(const std::string& layout) {
        std::istringstream in(layout);
        std::string item;
        while (in >> item) {
            if (item == "_") {
                add_token(" ");
                continue;
            }
            const auto slash = item.find('/');
            if (slash == std::string::npos) {
                add_token(item);
                continue;
            }
            WordFormContainer* token = add_token(item.substr(0, slash));
            std::istringstream tags(item.substr(slash + 1));
            std::string pos;
            while (std::getline(tags, pos, '|'))
                add_entry(token, new LexicalEntry(item.substr(0, slash), item.substr(0, slash), pos));
        }
    }

    WordFormContainer* add_token(const std::string& word_form) {
        m_tokens.push_back(std::make_unique<WordFormContainer>(word_form));
        m_run.push_back(m_tokens.back().get());
        return m_tokens.back().get();
    }

    // Gives `entry` to `token` as a lexicon entry; the fixture owns it.
    BaseLexicalEntry* add_entry(WordFormContainer* token, BaseLexicalEntry* entry) {
        m_entries.emplace_back(entry);
        token->push_back_referred_lexical_entry(entry);
        return entry;
    }

    TokenRun* run() { return &m_run; }
    WordFormContainer* token(int index) { return m_run.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::unique_ptr<WordFormContainer>> m_tokens;
    std::vector<std::unique_ptr<BaseLexicalEntry>> m_entries;
    TokenRun m_run;
};

}  // namespace quillan::test
