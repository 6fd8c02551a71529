// The unit-cost edit alignment behind LevenshteinAligner, on sequences of
// symbols (interned word forms, code points).
//
// The distance table d (rows: the first sequence, columns: the second) is
// d[i][0] = i, d[0][j] = j, and d[i][j] = d[i-1][j-1] when the symbols are
// equal, else 1 + min(d[i-1][j-1], d[i][j-1], d[i-1][j]). The path is traced
// back from (n, m): at a cell with i > 0 and j > 0 the step goes to the least
// of the diagonal d[i-1][j-1], up d[i-1][j] and left d[i][j-1] neighbours,
// ties in that order; on the first row only left is possible, on the first
// column only up.
//
// Memory: the step taken from a cell depends only on its three neighbours,
// which are all known when the cell is filled, so the fill records that step
// as a 2-bit code and keeps just two columns of distances. A table of n by m
// cells costs n*m/4 bytes instead of 4*n*m (two documents of 20,000 tokens:
// 100 MB instead of 1.6 GB), and the path, distance and tie order are those of
// the full table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillan {

enum class EditMove : std::uint8_t {
    diagonal = 0,  // an item of each sequence, paired
    up = 1,        // an item of the first sequence alone
    left = 2,      // an item of the second sequence alone
};

struct EditAlignment {
    std::size_t distance = 0;
    // The steps from the start of both sequences to their end.
    std::vector<EditMove> path;
};

// Aligns `rows` (the first sequence) with `columns` (the second). When given,
// `before_column` is called with j before column j is filled, for every j that
// is a multiple of 100 (a progress trace for long documents). Throws
// std::length_error when the step table would not fit in memory's address
// range, std::bad_alloc when it cannot be allocated.
EditAlignment align_sequences(const std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& columns,
                              const std::function<void(std::size_t)>& before_column = {});

}  // namespace quillan
