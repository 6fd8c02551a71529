// The full-form lexicon shared by the engine, the segmentation code, the
// features and the tools: word form -> the entries read for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillan {

class BaseLexicalEntry;

// A multimap from word form to entries with the part of the
// std::unordered_multimap surface that the code base uses (equal_range, find,
// count, iteration, size, reserve, clear, emplace), built for a million forms
// that are loaded once and then looked up per token.
//
// Why not std::unordered_multimap: it allocates a node per entry and a lookup
// follows bucket -> previous node -> node, dependent cache misses on a big
// lexicon. Here the table itself holds one 32-byte record per word form (the
// form when it has at most 15 bytes, and the form's first two entries) with
// open addressing and linear probing, so a lookup of a typical form reads one
// record, half a cache line, and loading allocates nothing per entry. Longer
// forms go to one buffer of characters shared by the table (their record keeps
// their place, length and a fingerprint of their hash); a form's third and
// later entries go to a side list. Beside the records, one tag byte per slot
// (a few bits of the hash, 0 for an empty slot) lets a probe walk past other
// forms and end on an empty slot without reading their records: the tags of a
// million forms take a megabyte and stay in the cache, so a lookup reads one
// record from memory when the form is known and, as a rule, none when it is
// not, and the processor can start the next lookup's read before this one's
// arrives instead of waiting at every branch of the probe.
//
// The entries of one word form come back in the order they were added, by
// emplace and add_to_lexicon alike. Iteration visits every (form, entry) pair
// once; nothing may rely on the order of different forms. Entries cannot be
// removed one by one, only all by clear().
//
// Keys may be given as std::string, std::string_view or const char*; lookups
// never allocate. Dereferencing an iterator gives a pair-like value_type whose
// `first` is the form (a view of the table's bytes) and `second` the entry;
// the value is kept inside the iterator and overwritten when the same iterator
// is dereferenced again, so a reference to it lives no longer than the
// iterator, and the view no longer than the table's records. Adding a new form
// may grow the table, which moves the records: iterators and views are then
// invalid (reserve first, as the loader does, to avoid it).
class Lexicon {
public:
    using key_type = std::string;
    using mapped_type = BaseLexicalEntry*;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;

    struct value_type {
        std::string_view first;
        BaseLexicalEntry* second;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Lexicon::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;

        reference operator*() const {
            m_value = value_type{m_owner->form_at(m_slot), m_owner->entry_at(m_slot, m_cursor)};
            return m_value;
        }
        pointer operator->() const { return &**this; }

        const_iterator& operator++() {
            m_cursor = m_owner->next_cursor(m_slot, m_cursor);
            if (m_cursor == kFormEnd && !m_bounded) {
                m_slot = m_owner->occupied_from(m_slot + 1);
                m_cursor = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before(*this);
            ++*this;
            return before;
        }

        bool operator==(const const_iterator& other) const {
            return m_slot == other.m_slot && m_cursor == other.m_cursor;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class Lexicon;
        const_iterator(const Lexicon* owner, std::size_t slot, std::uint32_t cursor, bool bounded)
            : m_owner(owner), m_slot(slot), m_cursor(cursor), m_bounded(bounded) {}

        const Lexicon* m_owner = nullptr;
        std::size_t m_slot = 0;
        std::uint32_t m_cursor = 0;  // see entry_at
        // An iterator of equal_range stops after the form's last entry instead
        // of going on to the next form, so that the range end costs nothing.
        bool m_bounded = false;
        // What the last dereference gave.
        mutable value_type m_value{};
    };
    using iterator = const_iterator;

    Lexicon() {}
    Lexicon(const Lexicon& other);
    Lexicon(Lexicon&& other) noexcept;
    Lexicon& operator=(const Lexicon& other);
    Lexicon& operator=(Lexicon&& other) noexcept;
    ~Lexicon();

    const_iterator begin() const { return const_iterator(this, occupied_from(0), 0, false); }
    const_iterator end() const { return const_iterator(this, m_slot_count, 0, false); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Number of (form, entry) pairs.
    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Number of distinct word forms.
    size_type form_count() const { return m_forms; }
    // Number of records of the table.
    size_type bucket_count() const { return m_slot_count; }

    // The first entry of `word_form`, or end().
    const_iterator find(std::string_view word_form) const;
    size_type count(std::string_view word_form) const;
    // The entries of `word_form` in the order they were added.
    std::pair<const_iterator, const_iterator> equal_range(std::string_view word_form) const;

    // Adds `entry` after every entry already held for `word_form`; points at it.
    const_iterator emplace(std::string_view word_form, BaseLexicalEntry* entry) {
        return emplace(word_form, entry, hash(word_form));
    }
    // The same with the form's hash (hash(word_form)) already at hand.
    const_iterator emplace(std::string_view word_form, BaseLexicalEntry* entry, std::uint64_t hash_value);
    // Starts reading the record where a form of this hash belongs, so that
    // adding it a little later does not wait for memory: the records are read
    // at random, and a loader that hashes the next line's form before it files
    // the current one hides most of that wait.
    void prefetch(std::uint64_t hash_value) const {
        if (m_slot_count != 0) {
            const std::size_t slot = home_slot(hash_value, m_slot_count);
            __builtin_prefetch(&m_tags[slot]);
            __builtin_prefetch(&m_table[slot]);
        }
    }
    // Makes room for `forms` word forms without growing the table.
    void reserve(size_type forms);
    // Forgets every pair (the entries themselves are not deleted) and releases the memory.
    void clear();

    // The hash of a key; public so that tests can build colliding keys.
    static std::uint64_t hash(std::string_view key);

private:
    static constexpr std::uint32_t kFormEnd = 0xFFFFFFFFu;
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    // Forms of up to this many bytes are kept in their record.
    static constexpr std::size_t kShortForm = 15;

    // A table slot, all zero while its tag is 0. `form[15]` holds the length
    // of a short form (whose bytes are form[0..15)) and the flags below; a
    // long form's record holds, as three 32-bit words at the start of `form`,
    // its offset in m_long_forms, its length and the high half of its hash.
    // `second` is the form's second entry (kPair) or, once a form has three
    // entries or more (kChain), the 1-based indexes into m_more of the first
    // and the last entry after the first: low and high half.
    struct alignas(32) Record {
        BaseLexicalEntry* first;
        std::uint64_t second;
        char form[16];
    };
    static_assert(sizeof(Record) == 32, "two records per cache line");
    static constexpr std::uint8_t kLengthMask = 0x1F;
    static constexpr std::uint8_t kLong = 0x80;
    static constexpr std::uint8_t kPair = 0x40;
    static constexpr std::uint8_t kChain = 0x20;

    struct MoreEntry {
        BaseLexicalEntry* entry;
        std::uint32_t next;  // 1-based index into m_more, 0: none
    };

    // A zeroed, 64-byte aligned block of memory; a large one is backed by huge
    // pages where the system allows, since the records are read at random.
    class Block {
    public:
        Block() = default;
        explicit Block(std::size_t bytes);
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block();
        void swap(Block& other) noexcept {
            std::swap(m_data, other.m_data);
            std::swap(m_mapping, other.m_mapping);
            std::swap(m_length, other.m_length);
        }
        void* data() const { return m_data; }

    private:
        void* m_data = nullptr;
        void* m_mapping = nullptr;  // set when the block was mapped rather than allocated
        std::size_t m_length = 0;
    };

    static std::uint8_t flags_of(const Record& r) { return static_cast<std::uint8_t>(r.form[15]); }
    static std::uint32_t word_at(const char* p) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint32_t chain_head(const Record& r) { return static_cast<std::uint32_t>(r.second); }
    static std::uint32_t chain_tail(const Record& r) { return static_cast<std::uint32_t>(r.second >> 32); }
    static BaseLexicalEntry* pair_entry(const Record& r) {
        BaseLexicalEntry* entry;
        std::memcpy(&entry, &r.second, sizeof entry);
        return entry;
    }

    // The form of an occupied slot.
    std::string_view form_at(std::size_t slot) const {
        const Record& r = m_table[slot];
        const std::uint8_t flags = flags_of(r);
        if ((flags & kLong) == 0)
            return std::string_view(r.form, flags & kLengthMask);
        return std::string_view(m_long_forms.data() + word_at(r.form), word_at(r.form + 4));
    }

    // Cursor 0 names a form's first entry, 1 its second (in the record or at
    // the head of the side list), any other but kFormEnd m_more[cursor - 2].
    BaseLexicalEntry* entry_at(std::size_t slot, std::uint32_t cursor) const {
        if (cursor == 0)
            return m_table[slot].first;
        if (cursor >= 2)
            return m_more[cursor - 2].entry;
        const Record& r = m_table[slot];
        return (flags_of(r) & kPair) != 0 ? pair_entry(r) : m_more[chain_head(r) - 1].entry;
    }
    // The cursor after `cursor`; kFormEnd after the form's last entry.
    std::uint32_t next_cursor(std::size_t slot, std::uint32_t cursor) const {
        const Record& r = m_table[slot];
        const std::uint8_t flags = flags_of(r);
        std::uint32_t next;
        if (cursor == 0) {
            if ((flags & (kPair | kChain)) == 0)
                return kFormEnd;
            return 1;
        }
        if (cursor == 1) {
            if ((flags & kPair) != 0)
                return kFormEnd;
            next = m_more[chain_head(r) - 1].next;
        } else {
            next = m_more[cursor - 2].next;
        }
        return next == 0 ? kFormEnd : next + 1;
    }
    // The first occupied slot from `slot` on, or m_slot_count.
    std::size_t occupied_from(std::size_t slot) const {
        while (slot < m_slot_count && m_tags[slot] == 0)
            ++slot;
        return slot;
    }

    // The first slot to probe: the low half of the hash scaled to the table, so
    // that the table can have any size (the high half is the fingerprint).
    static std::size_t home_slot(std::uint64_t hash_value, std::size_t slot_count) {
        return static_cast<std::size_t>(((hash_value & 0xFFFFFFFFu) * slot_count) >> 32);
    }
    // The slot of `key`, or kAbsent.
    std::size_t find_slot(std::string_view key, std::uint64_t hash_value) const;
    void rehash(std::size_t slot_count);
    // Appends `entry` to m_more; its 1-based index.
    std::uint32_t add_more(BaseLexicalEntry* entry);
    void release();
    void swap(Lexicon& other) noexcept;

    Block m_block;
    Record* m_table = nullptr;
    std::uint8_t* m_tags = nullptr;  // one per record, in the same block after the records
    std::size_t m_slot_count = 0;
    std::size_t m_forms = 0;
    std::size_t m_size = 0;
    std::vector<MoreEntry> m_more;
    std::vector<char> m_long_forms;  // the bytes of forms longer than kShortForm, one after another
};

// Adds `entry` under `word_form` after every entry already held for that form.
inline void add_to_lexicon(Lexicon& lexicon, std::string_view word_form, BaseLexicalEntry* entry) {
    lexicon.emplace(word_form, entry);
}

}  // namespace quillan
