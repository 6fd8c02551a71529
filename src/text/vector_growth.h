// Growth of the token vectors that the segmentation classes append to.
#pragma once

#include <cstddef>
#include <vector>

namespace quillan {
namespace text_detail {

// Makes room for `extra` more elements before a series of appends. A vector of
// Glib::ustring copies (does not move) its elements when it grows, so growing
// once up front saves a copy of every token. The capacity at least doubles,
// so that many calls appending to one vector stay linear in total.
template <typename T>
void reserve_for_append(std::vector<T>& v, std::size_t extra) {
    const std::size_t wanted = v.size() + extra;
    if (wanted <= v.capacity())
        return;
    v.reserve(wanted > 2 * v.capacity() ? wanted : 2 * v.capacity());
}

}  // namespace text_detail
}  // namespace quillan
