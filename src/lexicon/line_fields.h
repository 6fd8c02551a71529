// Cutting lexicon lines into fields without allocating: the fields are views
// into the line. Shared by every lexicon line reader of the entry chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillan::lexicon_detail {

// The white space trimmed from lexicon fields: blank, tab, line feed, vertical
// tab, form feed, carriage return (one test against a bit set: every field of
// a line is trimmed at both ends).
inline bool is_field_space(char c) {
    constexpr std::uint64_t kSpaces = (std::uint64_t{1} << ' ') | (1u << '\t') | (1u << '\n') | (1u << '\v') |
                                      (1u << '\f') | (1u << '\r');
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' && ((kSpaces >> u) & 1) != 0;
}

inline std::string_view trim_field(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && is_field_space(s[begin]))
        ++begin;
    while (end > begin && is_field_space(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

inline std::string trim_field(const std::string& s) {
    return std::string(trim_field(std::string_view(s)));
}

// Finds the separators among the `n` bytes at `data`, a block of bytes at a
// time, and calls `cut(at)` for each in order until it returns false. Gives
// `n`, or std::string_view::npos when `cut` asked to stop. A Latin lexicon line has 31 short fields: a library
// search per field cost about a tenth of loading a million-line lexicon.
template <typename Cut>
std::size_t find_separators(const char* data, std::size_t n, char separator, Cut cut) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(separator);
    for (; i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern)));
        while (hits != 0) {
            if (!cut(i + static_cast<std::size_t>(__builtin_ctz(hits))))
                return std::string_view::npos;
            hits &= hits - 1;
        }
    }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(separator);
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        const std::uint64_t x = word ^ pattern;  // a zero byte where the separator is
        // The high bit of exactly the zero bytes (no carry crosses a byte).
        std::uint64_t hits = ~(((x & kLow7) + kLow7) | x | kLow7);
        while (hits != 0) {
            if (!cut(i + static_cast<std::size_t>(__builtin_ctzll(hits)) / 8))
                return std::string_view::npos;
            hits &= hits - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (data[i] == separator && !cut(i))
            return std::string_view::npos;
    return i;
}

// Cuts `line` at every `separator`, keeping empty fields (n separators always
// give n + 1 fields). At most `max_fields` fields are stored in `fields`; the
// return value is the number of fields the line has.
inline std::size_t split_fields(std::string_view line, char separator, std::string_view* fields,
                                std::size_t max_fields) {
    std::size_t count = 0;
    const char* data = line.data();
    std::size_t start = 0;
    auto cut = [&](std::size_t at) {
        if (count < max_fields)
            fields[count] = std::string_view(data + start, at - start);
        ++count;
        start = at + 1;
        return true;
    };
    find_separators(data, line.size(), separator, cut);
    cut(line.size());
    return count;
}

// The first `wanted` (at least 1) fields of `line`, cut as split_fields does,
// without looking at the rest of the line: gives the number of fields stored,
// `wanted` unless the line has fewer.
inline std::size_t split_first_fields(std::string_view line, char separator, std::string_view* fields,
                                      std::size_t wanted) {
    std::size_t count = 0;
    const char* data = line.data();
    std::size_t start = 0;
    auto cut = [&](std::size_t at) {
        fields[count++] = std::string_view(data + start, at - start);
        start = at + 1;
        return count < wanted;
    };
    if (find_separators(data, line.size(), separator, cut) != std::string_view::npos)
        cut(line.size());
    return count;
}

// The same for a set of separators (every byte of `separators` separates on
// its own), as owned strings.
inline std::vector<std::string> split_fields_to_strings(std::string_view line, std::string_view separators) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || separators.find(line[i]) != std::string_view::npos) {
            result.emplace_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return result;
}

// Joins the elements of a sorted set with ",".
template <typename Set>
std::string join_set(const Set& set) {
    std::string out;
    bool first = true;
    for (const auto& element : set) {
        if (!first)
            out += ',';
        first = false;
        out += element;
    }
    return out;
}

}  // namespace quillan::lexicon_detail
