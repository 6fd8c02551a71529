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
// allocation, no regrowth), and into the string of a recycled attribute when
// the feature set refills an item it was given back (ItemFill).
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "crf/crfsuite.h"
#include "crf/escape.h"

namespace quillan::feature_detail {

// Copies `text` to `out` and gives the end of the copy. Most pieces (names,
// word forms, tags) are short: copied here with two overlapping fixed-size
// moves each rather than through a library call apiece.
inline char* put(char* out, std::string_view text) {
    const char* in = text.data();
    const std::size_t n = text.size();
    if (n >= 8 && n <= 16) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, in, 8);
        std::memcpy(&tail, in + n - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + n - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
        // One, two or three bytes: first, middle, last.
        const char first = in[0];
        const char middle = in[n / 2];
        const char last = in[n - 1];
        out[0] = first;
        out[n / 2] = middle;
        out[n - 1] = last;
    } else if (n > 16) {
        std::memcpy(out, in, n);
    }
    return out + n;
}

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

// An item that the feature set fills anew: a recycled item
// (CrfFeatureSet::recycle) keeps its attributes from the last sentence, and
// the sinks overwrite them in order instead of making new ones, so that each
// text lands in a string that usually has room for it already. Whatever
// remains of the old attributes is cut off when the filling ends, also when a
// feature throws.
class ItemFill;

// The fill running on this thread; null when features are called on their own.
inline thread_local ItemFill* current_item_fill = nullptr;

class ItemFill {
public:
    // The attributes before `first_stale` are kept as they are. With
    // `spares`, the attributes left over at the end are moved there, strings
    // and all, and an item that needs more than it holds takes them from
    // there: items of one sentence differ in length (fewer n-grams near its
    // ends), and freeing the surplus only to allocate it again for the next
    // token cost an allocation and a release per attribute.
    ItemFill(CRFSuite::Item& item, std::size_t first_stale, std::vector<CRFSuite::Attribute>* spares = nullptr)
        : m_item(item), m_size(item.size()), m_used(first_stale), m_spares(spares), m_previous(current_item_fill) {
        current_item_fill = this;
    }
    ~ItemFill() {
        current_item_fill = m_previous;
        if (m_used >= m_item.size())
            return;
        if (m_spares != nullptr) {
            for (std::size_t i = m_used; i < m_item.size(); ++i)
                m_spares->push_back(std::move(m_item[i]));
        }
        m_item.erase(m_item.begin() + static_cast<std::ptrdiff_t>(m_used), m_item.end());
    }
    ItemFill(const ItemFill&) = delete;
    ItemFill& operator=(const ItemFill&) = delete;

    const CRFSuite::Item* item() const { return &m_item; }

    // The string of the next attribute, of value 1.
    std::string& next_attribute() {
        if (m_used < m_size) {
            CRFSuite::Attribute& attribute = m_item[m_used++];
            attribute.value = 1.0;
            return attribute.attr;
        }
        if (m_spares != nullptr && !m_spares->empty()) {
            m_item.push_back(std::move(m_spares->back()));
            m_spares->pop_back();
            m_item.back().value = 1.0;
        } else {
            m_item.emplace_back();
        }
        m_size = m_item.size();
        ++m_used;
        return m_item.back().attr;
    }

private:
    CRFSuite::Item& m_item;
    // The item's length, kept here: only this fill changes it while it runs.
    std::size_t m_size;
    std::size_t m_used;
    std::vector<CRFSuite::Attribute>* m_spares;
    ItemFill* m_previous;
};

class ItemSink {
public:
    static constexpr bool classification = true;

    explicit ItemSink(CRFSuite::Item& item)
        : m_item(item),
          m_fill(current_item_fill != nullptr && current_item_fill->item() == &item ? current_item_fill : nullptr) {}

    TextBuilder& begin() {
        m_text.clear();
        return m_text;
    }
    void end() { add(m_text.view()); }

    // For a text whose length is known beforehand: the caller writes exactly
    // `length` bytes at the pointer given, then calls end_exact().
    char* begin_exact(std::size_t length) { return sized_attribute(length); }
    void end_exact() {}

    void add(std::string_view text) { put(sized_attribute(text.size()), text); }

private:
    // The next attribute's string made `length` bytes long (contents left to
    // the caller). A recycled attribute usually held a text at least as long:
    // then the string is only cut, without a library call.
    char* sized_attribute(std::size_t length) {
        std::string& attr = new_attribute();
        const std::size_t size = attr.size();
        if (length <= size)
            attr.erase(length);
        else
            attr.append(length - size, '\0');  // what resize calls, without the step between
        return attr.data();
    }

    std::string& new_attribute() {
        if (m_fill != nullptr)
            return m_fill->next_attribute();
        m_item.emplace_back();
        return m_item.back().attr;
    }

    CRFSuite::Item& m_item;
    ItemFill* m_fill;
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

    // The text is written in place after its tab, and escaped afterwards
    // in the rare case that it needs it.
    char* begin_exact(std::size_t length) {
        reserve_line();
        m_line += '\t';
        m_exact_start = m_line.size();
        m_line.append(length, '\0');
        return m_line.data() + m_exact_start;
    }
    void end_exact() {
        const std::string_view written(m_line.data() + m_exact_start, m_line.size() - m_exact_start);
        if (!crf::field_needs_escape(written))
            return;
        m_exact.assign(written);
        m_line.erase(m_exact_start);
        crf::append_escaped_field(m_line, m_exact);
    }

    void add(std::string_view text) {
        reserve_line();
        m_line += '\t';
        crf::append_escaped_field(m_line, text);
    }

private:
    static constexpr std::size_t kLineReserve = 512;

    // One allocation for the usual call's texts rather than a series of
    // regrowths.
    void reserve_line() {
        if (m_line.empty())
            m_line.reserve(kLineReserve);
    }

    std::ostream& m_os;
    TextBuilder m_text;
    std::string m_exact;
    std::size_t m_exact_start = 0;
    std::string m_line;
};

// Appends the decimal form of n to a string.
inline void append_int(std::string& out, int n) {
    TextBuilder text;
    text.append_int(n);
    out.append(text.view());
}

}  // namespace quillan::feature_detail
