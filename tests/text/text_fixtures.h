// Small lexicons and abbreviation tries for the segmentation tests.
#pragma once

#include <glibmm/ustring.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"

namespace quillan::test {

// A lexicon that owns its entries: (word form, part of speech) pairs.
class TestLexicon {
public:
    TestLexicon() = default;
    TestLexicon(std::initializer_list<std::pair<std::string, std::string>> forms) {
        for (const auto& f : forms)
            add(f.first, f.second);
    }
    // The form is passed twice to the entry and is also the key in the lexicon. The lexicon
    // receives a raw pointer, so each entry sits in its own heap block: its address stays the same
    // when m_entries grows and moves the owning pointers.
    void add(const std::string& form, const std::string& pos = "NN") {
        m_entries.push_back(std::make_unique<BaseLexicalEntry>(form, form, pos));
        add_to_lexicon(m_lexicon, form, m_entries.back().get());
    }
    const Lexicon& lexicon() const { return m_lexicon; }

private:
    // Declared before m_lexicon, so destroyed after it: the entries outlive the lexicon that was
    // given pointers to them.
    std::vector<std::unique_ptr<BaseLexicalEntry>> m_entries;
    Lexicon m_lexicon;
};

// An abbreviation trie that frees its nodes.
class AbbreviationTrie {
public:
    explicit AbbreviationTrie(std::initializer_list<const char*> abbreviations = {}) {
        for (const char* a : abbreviations)
            add(a);
    }
    ~AbbreviationTrie() { m_root.delete_tree(nullptr); }
    void add(const std::string& abbreviation) { m_root.store_string(Glib::ustring(abbreviation), 0); }
    // The pointer is to a member, so it must not be used after this object is gone.
    LetterTrieNode* root() { return &m_root; }

private:
    LetterTrieNode m_root;
};

// Gives the UTF-8 bytes of each token, because == on Glib::ustring collates by locale while
// std::string compares exactly.
inline std::vector<std::string> raw_tokens(const std::vector<Glib::ustring>& tokens) {
    std::vector<std::string> out;
    out.reserve(tokens.size());
    for (const auto& t : tokens)
        out.push_back(t.raw());
    return out;
}

inline std::vector<Glib::ustring> utokens(const std::vector<std::string>& tokens) {
    return std::vector<Glib::ustring>(tokens.begin(), tokens.end());
}

}  // namespace quillan::test
