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
}

void Lexicon::release() {
    for (std::size_t i = 0; i < m_slot_count; ++i)
        if (m_tags[i] != 0)
            m_table[i].~Record();
    Block().swap(m_block);
    m_table = nullptr;
    m_tags = nullptr;
    m_slot_count = 0;
    m_forms = 0;
    m_size = 0;
    std::vector<MoreEntry>().swap(m_more);
}

void Lexicon::clear() { release(); }

std::size_t Lexicon::find_slot(std::string_view key, std::uint64_t hash_value) const {
    if (m_slot_count == 0)
        return kAbsent;
    const std::uint8_t tag = tag_of(hash_value);
    const std::uint32_t fingerprint = fingerprint_of(hash_value);
    for (std::size_t i = home_slot(hash_value, m_slot_count);; i = next_slot(i, m_slot_count)) {
        const std::uint8_t slot_tag = m_tags[i];
        if (slot_tag == 0)
            return kAbsent;
        if (slot_tag != tag)
            continue;
        const Record& r = m_table[i];
        if (r.fingerprint == fingerprint && r.form.size() == key.size() &&
            std::memcmp(r.form.data(), key.data(), key.size()) == 0)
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
    size_type n = m_table[slot].inline_count;
    for (std::uint32_t more = m_table[slot].more_head; more != 0; more = m_more[more - 1].next)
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
        Record& r = m_table[old];
        const std::uint64_t h = hash(r.form);
        std::size_t i = home_slot(h, slot_count);
        while (tags[i] != 0)
            i = next_slot(i, slot_count);
        new (&table[i]) Record(std::move(r));
        tags[i] = tag_of(h);
        r.~Record();
    }
    m_block.swap(block);
    m_table = table;
    m_tags = tags;
    m_slot_count = slot_count;
}

Lexicon::const_iterator Lexicon::emplace(std::string_view word_form, BaseLexicalEntry* entry, std::uint64_t h) {
    const std::size_t slot = find_slot(word_form, h);
    if (slot != kAbsent) {
        Record& r = m_table[slot];
        if (r.inline_count < kInline) {
            r.entries[r.inline_count] = entry;
            ++m_size;
            return const_iterator(this, slot, r.inline_count++, false);
        }
        if (m_more.size() >= kFormEnd - kInline - 1)
            throw std::length_error("Lexicon: too many entries");
        m_more.push_back(MoreEntry{entry, 0});
        const auto added = static_cast<std::uint32_t>(m_more.size());
        if (r.more_tail == 0)
            r.more_head = added;
        else
            m_more[r.more_tail - 1].next = added;
        r.more_tail = added;
        ++m_size;
        return const_iterator(this, slot, added - 1 + kInline, false);
    }
    if (over_load(m_forms + 1, m_slot_count))
        rehash(std::max<std::size_t>(16, m_slot_count * 2));
    std::size_t i = home_slot(h, m_slot_count);
    while (m_tags[i] != 0)
        i = next_slot(i, m_slot_count);
    new (&m_table[i]) Record{std::string(word_form), {entry, nullptr}, fingerprint_of(h), 1, 0, 0};
    m_tags[i] = tag_of(h);
    ++m_forms;
    ++m_size;
    return const_iterator(this, i, 0, false);
}

}  // namespace quillan
