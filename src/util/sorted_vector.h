// Binary search and insertion over a vector kept sorted by a key that a
// function reads from each element (the letter of a trie node, a number).
// The searches take any sequence with size() and indexing (a trie node's
// child list as well).
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace quillan {

// The index of the last element of `vec` (sorted by `get_key`) whose key is
// less than `key`; -1 when the vector is empty or no key is smaller. An
// element with `key` belongs at the returned index + 1.
template <typename Sorted, typename Key, typename Less, typename GetKey>
int vector_lower_bounds_binary_search(const Sorted& vec, const Key& key, Less less, GetKey get_key) {
    // Invariant: every element before `lo` is smaller than `key`, none from `hi` on.
    std::size_t lo = 0;
    std::size_t hi = vec.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (less(get_key(vec[mid]), key))
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int>(lo) - 1;
}

// The index of the element whose key equals `key`, or -1.
template <typename Sorted, typename Key, typename Less, typename GetKey>
int vector_binary_search(const Sorted& vec, const Key& key, Less less, GetKey get_key) {
    std::size_t next = static_cast<std::size_t>(vector_lower_bounds_binary_search(vec, key, less, get_key) + 1);
    if (next < vec.size() && !less(key, get_key(vec[next])))
        return static_cast<int>(next);
    return -1;
}

// Inserts `value` into `vec` (sorted by `get_key`) directly after the last
// element whose key is smaller, that is before any element with an equal key,
// so that the vector stays sorted.
template <typename T, typename Less, typename GetKey>
void vector_binary_insert(std::vector<T>& vec, T& value, Less less, GetKey get_key) {
    const int position = vector_lower_bounds_binary_search(vec, get_key(value), less, get_key);
    const auto at = static_cast<std::size_t>(position + 1);
    if (at >= vec.size())
        vec.push_back(value);
    else
        vec.insert(vec.begin() + static_cast<std::ptrdiff_t>(at), value);
}

// Inserts `value` into `vec` (ascending, each element once) unless an equal
// element is there already, keeping the order: for the few distinct values
// of a token's lexicon entries, cheaper than sorting and dropping repeats.
template <typename T>
void insert_sorted_unique(std::vector<T>& vec, T&& value) {
    const auto at = std::lower_bound(vec.begin(), vec.end(), value);
    if (at != vec.end() && !(value < *at))
        return;
    vec.insert(at, std::move(value));
}

}  // namespace quillan
