// Interned strings with dense ids: the labels and attribute names of a data set or a
// model. The strings live in one text block (no allocation per string); lookup goes
// through an open-addressing hash table, so finding an attribute while tagging costs
// a hash and, as a rule, one comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillan::crf {

class Dictionary {
public:
    static constexpr uint32_t npos = UINT32_MAX;

    Dictionary();

    // The id of `s`, added with the next free id when it is new. Throws
    // std::length_error when the text block would pass 4 GiB.
    uint32_t intern(std::string_view s);
    // The id of `s`, or npos.
    uint32_t find(std::string_view s) const;
    // find() with the hash of `s` (hash_string) already known.
    uint32_t find(std::string_view s, uint64_t hash) const;
    // find() for n strings at once, ids[i] for keys[i]; `hashes` is scratch room for n
    // values. Much faster than n calls when the table does not fit in the cache: the
    // memory accesses of different strings are started together and overlap.
    void find_all(const std::string_view* keys, size_t n, uint32_t* ids, uint64_t* hashes) const;
    // The string of an id below size().
    std::string_view at(uint32_t id) const {
        return std::string_view(m_text.data() + m_offsets[id], m_offsets[id + 1] - m_offsets[id]);
    }
    size_t size() const { return m_offsets.size() - 1; }
    bool empty() const { return size() == 0; }

    // Every string, one after the other, and the start of each (size() + 1 entries,
    // the last being the text length): the layout of a model file's string tables.
    const std::string& text() const { return m_text; }
    const std::vector<uint32_t>& offsets() const { return m_offsets; }
    // Takes over such a layout. False, leaving the dictionary empty, when the offsets
    // do not start at 0, decrease, do not end at the text length, or when a string
    // occurs twice.
    bool assign(std::string text, std::vector<uint32_t> offsets);

    void clear();

private:
    struct Slot {
        uint32_t tag = 0;  // high bits of the hash, to skip most string comparisons
        uint32_t id = npos;
    };

    void rehash(size_t slot_count);
    void place(uint32_t id, uint64_t hash);

    std::string m_text;
    std::vector<uint32_t> m_offsets;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// The hash of the dictionary's table (not part of any file format).
uint64_t hash_string(std::string_view s);

}  // namespace quillan::crf
