// Where a feature puts its attribute texts. Each feature produces its texts
// once, through a template over the sink, so that the training text and the
// tagging items cannot drift apart:
// - ItemSink makes each text a new attribute of the item;
// - TrainingSink writes a tab and the text escaped with the CRF library's
//   training-file escape (crf/escape.h), whose reader undoes it.
// A text is either built in the TextBuilder that begin() gives and handed over
// by end(), or, when its length is known first, written straight into the
// attribute: begin_exact(length), then end_exact().
//
// Items are made for every token of every request, a few hundred attributes
// per token: each text is copied into its attribute in one piece (one
// allocation, no regrowth), and into a recycled string when the feature set
// lends a pool of them (CrfFeatureSet::recycle).
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/escape.h"

namespace quillan::feature_detail {

class TextBuilder {
public:
    void clear() {
        m_size = 0;
        m_spilled = false;
        m_long.clear();
    }
    void append(const char* text, std::size_t n) {
        if (!m_spilled && m_size + n <= kCapacity) {
            std::memcpy(m_buffer + m_size, text, n);
            m_size += n;
        } else {
            spill();
            m_long.append(text, n);
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(char c) { append(&c, 1); }
    // The decimal form of n ("-2", "0", "15").
    void append_int(int n) {
        char digits[16];
        char* end = digits + sizeof digits;
        char* p = end;
        unsigned int u = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
        do {
            *--p = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (n < 0)
            *--p = '-';
        append(p, static_cast<std::size_t>(end - p));
    }

    std::string_view view() const {
        return m_spilled ? std::string_view(m_long) : std::string_view(m_buffer, m_size);
    }

private:
    static constexpr std::size_t kCapacity = 240;

    // Texts longer than the buffer (very long word forms) go on in a string.
    void spill() {
        if (m_spilled)
            return;
        m_long.assign(m_buffer, m_size);
        m_spilled = true;
    }

    char m_buffer[kCapacity];
    std::size_t m_size = 0;
    bool m_spilled = false;
    std::string m_long;
};

// Attribute strings handed back by the caller (CrfFeatureSet::recycle), whose
// buffers the next items reuse instead of allocating one per attribute.
struct StringPool {
    std::vector<std::string> spare;
};

// The pool of the feature set whose features are running on this thread;
// null when features are called on their own.
inline thread_local StringPool* current_string_pool = nullptr;

class ItemSink {
public:
    static constexpr bool classification = true;

    explicit ItemSink(CRFSuite::Item& item) : m_item(item), m_pool(current_string_pool) {}

    TextBuilder& begin() {
        m_text.clear();
        return m_text;
    }
    void end() { add(m_text.view()); }

    // For a text whose length is known beforehand: the caller writes exactly
    // `length` bytes at the pointer given, then calls end_exact().
    char* begin_exact(std::size_t length) {
        std::string& attr = new_attribute();
        attr.resize(length);
        return attr.data();
    }
    void end_exact() {}

    void add(std::string_view text) { new_attribute().assign(text.data(), text.size()); }

private:
    std::string& new_attribute() {
        m_item.emplace_back();
        std::string& attr = m_item.back().attr;
        if (m_pool != nullptr && !m_pool->spare.empty()) {
            attr.swap(m_pool->spare.back());
            m_pool->spare.pop_back();
        }
        return attr;
    }

    CRFSuite::Item& m_item;
    StringPool* m_pool;
    TextBuilder m_text;
};

class TrainingSink {
public:
    static constexpr bool classification = false;

    explicit TrainingSink(std::ostream& os) : m_os(os) {}
    // The texts of one feature call reach the stream in one write. A stream
    // that throws on failure has its error state set all the same.
    ~TrainingSink() {
        if (m_line.empty())
            return;
        try {
            m_os.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
        } catch (...) {
        }
    }
    TrainingSink(const TrainingSink&) = delete;
    TrainingSink& operator=(const TrainingSink&) = delete;

    TextBuilder& begin() {
        m_text.clear();
        return m_text;
    }
    void end() { add(m_text.view()); }

    char* begin_exact(std::size_t length) {
        m_exact.resize(length);
        return m_exact.data();
    }
    void end_exact() { add(m_exact); }

    void add(std::string_view text) {
        m_line += '\t';
        m_line += crf::escape_field(text);
    }

private:
    std::ostream& m_os;
    TextBuilder m_text;
    std::string m_exact;
    std::string m_line;
};

// Copies `text` to `out` and gives the end of the copy.
inline char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Appends the decimal form of n to a string.
inline void append_int(std::string& out, int n) {
    TextBuilder text;
    text.append_int(n);
    out.append(text.view());
}

}  // namespace quillan::feature_detail
