// Selectors: which property of a token a CRF feature reads.
//
// A selector is given one sentence at a time (set_selection_object) and then
// asked for the value of any token of it: one text per token (get_value, ""
// meaning "no value") or a set of texts per token (get_multiple_values). Its
// label names the property inside attribute texts ("w" in w[0]=urbe), its name
// is the one the configuration list of selectors uses.
//
// Features read through value() and multiple_values(), which keep each token's
// answer for the rest of the sentence: a window feature reads every token about
// as often as its window is wide, and a lexicon selector would otherwise look
// the same word form up again each time. The answers are dropped when the
// selector is given a sentence (the same vector again included) or a lexicon,
// so a caller that changes its tokens gives the sentence again afterwards.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/Lexicon.h"

namespace quillan {

class WordFormContainer;

// The values of every token of a sentence joined in order, each followed by
// '|': a run of consecutive values joined by '|' is then one piece of the
// text, which window features copy whole instead of value by value.
class JoinedValues {
public:
    // Values first ... first + count - 1 joined by '|' (count >= 1).
    std::string_view run(int first, int count) const {
        const std::size_t begin = m_start[static_cast<std::size_t>(first)];
        const std::size_t end = m_start[static_cast<std::size_t>(first + count)] - 1;
        return std::string_view(m_text.data() + begin, end - begin);
    }
    // How many values from token i on are not empty, one after another.
    int filled(int i) const { return m_filled[static_cast<std::size_t>(i)]; }
    // The number of tokens.
    int size() const { return static_cast<int>(m_start.size()) - 1; }

private:
    friend class AbstractSelector;
    std::string m_text;
    // Where each value begins; one more entry for the end of the text.
    std::vector<std::size_t> m_start;
    std::vector<int> m_filled;
};

class AbstractSelector {
public:
    AbstractSelector();
    AbstractSelector(const AbstractSelector&) = delete;
    AbstractSelector& operator=(const AbstractSelector&) = delete;
    virtual ~AbstractSelector();

    // Makes `*pvec` the current sentence (not owned; null clears it).
    void set_selection_object(std::vector<WordFormContainer*>* pvec);
    // The word form -> entry lexicon that LemmaSelector and PosSelector read
    // (not owned; may be null: those selectors then find no entry).
    void set_lexicon(const Lexicon* plexicon);

    std::string get_name() const;

    // The property of token i of the current sentence, computed anew. Throws
    // std::out_of_range for an index outside the sentence and std::logic_error
    // when no sentence has been given.
    virtual std::string get_value(int i) = 0;
    virtual std::string get_label() = 0;
    // Inserts the values of token i into `values` (not emptied first). The base
    // inserts nothing.
    virtual void get_multiple_values(int i, std::set<std::string>& values);

    // get_value(i), computed once per sentence. The reference stays valid
    // until the selector is given a sentence or a lexicon, or its sentence
    // changes length.
    const std::string& value(int i) {
        if (is_cached(i, m_value_generation))
            return m_values[static_cast<std::size_t>(i)];
        return compute_value(i);
    }
    // The members of get_multiple_values(i) in ascending order, computed once
    // per sentence (valid as long as value()'s answers).
    const std::vector<std::string>& multiple_values(int i) {
        if (is_cached(i, m_multiple_generation))
            return m_multiple_values[static_cast<std::size_t>(i)];
        return compute_multiple_values(i);
    }
    // value() of every token of the current sentence, joined (valid as long
    // as value()'s answers).
    const JoinedValues& joined_values() {
        if (m_pvec != nullptr && m_joined_generation == m_generation && m_pvec->size() == m_cached_length)
            return m_joined;
        return compute_joined_values();
    }

protected:
    // Token i of the current sentence (bounds-checked, see get_value).
    WordFormContainer* token(int i) const;
    // Replaces `values` by the members of get_multiple_values(i) in
    // ascending order. A selector may give them more cheaply than through a
    // set; the base goes through get_multiple_values.
    virtual void fill_multiple_values(int i, std::vector<std::string>& values);

    std::vector<WordFormContainer*>* m_pvec;
    const Lexicon* m_pmulti_map_lexicon;
    std::string m_key;
    std::string m_name;

private:
    // Makes the caches fit the current sentence and forgets their contents.
    void reset_cache();
    // Checks i against the sentence; resets the caches when the sentence has
    // changed its length since they were made.
    std::size_t checked_index(int i);
    bool is_cached(int i, const std::vector<std::uint32_t>& generations) const {
        return m_pvec != nullptr && i >= 0 && static_cast<std::size_t>(i) < m_cached_length &&
               m_pvec->size() == m_cached_length && generations[static_cast<std::size_t>(i)] == m_generation;
    }
    // The room of values longer than this (a huge token's) is given back when
    // the sentence is cleared, not kept for the next one.
    static constexpr std::size_t kLongestKeptValue = 1024;
    void release_long_values();
    const std::string& compute_value(int i);
    const std::vector<std::string>& compute_multiple_values(int i);
    const JoinedValues& compute_joined_values();

    std::uint32_t m_generation = 1;
    std::size_t m_cached_length = 0;
    std::vector<std::uint32_t> m_value_generation;
    std::vector<std::string> m_values;
    std::vector<std::uint32_t> m_multiple_generation;
    std::vector<std::vector<std::string>> m_multiple_values;
    std::uint32_t m_joined_generation = 0;
    JoinedValues m_joined;
};

}  // namespace quillan
