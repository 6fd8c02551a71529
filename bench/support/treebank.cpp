/*
 * Turns treebank sentences into plain text and into the linked lexicon, suffix trie, tokens and
 * attachment scores that a tagger run needs. The constructor works in two passes: the first files
 * each distinct reading in the lexicon and the trie, the second builds tokens that point to those
 * readings. Lexicon and sentence lists work with raw pointers, while the entry and token vectors
 * own the objects, so pointers handed out must not outlive the TaggedTreebank.
 */
#include "treebank.h"

#include <algorithm>
#include <map>
#include <set>

#include "lexicon/lexicon_utils.h"
#include "util/common_utils.h"

namespace quillan::bench {

namespace {

// Treebank part-of-speech letters as the engine's tags.
const std::map<char, std::string> kPartsOfSpeech = {{'n', "NN"},  {'v', "V"},   {'t', "V"},   {'a', "ADJ"},
                                                    {'d', "ADV"}, {'c', "CON"}, {'p', "PRO"}, {'m', "NUM"},
                                                    {'r', "AP"},  {'u', "$,"},  {'e', "ITJ"}, {'i', "ITJ"}};
const std::map<char, std::string> kNumbers = {{'s', "SG"}, {'p', "PL"}};
const std::map<char, std::string> kGenders = {{'m', "MASCULINE"}, {'f', "FEMININE"}, {'n', "NEUTER"}};
const std::map<char, std::string> kCases = {{'n', "NOMINATIVE"}, {'g', "GENITIVE"}, {'d', "DATIVE"},
                                            {'a', "ACCUSATIVE"}, {'b', "ABLATIVE"}, {'v', "VOCATIVE"},
                                            {'l', "LOCATIVE"}};

std::string value_of(char letter, const std::map<char, std::string>& names) {
    auto found = names.find(letter);
    return found == names.end() ? std::string() : found->second;
}

// Reads the tag by position: 0 part of speech, 2 number, 6 gender, 7 case. So "n-s---fa-" gives
// NN, SG, FEMININE and ACCUSATIVE.
std::unique_ptr<LexicalEntry> make_entry(const TreebankWord& word) {
    std::string tag = word.postag;
    // Padding keeps the indexing below in range for short or empty tags; '-' is in none of the
    // maps and so yields an empty value.
    tag.resize(9, '-');
    auto entry = std::make_unique<LexicalEntry>(word.lemma, word.form, value_of(tag[0], kPartsOfSpeech));
    entry->set_number(value_of(tag[2], kNumbers));
    entry->set_gender(value_of(tag[6], kGenders));
    entry->set_case(value_of(tag[7], kCases));
    return entry;
}

// Accepts ASCII letters only, so forms with digits, punctuation or multi-byte characters stay out
// of the suffix trie.
bool letters_only(const std::string& form) {
    return !form.empty() && std::all_of(form.begin(), form.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

}  // namespace

std::string corpora_dir() { return QUILLAN_CORPORA_DIR; }

std::string treebank_dir() { return corpus::treebank_folder(corpora_dir()); }

std::vector<TreebankSentence> read_treebank(const std::string& dir) {
    std::vector<TreebankSentence> sentences;
    for (const std::string& file : corpus::treebank_files(dir))
        for (TreebankSentence& sentence : corpus::read_treebank_file(file))
            if (!sentence.empty())
                sentences.push_back(std::move(sentence));
    return sentences;
}

std::string running_text(const std::vector<TreebankSentence>& sentences) {
    std::string text;
    for (const TreebankSentence& sentence : sentences) {
        for (std::size_t i = 0; i < sentence.size(); ++i) {
            if (i > 0)
                text += ' ';
            text += sentence[i].form;
        }
        text += '\n';
    }
    return text;
}

TaggedTreebank::TaggedTreebank(const std::vector<TreebankSentence>& sentences) {
    std::set<std::string> seen;
    for (const TreebankSentence& sentence : sentences)
        for (const TreebankWord& word : sentence) {
            // The tabs keep the three fields apart, so that different readings do not run together
            // into the same key.
            if (!seen.insert(word.form + '\t' + word.lemma + '\t' + word.postag).second)
                continue;
            auto entry = make_entry(word);
            add_to_lexicon(m_lexicon, entry->get_word_form(), entry.get());
            if (letters_only(entry->get_word_form()))
                m_trie.store_string(revert(Glib::ustring(entry->get_word_form())), 0);
            // Moving the unique_ptr leaves the entry at its address, so the pointer given to the
            // lexicon above still holds.
            m_entries.push_back(std::move(entry));
        }
    for (const TreebankSentence& sentence : sentences) {
        m_sentences.emplace_back();
        m_training.emplace_back();
        for (const TreebankWord& word : sentence) {
            auto token = std::make_unique<LexicalEntry>(word.form, word.form, "");
            auto range = m_lexicon.equal_range(word.form);
            BaseLexicalEntry* first = range.first != range.second ? range.first->second : nullptr;
            for (auto it = range.first; it != range.second; ++it)
                token->push_back_referred_lexical_entry(it->second);
            // The first reading in the lexicon's order stands in for the lemmatizer's choice.
            if (first != nullptr) {
                token->set_best_lemma(first->get_lemma());
                token->set_best_pos(first->get_pos());
                // The suffix is the second half in bytes, the longer one for odd sizes: "puellam"
                // (7) is cut at 3 and gives "llam".
                token->set_stemming_suffix(word.form.substr(word.form.size() / 2));
                if (first->get_pos() == "AP")
                    token->set_rule_pos("AP");
            }
            // Both lists point to the same token, so a change made through one shows in the other.
            m_sentences.back().push_back(token.get());
            m_training.back().push_back(token.get());
            m_tokens.push_back(std::move(token));
        }
        extract_suffixes_from_wordform_containers(&m_trie, &m_sentences.back());
        // Pairs each preposition with each 'v' word of the sentence, whatever their order or
        // distance; a pair met again just keeps the score 1.0.
        for (const TreebankWord& preposition : sentence)
            if (!preposition.postag.empty() && preposition.postag[0] == 'r')
                for (const TreebankWord& verb : sentence)
                    if (!verb.postag.empty() && verb.postag[0] == 'v')
                        m_attachments[{preposition.form, verb.form}] = 1.0;
    }
}

TaggedTreebank::~TaggedTreebank() { m_trie.delete_tree(nullptr); }

void TaggedTreebank::drop_lemmatizer_output() {
    // Referred readings and the rule part of speech stay on the tokens.
    for (auto& token : m_tokens) {
        token->set_best_lemma("");
        token->set_best_pos("");
        token->set_stemming_suffix("");
    }
}

}  // namespace quillan::bench
