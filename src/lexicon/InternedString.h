// A string value kept once per process: the small closed-vocabulary values of
// lexical entries (parts of speech, case, gender, number, mood, tense, voice,
// bookkeeping columns...) are shared by hundreds of thousands of entries, so an
// entry stores a 4-byte handle instead of a std::string of 32 bytes.
//
// The pool only grows; a value, once interned, lives until the process ends.
// Like the rest of the lexicon it is meant for one thread at a time: several
// threads may read it (find values already held, look them up) as long as
// none adds a value meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillan {

class InternedString {
public:
    // The empty string (handle 0); never touches the pool.
    InternedString() = default;
    explicit InternedString(std::string_view value) : m_id(value.empty() ? 0 : intern(value)) {}

    const std::string& str() const { return lookup(m_id); }
    bool empty() const { return m_id == 0; }
    // Equal handles hold equal text and the other way round.
    bool operator==(InternedString other) const { return m_id == other.m_id; }
    bool operator!=(InternedString other) const { return m_id != other.m_id; }

    // Number of distinct non-empty values held by the pool (for memory reports).
    static std::size_t pool_size();

private:
    static std::uint32_t intern(std::string_view value);
    static const std::string& lookup(std::uint32_t id);

    std::uint32_t m_id = 0;
};

}  // namespace quillan
