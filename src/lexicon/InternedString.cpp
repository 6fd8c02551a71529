#include "lexicon/InternedString.h"

#include <cstring>
#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace quillan {

namespace {

std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t load4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// A value of at most 16 bytes as two words that, with its length, give back
// every byte of it (the words may overlap; nothing outside the value is
// read). Loading a lexicon interns some fifteen values a line, nearly all of
// them this short: they are found by comparing three numbers, without
// hashing bytes one by one or calling memcmp.
struct ShortKey {
    std::uint64_t low;
    std::uint64_t high;
    std::uint32_t length;

    static constexpr std::size_t kMaxLength = 16;

    explicit ShortKey(std::string_view value) : length(static_cast<std::uint32_t>(value.size())) {
        const char* p = value.data();
        const std::size_t n = value.size();
        if (n >= 8) {
            low = load8(p);
            high = load8(p + n - 8);
        } else if (n >= 4) {
            low = load4(p) | (load4(p + n - 4) << 32);
            high = 0;
        } else {
            // n is 1 to 3 (the empty string is never looked up): the first,
            // middle and last byte cover them all.
            low = static_cast<unsigned char>(p[0]) | (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
                  (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16);
            high = 0;
        }
    }

    std::uint64_t hash() const { return hash_of(low, high, length); }

    static std::uint64_t hash_of(std::uint64_t low, std::uint64_t high, std::uint32_t length) {
        std::uint64_t h = (low ^ (static_cast<std::uint64_t>(length) << 56)) * 0x9E3779B97F4A7C15ull;
        h ^= high * 0xD6E8FEB86659FD93ull;
        h ^= h >> 32;
        h *= 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    }
};

// Open addressing over the short values; a quarter of the slots at most is
// taken, so that probes are short. A slot is free while its id is 0 (the
// empty string's, which is never entered).
class ShortIndex {
public:
    ShortIndex() : m_slots(64) {}

    std::uint32_t find(const ShortKey& key) const {
        for (std::size_t i = key.hash() & mask();; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.id == 0)
                return 0;
            if (slot.low == key.low && slot.high == key.high && slot.length == key.length)
                return slot.id;
        }
    }

    void add(const ShortKey& key, std::uint32_t id) {
        if ((m_count + 1) * 4 > m_slots.size())
            grow();
        place(key.low, key.high, key.length, id, key.hash());
        ++m_count;
    }

private:
    struct Slot {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::uint32_t length = 0;
        std::uint32_t id = 0;
    };

    std::size_t mask() const { return m_slots.size() - 1; }

    void place(std::uint64_t low, std::uint64_t high, std::uint32_t length, std::uint32_t id, std::uint64_t hash) {
        std::size_t i = hash & mask();
        while (m_slots[i].id != 0)
            i = (i + 1) & mask();
        m_slots[i] = Slot{low, high, length, id};
    }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.id != 0)
                place(slot.low, slot.high, slot.length, slot.id, ShortKey::hash_of(slot.low, slot.high, slot.length));
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

struct Pool {
    // A deque never moves its elements, so the views used as keys and the
    // references handed out by lookup stay valid while the pool grows.
    std::deque<std::string> values;
    std::vector<const std::string*> by_id;
    ShortIndex short_ids;
    std::unordered_map<std::string_view, std::uint32_t> long_ids;

    Pool() {
        values.emplace_back();
        by_id.push_back(&values.back());
    }

    std::uint32_t add(std::string_view value) {
        if (by_id.size() >= std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("InternedString: pool is full");
        values.emplace_back(value);
        by_id.push_back(&values.back());
        return static_cast<std::uint32_t>(by_id.size() - 1);
    }
};

// Built on first use, so that entries made by static initialisers of other
// translation units find it ready; never destroyed, so that entries destroyed
// at exit still find it.
Pool& pool() {
    static Pool* instance = new Pool();
    return *instance;
}

}  // namespace

std::uint32_t InternedString::intern(std::string_view value) {
    if (value.empty())
        return 0;
    Pool& p = pool();
    if (value.size() <= ShortKey::kMaxLength) {
        const ShortKey key(value);
        if (const std::uint32_t id = p.short_ids.find(key))
            return id;
        const std::uint32_t id = p.add(value);
        p.short_ids.add(key, id);
        return id;
    }
    auto found = p.long_ids.find(value);
    if (found != p.long_ids.end())
        return found->second;
    const std::uint32_t id = p.add(value);
    p.long_ids.emplace(std::string_view(*p.by_id[id]), id);
    return id;
}

const std::string& InternedString::lookup(std::uint32_t id) {
    return *pool().by_id[id];
}

std::size_t InternedString::pool_size() {
    return pool().by_id.size() - 1;
}

}  // namespace quillan
