// A string of 16 bytes for the texts every lexical entry carries (lemma,
// stored word form): up to 15 bytes inside the object, a longer text in a
// block of its own. A std::string takes 32 bytes for the same; a lexicon
// holds a million entries, and every byte of them is memory the kernel must
// clear when a new process loads it.
//
// The text reads as a std::string_view; str() makes a std::string.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillan {

class CompactString {
public:
    CompactString() { set_inline_size(0); }
    explicit CompactString(std::string_view value) {
        set_inline_size(0);
        assign(value);
    }
    CompactString(const CompactString& other) {
        set_inline_size(0);
        assign(other.view());
    }
    CompactString(CompactString&& other) noexcept { take(other); }
    CompactString& operator=(const CompactString& other) {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    CompactString& operator=(CompactString&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    CompactString& operator=(std::string_view value) {
        assign(value);
        return *this;
    }
    ~CompactString() { release(); }

    std::string_view view() const {
        if (!on_heap())
            return std::string_view(reinterpret_cast<const char*>(m_bytes), m_bytes[kTag]);
        return std::string_view(heap().get(), heap_size());
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    const char* data() const { return view().data(); }
    std::size_t size() const { return on_heap() ? heap_size() : m_bytes[kTag]; }
    bool empty() const { return size() == 0; }

    void clear() {
        release();
        set_inline_size(0);
    }
    // `value` may be a view into this string.
    void assign(std::string_view value) {
        if (value.size() <= kInline) {
            unsigned char bytes[kInline];
            if (!value.empty())
                std::memmove(bytes, value.data(), value.size());
            release();
            std::memcpy(m_bytes, bytes, value.size());
            set_inline_size(value.size());
            return;
        }
        if (value.size() > 0xFFFFFFFFu)
            throw std::length_error("CompactString: text too long");
        auto block = std::make_unique<char[]>(value.size());
        std::memcpy(block.get(), value.data(), value.size());
        release();
        new (m_bytes) std::unique_ptr<char[]>(std::move(block));
        const auto size = static_cast<std::uint32_t>(value.size());
        std::memcpy(m_bytes + kSizeAt, &size, sizeof size);
        m_bytes[kTag] = kHeap;
    }
    void assign(const char* text, std::size_t size) { assign(std::string_view(text, size)); }

    friend bool operator==(const CompactString& a, const CompactString& b) { return a.view() == b.view(); }
    friend bool operator!=(const CompactString& a, const CompactString& b) { return a.view() != b.view(); }
    friend bool operator==(const CompactString& a, std::string_view b) { return a.view() == b; }
    friend bool operator!=(const CompactString& a, std::string_view b) { return a.view() != b; }
    friend bool operator==(std::string_view a, const CompactString& b) { return a == b.view(); }
    friend bool operator!=(std::string_view a, const CompactString& b) { return a != b.view(); }

private:
    static constexpr std::size_t kInline = 15;
    static constexpr std::size_t kSizeAt = sizeof(std::unique_ptr<char[]>);
    static constexpr std::size_t kTag = 15;
    // The tag byte of a text in a block; an inline text's tag is its length.
    static constexpr unsigned char kHeap = 0xFF;
    static_assert(kSizeAt + sizeof(std::uint32_t) <= kTag, "block pointer, size and tag fit");

    bool on_heap() const { return m_bytes[kTag] == kHeap; }
    void set_inline_size(std::size_t size) { m_bytes[kTag] = static_cast<unsigned char>(size); }
    // The block of a text on the heap, held by a std::unique_ptr that lives in
    // the first bytes of m_bytes.
    std::unique_ptr<char[]>& heap() { return *std::launder(reinterpret_cast<std::unique_ptr<char[]>*>(m_bytes)); }
    const std::unique_ptr<char[]>& heap() const {
        return *std::launder(reinterpret_cast<const std::unique_ptr<char[]>*>(m_bytes));
    }
    std::size_t heap_size() const {
        std::uint32_t size;
        std::memcpy(&size, m_bytes + kSizeAt, sizeof size);
        return size;
    }
    // Takes the text of `other`, which is left empty; this string holds no block.
    void take(CompactString& other) noexcept {
        if (!other.on_heap()) {
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        } else {
            new (m_bytes) std::unique_ptr<char[]>(std::move(other.heap()));
            std::memcpy(m_bytes + kSizeAt, other.m_bytes + kSizeAt, sizeof(std::uint32_t));
            m_bytes[kTag] = kHeap;
            other.release();
        }
        other.set_inline_size(0);
    }
    void release() {
        if (on_heap()) {
            heap().~unique_ptr();
            set_inline_size(0);
        }
    }

    alignas(std::unique_ptr<char[]>) unsigned char m_bytes[16];
};

}  // namespace quillan
