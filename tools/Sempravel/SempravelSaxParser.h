// Counts, per sentence, the content words of a TEI-style corpus and three
// kinds of ordered word pairs: preposition with noun, adjective with noun and
// adverb with verb. A word or pair counts at most once per sentence, so the
// totals are numbers of sentences. One parser serves a whole run; its counts
// accumulate across files.
//
// Tokens are the "w" elements (their whole character data, untrimmed); "c"
// elements are punctuation and never count; "s" elements are sentences.
// Each word form's roles come from the parts of speech the lexicon gives it:
//
//   content word  Noun NN NE NP V AP ADV ADJ     adjective  ADJ
//   noun          Noun NN NP NE                  adverb     ADV
//   preposition   AP                             verb       V
//
// - preposition-noun: a content word with AP becomes the pending preposition;
//   a later noun pairs with it (and it stays pending); a content word that is
//   neither noun nor adjective clears it. It survives sentence and file ends.
// - adjective-noun: an adjective within three token positions of a noun, on
//   either side, pairs with it (adjective first); every "w" since the last
//   sentence end takes a position.
// - adverb-verb: every adverb of the sentence pairs with every verb of it
//   (a token that is both pairs with itself).
// The "w" tokens between a sentence end and the next sentence start, or at the
// end of a file without its closing "s", belong to the next sentence; content
// words and pairs found there are dropped when that sentence starts.
//
// Per token the parser only looks the form up in a table of the forms met so
// far, which holds each form's roles: the lexicon is consulted once per
// distinct form, and per-token work allocates nothing once a form and a pair
// have been seen.
#pragma once

#include <log4cpp/Category.hh>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/safe_xml.h"

namespace quillan {

class SempravelSaxParser : public SafeSaxParser {
public:
    using PosLexicon = std::multimap<std::string, std::string>;  // word form -> part of speech
    using WordCounts = std::map<std::string, int>;
    using PairCounts = std::map<std::pair<std::string, std::string>, int>;

    // Both stay the caller's; the logger (may be null) receives parse errors.
    SempravelSaxParser(log4cpp::Category* logger, const PosLexicon* lexicon);
    ~SempravelSaxParser() override;

    // Word form -> number of sentences in which it occurred as a content word.
    const WordCounts* get_occurring_words();
    // Ordered pair -> number of sentences in which it occurred.
    const PairCounts* get_occurring_pairs();
    // The number of "s" end tags seen.
    long long get_number_sentences() const { return m_number_sentences; }

    // Inserts the part of speech of every lexicon element of `word_form`.
    void get_possible_pos(const std::string& word_form, std::set<std::string>& pos) const;
    // Adds 1 to the count of `pair`, inserting it with 1.
    static void increase_hashvalue(PairCounts& counts, const std::pair<std::string, std::string>& pair);
    // Forgets the tokens of the current sentence.
    void delete_token_list();

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    enum Role : std::uint8_t {
        content = 1,
        noun = 2,
        preposition = 4,
        adjective = 8,
        adverb = 16,
        verb = 32,
    };
    struct Token {
        std::uint32_t form;
        std::uint8_t roles;
    };
    using PairKey = std::uint64_t;  // first form id in the high half
    static PairKey pair_key(std::uint32_t first, std::uint32_t second) {
        return (static_cast<PairKey>(first) << 32) | second;
    }

    // The roles one part of speech gives.
    static std::uint8_t roles_of(const std::string& pos);
    std::uint32_t form_id(const std::string& form);
    void end_word();
    void end_sentence();

    log4cpp::Category* m_logger;
    const PosLexicon* m_lexicon;

    // Every form met in a "w": its id indexes the vectors below.
    std::unordered_map<std::string, std::uint32_t> m_form_ids;
    std::vector<const std::string*> m_form_texts;  // keys of m_form_ids, which never move
    std::vector<std::uint8_t> m_form_roles;
    std::vector<int> m_word_counts;
    std::unordered_map<PairKey, int> m_pair_counts;

    // The current sentence.
    std::vector<Token> m_tokens;
    std::vector<std::uint32_t> m_sentence_words;
    std::vector<PairKey> m_sentence_pairs;
    std::vector<std::uint32_t> m_adverbs;  // scratch of end_sentence
    std::vector<std::uint32_t> m_verbs;

    bool m_inside_token = false;  // from a "w" or "c" start until a "w" end
    std::string m_token_text;
    bool m_preposition_pending = false;
    std::uint32_t m_pending_preposition = 0;
    long long m_number_sentences = 0;

    // The counts as maps of texts, rebuilt when asked for after new sentences.
    WordCounts m_occurring_words;
    PairCounts m_occurring_pairs;
    long long m_words_built_at = -1;
    long long m_pairs_built_at = -1;
};

}  // namespace quillan
