#include "lexicon/Lexicon.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace quillan {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ull;
    x ^= x >> 32;
    return x;
}

// The last `n` bytes of a key (1 to 7) as one word. The bytes are read with
// two loads that may overlap, never copied to memory byte by byte: a word
// assembled on the stack cannot be forwarded from the pending byte stores, so
// its load would wait until every older instruction had finished, and a
// lookup would wait for the previous lookup's record to arrive from memory
// instead of overlapping with it. For a given `n` every byte lands in the
// word, so two tails of the same length give the same word only when equal.
std::uint64_t short_tail(const char* p, std::size_t n) {
    if (n >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        return low | static_cast<std::uint64_t>(high) << 32;
    }
    return static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
}

// True when the first `n` bytes (at most 16) of `a` and `b` are equal; read
// with loads that may overlap, as short_tail does, not byte by byte.
bool same_short_bytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4) {
        std::uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n == 0)
        return true;
    return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// A quarter of the slots stays free, so that a probe for an unknown form
// ends after a few records.
bool over_load(std::size_t forms, std::size_t slots) { return forms * 4 > slots * 3; }

std::size_t next_slot(std::size_t slot, std::size_t slot_count) { return slot + 1 == slot_count ? 0 : slot + 1; }

std::uint32_t fingerprint_of(std::uint64_t hash_value) { return static_cast<std::uint32_t>(hash_value >> 32) | 1u; }

// The tag byte of an occupied slot: bits of the hash that the home slot does
// not use, never 0 (the mark of an empty slot).
std::uint8_t tag_of(std::uint64_t hash_value) {
    const auto tag = static_cast<std::uint8_t>(hash_value >> 40);
    return tag == 0 ? 1 : tag;
}

// Bytes of a block of `slot_count` records and their tags.
template <typename Record>
std::size_t table_bytes(std::size_t slot_count) {
    return slot_count * sizeof(Record) + slot_count;
}

}  // namespace

Lexicon::Block::Block(std::size_t bytes) {
    if (bytes >= kHugePage) {
        // Over-allocate so that the block can start on a huge-page boundary.
        const std::size_t length = bytes + kHugePage;
        void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            const auto address = reinterpret_cast<std::uintptr_t>(mapping);
            m_data = reinterpret_cast<void*>((address + kHugePage - 1) & ~(kHugePage - 1));
            ::madvise(m_data, (bytes + kHugePage - 1) & ~(kHugePage - 1), MADV_HUGEPAGE);
            m_mapping = mapping;
            m_length = length;
            return;
        }
    }
    const std::size_t rounded = (bytes + 63) & ~std::size_t{63};
    m_data = std::aligned_alloc(64, rounded);
    if (m_data == nullptr)
        throw std::bad_alloc();
    std::memset(m_data, 0, rounded);
}

Lexicon::Block::~Block() {
    if (m_mapping != nullptr)
        ::munmap(m_mapping, m_length);
    else
        std::free(m_data);
}

std::uint64_t Lexicon::hash(std::string_view key) {
    const char* p = key.data();
    const std::size_t size = key.size();
    std::size_t n = size;
    std::uint64_t h = (static_cast<std::uint64_t>(n) + 1) * kMultiplier;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        // A key of eight bytes or more ends with the word of its last eight
        // bytes (overlapping the word before); a shorter one with its bytes.
        std::uint64_t word;
        if (size >= 8)
            std::memcpy(&word, key.data() + size - 8, 8);
        else
            word = short_tail(p, n);
        h = (h ^ word) * kMultiplier;
    }
    return mix(h);
}

Lexicon::Lexicon(const Lexicon& other) {
    reserve(other.m_forms);
    for (const auto& pair : other)
        emplace(pair.first, pair.second);
}

Lexicon::Lexicon(Lexicon&& other) noexcept { swap(other); }

Lexicon& Lexicon::operator=(const Lexicon& other) {
    if (this != &other) {
        Lexicon copy(other);
        swap(copy);
    }
    return *this;
}

Lexicon& Lexicon::operator=(Lexicon&& other) noexcept {
    if (this != &other) {
        release();
        swap(other);
    }
    return *this;
}

Lexicon::~Lexicon() { release(); }

void Lexicon::swap(Lexicon& other) noexcept {
    m_block.swap(other.m_block);
    std::swap(m_table, other.m_table);
    std::swap(m_tags, other.m_tags);
    std::swap(m_slot_count, other.m_slot_count);
    std::swap(m_forms, other.m_forms);
    std::swap(m_size, other.m_size);
    m_more.swap(other.m_more);
    m_long_forms.swap(other.m_long_forms);
}

void Lexicon::release() {
    Block().swap(m_block);
    m_table = nullptr;
    m_tags = nullptr;
    m_slot_count = 0;
    m_forms = 0;
    m_size = 0;
    std::vector<MoreEntry>().swap(m_more);
    std::vector<char>().swap(m_long_forms);
}

void Lexicon::clear() { release(); }

std::size_t Lexicon::find_slot(std::string_view key, std::uint64_t hash_value) const {
    if (m_slot_count == 0)
        return kAbsent;
    const std::uint8_t tag = tag_of(hash_value);
    const std::size_t size = key.size();
    if (size <= kShortForm) {
        for (std::size_t i = home_slot(hash_value, m_slot_count);; i = next_slot(i, m_slot_count)) {
            const std::uint8_t slot_tag = m_tags[i];
            if (slot_tag == 0)
                return kAbsent;
            if (slot_tag != tag)
                continue;
            const Record& r = m_table[i];
            if ((flags_of(r) & (kLong | kLengthMask)) == size && same_short_bytes(r.form, key.data(), size))
                return i;
        }
    }
    const std::uint32_t fingerprint = fingerprint_of(hash_value);
    for (std::size_t i = home_slot(hash_value, m_slot_count);; i = next_slot(i, m_slot_count)) {
        const std::uint8_t slot_tag = m_tags[i];
        if (slot_tag == 0)
            return kAbsent;
        if (slot_tag != tag)
            continue;
        const Record& r = m_table[i];
        if ((flags_of(r) & kLong) != 0 && word_at(r.form + 8) == fingerprint && word_at(r.form + 4) == size &&
            std::memcmp(m_long_forms.data() + word_at(r.form), key.data(), size) == 0)
            return i;
    }
}

Lexicon::const_iterator Lexicon::find(std::string_view word_form) const {
    const std::size_t slot = find_slot(word_form, hash(word_form));
    return slot == kAbsent ? end() : const_iterator(this, slot, 0, false);
}

Lexicon::size_type Lexicon::count(std::string_view word_form) const {
    const std::size_t slot = find_slot(word_form, hash(word_form));
    if (slot == kAbsent)
        return 0;
    const Record& r = m_table[slot];
    if ((flags_of(r) & kPair) != 0)
        return 2;
    size_type n = 1;
    if ((flags_of(r) & kChain) != 0)
        for (std::uint32_t more = chain_head(r); more != 0; more = m_more[more - 1].next)
            ++n;
    return n;
}

std::pair<Lexicon::const_iterator, Lexicon::const_iterator> Lexicon::equal_range(std::string_view word_form) const {
    const std::size_t slot = find_slot(word_form, hash(word_form));
    if (slot == kAbsent)
        return {end(), end()};
    return {const_iterator(this, slot, 0, true), const_iterator(this, slot, kFormEnd, true)};
}

void Lexicon::reserve(size_type forms) {
    if (over_load(forms, m_slot_count))
        rehash(std::max<std::size_t>(16, forms + forms / 3 + 1));
}

void Lexicon::rehash(std::size_t slot_count) {
    if (slot_count > (std::size_t{1} << 40) / sizeof(Record))
        throw std::length_error("Lexicon: too many word forms");
    Block block(table_bytes<Record>(slot_count));
    auto* table = static_cast<Record*>(block.data());
    auto* tags = reinterpret_cast<std::uint8_t*>(table + slot_count);
    for (std::size_t old = 0; old < m_slot_count; ++old) {
        if (m_tags[old] == 0)
            continue;
        const std::uint64_t h = hash(form_at(old));
        std::size_t i = home_slot(h, slot_count);
        while (tags[i] != 0)
            i = next_slot(i, slot_count);
        std::memcpy(&table[i], &m_table[old], sizeof(Record));
        tags[i] = tag_of(h);
    }
    m_block.swap(block);
    m_table = table;
    m_tags = tags;
    m_slot_count = slot_count;
}

std::uint32_t Lexicon::add_more(BaseLexicalEntry* entry) {
    if (m_more.size() >= kFormEnd - 3)
        throw std::length_error("Lexicon: too many entries");
    m_more.push_back(MoreEntry{entry, 0});
    return static_cast<std::uint32_t>(m_more.size());
}

Lexicon::const_iterator Lexicon::emplace(std::string_view word_form, BaseLexicalEntry* entry, std::uint64_t h) {
    const std::size_t slot = find_slot(word_form, h);
    if (slot != kAbsent) {
        Record& r = m_table[slot];
        const std::uint8_t flags = flags_of(r);
        if ((flags & (kPair | kChain)) == 0) {
            std::memcpy(&r.second, &entry, sizeof entry);
            r.form[15] = static_cast<char>(flags | kPair);
            ++m_size;
            return const_iterator(this, slot, 1, false);
        }
        std::uint32_t added;
        if ((flags & kPair) != 0) {
            // The third entry: the second leaves the record for the side list.
            const std::uint32_t second = add_more(pair_entry(r));
            added = add_more(entry);
            m_more[second - 1].next = added;
            r.second = second | static_cast<std::uint64_t>(added) << 32;
            r.form[15] = static_cast<char>((flags & ~kPair) | kChain);
        } else {
            added = add_more(entry);
            m_more[chain_tail(r) - 1].next = added;
            r.second = chain_head(r) | static_cast<std::uint64_t>(added) << 32;
        }
        ++m_size;
        return const_iterator(this, slot, added + 1, false);
    }
    // The new record, made before the table may grow (`word_form` may be a
    // view into a record of this table).
    Record record{entry, 0, {}};
    if (word_form.size() <= kShortForm) {
        if (!word_form.empty())
            std::memcpy(record.form, word_form.data(), word_form.size());
        record.form[15] = static_cast<char>(word_form.size());
    } else {
        const std::size_t offset = m_long_forms.size();
        if (word_form.size() > 0xFFFFFFFFu || offset + word_form.size() > 0xFFFFFFFFu)
            throw std::length_error("Lexicon: word forms too long");
        const std::uint32_t words[3] = {static_cast<std::uint32_t>(offset),
                                        static_cast<std::uint32_t>(word_form.size()), fingerprint_of(h)};
        // Copied through a string when it is a view into the buffer it grows.
        const char* bytes = m_long_forms.data();
        if (!m_long_forms.empty() && word_form.data() >= bytes && word_form.data() < bytes + m_long_forms.size()) {
            const std::string copy(word_form);
            m_long_forms.insert(m_long_forms.end(), copy.begin(), copy.end());
        } else {
            m_long_forms.insert(m_long_forms.end(), word_form.begin(), word_form.end());
        }
        std::memcpy(record.form, words, sizeof words);
        record.form[15] = static_cast<char>(kLong);
    }
    if (over_load(m_forms + 1, m_slot_count))
        rehash(std::max<std::size_t>(16, m_slot_count * 2));
    std::size_t i = home_slot(h, m_slot_count);
    while (m_tags[i] != 0)
        i = next_slot(i, m_slot_count);
    std::memcpy(&m_table[i], &record, sizeof(Record));
    m_tags[i] = tag_of(h);
    ++m_forms;
    ++m_size;
    return const_iterator(this, i, 0, false);
}

}  // namespace quillan
