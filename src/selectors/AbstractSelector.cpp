/*
 * Keeps, for one sentence at a time, the texts a derived selector computes for each token, and
 * hands out references to the stored copies. An answer is stamped with the generation it was
 * computed in and counts only while that equals m_generation, so forgetting everything is one
 * increment. The inline readers in the header return fresh answers themselves and come here on a
 * miss, where the index is checked before the derived class is asked. The joined text is built
 * from the single values and stamped the same way.
 */
#include "selectors/AbstractSelector.h"

#include <algorithm>
#include <stdexcept>

#include "lexicon/WordFormContainer.h"

namespace quillan {

AbstractSelector::AbstractSelector() : m_pvec(nullptr), m_pmulti_map_lexicon(nullptr) {}

AbstractSelector::~AbstractSelector() = default;

void AbstractSelector::set_selection_object(std::vector<WordFormContainer*>* pvec) {
    m_pvec = pvec;
    reset_cache();
}

void AbstractSelector::set_lexicon(const Lexicon* plexicon) {
    m_pmulti_map_lexicon = plexicon;
    reset_cache();
}

std::string AbstractSelector::get_name() const { return m_name; }

void AbstractSelector::get_multiple_values(int, std::set<std::string>&) {}

void AbstractSelector::fill_multiple_values(int i, std::vector<std::string>& values) {
    std::set<std::string> members;
    get_multiple_values(i, members);
    values.assign(members.begin(), members.end());
}

WordFormContainer* AbstractSelector::token(int i) const {
    if (m_pvec == nullptr)
        throw std::logic_error("selector \"" + m_name + "\": no sentence was given (set_selection_object)");
    if (i < 0)
        throw std::out_of_range("selector \"" + m_name + "\": token index " + std::to_string(i));
    return m_pvec->at(static_cast<std::size_t>(i));
}

void AbstractSelector::reset_cache() {
    // A new generation marks every cached answer stale without touching the
    // strings, whose buffers are reused by the next sentence.
    if (++m_generation == 0) {
        // The 32-bit counter has wrapped round, so stamps from long ago could match a new
        // generation by chance. All go back to 0, which means never computed, and counting
        // restarts at 1.
        std::fill(m_value_generation.begin(), m_value_generation.end(), 0);
        std::fill(m_multiple_generation.begin(), m_multiple_generation.end(), 0);
        m_joined_generation = 0;
        m_generation = 1;
    }
    m_cached_length = m_pvec ? m_pvec->size() : 0;
    if (m_pvec == nullptr)
        release_long_values();
    // Grown here only, so that references handed out by value() and
    // multiple_values() stay valid until the next reset.
    if (m_values.size() < m_cached_length) {
        // The vectors never shrink: after 40 tokens, a sentence of 10 leaves 40 slots, and
        // m_cached_length, not the vector size, tells which are in use. New slots get stamp 0 and
        // so start stale.
        m_values.resize(m_cached_length);
        m_value_generation.resize(m_cached_length, 0);
        m_multiple_values.resize(m_cached_length);
        m_multiple_generation.resize(m_cached_length, 0);
    }
}

void AbstractSelector::release_long_values() {
    auto release = [](std::string& value) {
        if (value.capacity() > kLongestKeptValue)
            std::string().swap(value);
    };
    for (std::string& value : m_values)
        release(value);
    for (std::vector<std::string>& values : m_multiple_values)
        for (std::string& value : values)
            release(value);
    release(m_joined.m_text);
}

std::size_t AbstractSelector::checked_index(int i) {
    token(i);  // throws for a missing sentence or an index outside it
    // Only a change of length is noticed here; tokens replaced one for one keep their old answers
    // until the sentence is given again.
    if (m_pvec->size() != m_cached_length)
        reset_cache();
    return static_cast<std::size_t>(i);
}

const std::string& AbstractSelector::compute_value(int i) {
    const std::size_t index = checked_index(i);
    if (m_value_generation[index] != m_generation) {
        m_values[index] = get_value(i);
        // Stamped after get_value has returned, so if it throws, the slot stays stale and the next
        // call tries again.
        m_value_generation[index] = m_generation;
    }
    return m_values[index];
}

const std::vector<std::string>& AbstractSelector::compute_multiple_values(int i) {
    const std::size_t index = checked_index(i);
    if (m_multiple_generation[index] != m_generation) {
        fill_multiple_values(i, m_multiple_values[index]);
        m_multiple_generation[index] = m_generation;
    }
    return m_multiple_values[index];
}

// The values "a", "" and "bc" give the text "a||bc|", the starts 0, 2, 3, 6 and the filled counts
// 1, 0, 1, 0.
const JoinedValues& AbstractSelector::compute_joined_values() {
    if (m_pvec == nullptr)
        token(0);  // throws: no sentence was given
    const int length = static_cast<int>(m_pvec->size());
    JoinedValues& joined = m_joined;
    joined.m_start.resize(static_cast<std::size_t>(length) + 1);
    joined.m_filled.resize(static_cast<std::size_t>(length) + 1);
    // Where each value goes first, then the text in one piece.
    std::size_t size = 0;
    for (int i = 0; i < length; ++i) {
        joined.m_start[static_cast<std::size_t>(i)] = size;
        size += value(i).size() + 1;
    }
    joined.m_start[static_cast<std::size_t>(length)] = size;
    joined.m_text.resize(size);
    for (int i = 0; i < length; ++i) {
        const std::string& v = value(i);
        char* out = joined.m_text.data() + joined.m_start[static_cast<std::size_t>(i)];
        std::copy(v.begin(), v.end(), out);
        out[v.size()] = '|';
    }
    joined.m_filled[static_cast<std::size_t>(length)] = 0;
    // Runs backwards because each count extends that of its right neighbour; a piece of length 1
    // is the separator alone, hence an empty value.
    for (int i = length - 1; i >= 0; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const bool empty = joined.m_start[k + 1] - joined.m_start[k] == 1;
        joined.m_filled[k] = empty ? 0 : joined.m_filled[k + 1] + 1;
    }
    // Read after the values, which make the caches fit the sentence first.
    m_joined_generation = m_generation;
    return joined;
}

}  // namespace quillan
