// A fixed number of open-vocabulary text fields (identifiers, superlemma) kept
// together: short texts inline in the object, longer ones in one heap block.
// Reading a field costs no allocation; the usual Latin entry (a superlemma and
// three numeric identifiers) needs no allocation at all.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace quillan {

// Keeps one length per field and the texts back to back without separators, so a field is found by
// adding up the lengths before it. The flag m_on_heap tells which layout is live: inline bytes
// with one-byte lengths, or a malloc block that starts with N four-byte lengths. Writes go through
// assign, which picks the layout from the total length, and set rebuilds the whole object through
// it. A view returned by get points into this storage and ends with the next write or with the
// object.
template <std::size_t N, std::size_t InlineCapacity = 40>
class PackedStrings {
    static_assert(N > 0 && N < 256, "field count");
    static_assert(InlineCapacity < 256, "inline lengths are bytes");

public:
    PackedStrings() { clear_inline(); }
    PackedStrings(const PackedStrings& other) { copy_from(other); }
    PackedStrings& operator=(const PackedStrings& other) {
        if (this != &other) {
            release();
            copy_from(other);
        }
        return *this;
    }
    ~PackedStrings() { release(); }

    // The index must be below N; it is not checked. With lengths 3, 0, 5, 2 and N = 4, field 2
    // starts at inline offset 3, or at 16 + 3 + 0 = 19 in a heap block, because the lengths come
    // first there.
    std::string_view get(std::size_t index) const {
        if (!m_on_heap) {
            std::size_t offset = 0;
            for (std::size_t i = 0; i < index; ++i)
                offset += m_inline_lengths[i];
            return std::string_view(m_storage.inline_bytes + offset, m_inline_lengths[index]);
        }
        const char* block = m_storage.heap;
        std::uint32_t lengths[N];
        std::memcpy(lengths, block, sizeof lengths);
        std::size_t offset = sizeof lengths;
        for (std::size_t i = 0; i < index; ++i)
            offset += lengths[i];
        return std::string_view(block + offset, lengths[index]);
    }

    // Replaces every field at once. The values may point into this object.
    void assign(const std::array<std::string_view, N>& values) {
        // The total over all fields decides the layout, not the longest field: at the default
        // capacity 40 bytes still fit inline and 41 go to the heap.
        std::size_t total = 0;
        for (const auto& v : values)
            total += v.size();
        if (total <= InlineCapacity) {
            // Gather first: the values may be views into the current storage.
            char bytes[InlineCapacity];
            std::uint8_t lengths[N];
            char* out = bytes;
            for (std::size_t i = 0; i < N; ++i) {
                // The cast loses nothing, since a length here is at most InlineCapacity, which is
                // below 256.
                lengths[i] = static_cast<std::uint8_t>(values[i].size());
                // An empty view may hold a null pointer, which memmove must not be given even for
                // zero bytes.
                if (!values[i].empty())
                    std::memmove(out, values[i].data(), values[i].size());
                out += values[i].size();
            }
            // The old block must be freed before the inline bytes are written, because they share
            // the union with its pointer.
            release();
            m_on_heap = false;
            std::memcpy(m_inline_lengths, lengths, sizeof lengths);
            std::memcpy(m_storage.inline_bytes, bytes, total);
            return;
        }
        char* block = static_cast<char*>(std::malloc(kHeaderSize + total));
        if (!block)
            throw std::bad_alloc();
        std::uint32_t lengths[N];
        char* out = block + kHeaderSize;
        for (std::size_t i = 0; i < N; ++i) {
            lengths[i] = static_cast<std::uint32_t>(values[i].size());
            if (!values[i].empty())
                std::memcpy(out, values[i].data(), values[i].size());
            out += values[i].size();
        }
        std::memcpy(block, lengths, sizeof lengths);
        // The old storage goes only now: the values may have been views into it, and a failed
        // malloc above leaves the fields as they were.
        release();
        m_on_heap = true;
        m_storage.heap = block;
    }

    // Replaces one field; the others keep their text.
    void set(std::size_t index, std::string_view value) {
        // Owned copies of all fields, so the views passed to assign do not depend on the current
        // storage. Each view is taken after its string has its final text and place in the array.
        std::array<std::string, N> keep;
        std::array<std::string_view, N> values;
        for (std::size_t i = 0; i < N; ++i) {
            if (i == index) {
                keep[i] = std::string(value);
            } else {
                keep[i] = std::string(get(i));
            }
            values[i] = keep[i];
        }
        assign(values);
    }

private:
    static constexpr std::size_t kHeaderSize = N * sizeof(std::uint32_t);

    void clear_inline() {
        m_on_heap = false;
        std::memset(m_inline_lengths, 0, sizeof m_inline_lengths);
    }

    std::size_t heap_block_size() const {
        std::uint32_t lengths[N];
        std::memcpy(lengths, m_storage.heap, sizeof lengths);
        std::size_t total = kHeaderSize;
        for (auto l : lengths)
            total += l;
        return total;
    }

    // Expects that this object owns no block, as its old pointer is overwritten without being
    // freed; the assignment operator therefore calls release first.
    void copy_from(const PackedStrings& other) {
        if (!other.m_on_heap) {
            m_on_heap = false;
            std::memcpy(m_inline_lengths, other.m_inline_lengths, sizeof m_inline_lengths);
            std::memcpy(m_storage.inline_bytes, other.m_storage.inline_bytes, InlineCapacity);
            return;
        }
        std::size_t size = other.heap_block_size();
        char* block = static_cast<char*>(std::malloc(size));
        if (!block)
            throw std::bad_alloc();
        std::memcpy(block, other.m_storage.heap, size);
        m_on_heap = true;
        m_storage.heap = block;
    }

    // Leaves an inline object with N empty fields, so a second call frees nothing.
    void release() {
        if (m_on_heap)
            std::free(m_storage.heap);
        clear_inline();
    }

    union Storage {
        char inline_bytes[InlineCapacity];
        char* heap;
    } m_storage;
    std::uint8_t m_inline_lengths[N];
    bool m_on_heap;
};

}  // namespace quillan
