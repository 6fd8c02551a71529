/*
 * Maps strings to dense ids in order of first insertion. The texts lie end to end in one buffer
 * with offsets marking their bounds, and an open-addressing table with linear probing finds the
 * id. The low hash bits choose the starting slot, and the high 32 bits are kept as a tag that
 * spares most text comparisons. Lookups stop at the first empty slot, so `intern`, `rehash` and
 * `assign` must leave free slots and keep the slot count a power of two for the mask.
 */
#include "crf/dictionary.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quillan::crf {

namespace {

// Each step is invertible, so different inputs never give the same output; the shifts and
// multiplications spread every input bit over the result.
inline uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

constexpr size_t kInitialSlots = 16;

}  // namespace

// Takes eight bytes at a time through memcpy, since the text need not be aligned. The result
// depends on the machine's byte order.
uint64_t hash_string(std::string_view s) {
    const char* p = s.data();
    size_t n = s.size();
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ (n * 0x100000001b3ULL);
    while (n >= 8) {
        uint64_t k;
        std::memcpy(&k, p, 8);
        h = (h ^ mix(k)) * 0x9e3779b97f4a7c15ULL;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        uint64_t k = 0;
        // The 1 to 7 remaining bytes fill a zeroed word, and mixing in their count tells a short
        // tail from one that really ends in zero bytes.
        std::memcpy(&k, p, n);
        h = (h ^ mix(k ^ n)) * 0x9e3779b97f4a7c15ULL;
    }
    return mix(h);
}

Dictionary::Dictionary() : m_offsets{0}, m_slots(kInitialSlots), m_mask(kInitialSlots - 1) {}

void Dictionary::clear() {
    m_text.clear();
    m_offsets.assign(1, 0);
    m_slots.assign(kInitialSlots, Slot{});
    m_mask = kInitialSlots - 1;
}

uint32_t Dictionary::find(std::string_view s) const { return find(s, hash_string(s)); }

uint32_t Dictionary::find(std::string_view s, uint64_t h) const {
    uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.id == npos)
            return npos;
        if (slot.tag == tag && at(slot.id) == s)
            return slot.id;
    }
}

// The ids are provisional until the last pass, because the second pass compares only tags. A key
// with no matching tag before an empty slot is already known to be absent.
void Dictionary::find_all(const std::string_view* keys, size_t n, uint32_t* ids, uint64_t* hashes) const {
    // Stage by stage over all keys, prefetching what the next stage reads: the slot,
    // then the candidate's offset, then its text.
    for (size_t i = 0; i < n; ++i) {
        hashes[i] = hash_string(keys[i]);
        __builtin_prefetch(&m_slots[hashes[i] & m_mask]);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t tag = static_cast<uint32_t>(hashes[i] >> 32);
        uint32_t id = npos;
        for (size_t k = hashes[i] & m_mask; m_slots[k].id != npos; k = (k + 1) & m_mask)
            if (m_slots[k].tag == tag) {
                id = m_slots[k].id;
                break;
            }
        ids[i] = id;
        if (id != npos)
            __builtin_prefetch(&m_offsets[id]);
    }
    for (size_t i = 0; i < n; ++i)
        if (ids[i] != npos)
            __builtin_prefetch(m_text.data() + m_offsets[ids[i]]);
    for (size_t i = 0; i < n; ++i)
        if (ids[i] != npos && at(ids[i]) != keys[i])
            ids[i] = find(keys[i], hashes[i]);  // another string with the same tag: probe on
}

// Compares no text, so the caller must know that the string is not in the table yet.
void Dictionary::place(uint32_t id, uint64_t hash) {
    size_t i = hash & m_mask;
    while (m_slots[i].id != npos)
        i = (i + 1) & m_mask;
    m_slots[i] = Slot{static_cast<uint32_t>(hash >> 32), id};
}

// `slot_count` must be a power of two. Hashes are computed again from the text because a slot
// keeps only the upper half, not the bits that choose its position.
void Dictionary::rehash(size_t slot_count) {
    m_slots.assign(slot_count, Slot{});
    m_mask = slot_count - 1;
    for (uint32_t id = 0; id < size(); ++id)
        place(id, hash_string(at(id)));
}

// An absent string's probe ends at the empty slot where it will go, so `i` is used before any
// rehash moves the slots. With 16 slots, the ninth string makes 18 > 16 and doubles the table to
// 32.
uint32_t Dictionary::intern(std::string_view s) {
    uint64_t h = hash_string(s);
    uint32_t tag = static_cast<uint32_t>(h >> 32);
    size_t i = h & m_mask;
    for (;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.id == npos)
            break;
        if (slot.tag == tag && at(slot.id) == s)
            return slot.id;
    }
    // Offsets are 32-bit, which bounds the total text, and `npos` is reserved to mean "no id".
    if (m_text.size() + s.size() > std::numeric_limits<uint32_t>::max() || size() + 1 >= npos)
        throw std::length_error("dictionary text passes 4 GiB");
    uint32_t id = static_cast<uint32_t>(size());
    m_text.append(s.data(), s.size());
    m_offsets.push_back(static_cast<uint32_t>(m_text.size()));
    m_slots[i] = Slot{tag, id};
    // Keep the table at most half full, so that probe runs stay short.
    if (2 * size() > m_slots.size())
        rehash(2 * m_slots.size());
    return id;
}

// Takes n + 1 offsets for n strings: text "abcd" with offsets 0, 1, 4 holds "a" and "bcd". On
// false the dictionary is empty, whatever it held before.
bool Dictionary::assign(std::string text, std::vector<uint32_t> offsets) {
    clear();
    if (offsets.empty() || offsets.front() != 0 || offsets.back() != text.size() || offsets.size() - 1 >= npos)
        return false;
    for (size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            return false;
    m_text = std::move(text);
    m_offsets = std::move(offsets);
    // Sized once for all strings at no more than half full, so no rehash is needed: 7 strings fit
    // 16 slots, 8 take 32.
    size_t slots = kInitialSlots;
    while (slots < 2 * size() + 2)
        slots *= 2;
    m_slots.assign(slots, Slot{});
    m_mask = slots - 1;
    for (uint32_t id = 0; id < size(); ++id) {
        std::string_view s = at(id);
        uint64_t h = hash_string(s);
        uint32_t tag = static_cast<uint32_t>(h >> 32);
        size_t i = h & m_mask;
        for (; m_slots[i].id != npos; i = (i + 1) & m_mask) {
            if (m_slots[i].tag == tag && at(m_slots[i].id) == s) {
                // A repeated string is refused, since a lookup could only ever return the first of
                // its ids.
                clear();
                return false;
            }
        }
        m_slots[i] = Slot{tag, id};
    }
    return true;
}

}  // namespace quillan::crf
