// A converter of Latin Dependency Treebank sentences (support/treebank.h) into
// the annotated TEI that the training-corpus reader takes.
#pragma once

#include <algorithm>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "support/treebank.h"

namespace quillan::test {

// A token as the training reader should give it back.
struct ExpectedToken {
    std::string form;
    std::string lemma;
    std::string pos;
    bool operator==(const ExpectedToken& other) const {
        return std::tie(form, lemma, pos) == std::tie(other.form, other.lemma, other.pos);
    }
};

inline void PrintTo(const ExpectedToken& token, std::ostream* os) {
    *os << "(" << token.form << " | " << token.lemma << " | " << token.pos << ")";
}

inline std::string xml_text(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Writes treebank sentences as annotated TEI: every word becomes a "w" whose
// lemma annotation points at a word-form id of a small lexicon made on the
// way (one entry per distinct form, lemma and part of speech), every
// punctuation mark a "c". Nouns are filed with the part of speech "Noun" and
// the lemma part of speech "NN", which the reader must resolve.
class LdtToTei {
public:
    std::string convert(const std::vector<LdtSentence>& sentences, std::vector<std::vector<ExpectedToken>>& expected) {
        std::string tei = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<TEI xmlns=\"http://www.tei-c.org/ns/1.0\"><text><body><p>\n";
        for (const LdtSentence& sentence : sentences) {
            std::vector<ExpectedToken> tokens;
            tei += "<s>\n";
            for (const LdtWord& word : sentence)
                tei += convert_word(word, tokens);
            tei += "</s>\n";
            expected.push_back(std::move(tokens));
        }
        return tei + "</p></body></text></TEI>\n";
    }

    const std::map<int, LexicalEntry*>& entries_by_id() const { return m_by_id; }

private:
    std::string convert_word(const LdtWord& word, std::vector<ExpectedToken>& tokens) {
        const char kind = word.postag.empty() ? '-' : word.postag[0];
        if (kind == 'u') {
            static const std::map<std::string, std::string> punctuation = {
                {",", "$,"}, {".", "$."}, {"(", "$("}, {")", "$("}, {"[", "$("}, {"]", "$("}, {"\"", "$("}, {"'", "$("}};
            auto found = punctuation.find(word.form);
            if (found != punctuation.end())
                tokens.push_back({word.form, word.form, found->second});
            return "<c>" + xml_text(word.form) + "</c>\n";
        }
        // A lemma holding a quote or a backslash cannot travel in the
        // single-quoted annotation: such a word goes without one.
        if (word.lemma.find_first_of("'\"\\") != std::string::npos)
            return "<w type=\"" + xml_text(word.postag) + "\">" + xml_text(word.form) + "</w>\n";

        static const std::map<char, std::string> parts_of_speech = {
            {'n', "Noun"}, {'v', "V"},   {'a', "ADJ"},  {'d', "ADV"}, {'c', "CON"},
            {'r', "AP"},   {'p', "PRO"}, {'m', "NUM"},  {'i', "ITJ"}, {'e', "ITJ"}};
        auto found = parts_of_speech.find(kind);
        const std::string pos = found != parts_of_speech.end() ? found->second : "FM";
        const int id = id_of(word, pos);
        tokens.push_back({word.form, word.lemma, pos == "Noun" ? "NN" : pos});
        return "<w lemma=\"[{'ls':[{'name':'" + xml_text(word.lemma) + "','wfs':[{'id':" + std::to_string(id) +
               "}]}]}]\" type=\"" + xml_text(word.postag) + "\">" + xml_text(word.form) + "</w>\n";
    }

    int id_of(const LdtWord& word, const std::string& pos) {
        const auto key = std::make_tuple(word.form, word.lemma, pos);
        auto found = m_ids.find(key);
        if (found != m_ids.end())
            return found->second;
        const int id = 1000 + static_cast<int>(m_ids.size());
        auto entry = std::make_unique<LexicalEntry>(word.lemma, word.form, pos);
        if (pos == "Noun")
            entry->set_lemma_pos("NN");
        m_by_id[id] = entry.get();
        m_owned.push_back(std::move(entry));
        m_ids[key] = id;
        return id;
    }

    std::map<std::tuple<std::string, std::string, std::string>, int> m_ids;
    std::map<int, LexicalEntry*> m_by_id;
    std::vector<std::unique_ptr<LexicalEntry>> m_owned;
};

}  // namespace quillan::test
