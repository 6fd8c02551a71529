/*
 * Aligns two symbol sequences in two passes joined by StepTable. The forward pass fills the
 * distance table one column at a time and packs each cell's step into the table; the backward pass
 * needs only those steps and walks from the far corner to the origin. The path is therefore
 * collected end first and reversed before it is returned.
 */
#include "evaluation/edit_alignment.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace quillan {

namespace {

// The steps of cells (1..n, 1..m), column by column, four cells to a byte.
// Each column starts on a byte of its own so that a column is written in one
// sequential run.
class StepTable {
public:
    StepTable(std::size_t rows, std::size_t columns) : m_stride((rows + 3) / 4) {
        // Dividing the limit instead of multiplying the sizes keeps the test itself from wrapping;
        // the zero check guards that division.
        if (columns != 0 && m_stride > std::numeric_limits<std::size_t>::max() / columns)
            throw std::length_error("alignment table too large");
        // Every byte is written by the fill before it is read: no zeroing.
        m_bytes.reset(new std::uint8_t[m_stride * columns]);
    }
    std::uint8_t* column(std::size_t j) { return m_bytes.get() + (j - 1) * m_stride; }
    EditMove at(std::size_t i, std::size_t j) const {
        const std::size_t cell = i - 1;
        const std::uint8_t byte = m_bytes[(j - 1) * m_stride + cell / 4];
        // Must mirror the packing in align_sequences, lowest bits first: row 6 is cell 5, so byte
        // 1 of the column, shifted right by 2.
        return static_cast<EditMove>((byte >> (2 * (cell % 4))) & 3u);
    }

private:
    std::size_t m_stride;
    std::unique_ptr<std::uint8_t[]> m_bytes;
};

}  // namespace

EditAlignment align_sequences(const std::vector<std::uint32_t>& rows, const std::vector<std::uint32_t>& columns,
                              const std::function<void(std::size_t)>& before_column) {
    const std::size_t n = rows.size();
    const std::size_t m = columns.size();
    StepTable steps(n, m);
    std::vector<std::size_t> previous(n + 1);
    std::vector<std::size_t> current(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        previous[i] = i;

    const std::uint32_t* row_symbols = rows.data();
    for (std::size_t j = 1; j <= m; ++j) {
        if (before_column && j % 100 == 0)
            before_column(j);
        const std::uint32_t symbol = columns[j - 1];
        std::size_t* cur = current.data();
        const std::size_t* prev = previous.data();
        cur[0] = j;
        std::uint8_t* out = steps.column(j);
        unsigned packed = 0;
        unsigned shift = 0;
        for (std::size_t i = 1; i <= n; ++i) {
            const std::size_t diagonal = prev[i - 1];
            const std::size_t up = cur[i - 1];
            const std::size_t left = prev[i];
            std::size_t best = diagonal;
            unsigned move = static_cast<unsigned>(EditMove::diagonal);
            if (up < best) {
                best = up;
                move = static_cast<unsigned>(EditMove::up);
            }
            if (left < best) {
                best = left;
                move = static_cast<unsigned>(EditMove::left);
            }
            // Only the distance depends on the symbols; the recorded step was chosen from the
            // neighbours alone.
            cur[i] = row_symbols[i - 1] == symbol ? diagonal : best + 1;
            packed |= move << shift;
            shift += 2;
            if (shift == 8) {
                *out++ = static_cast<std::uint8_t>(packed);
                packed = 0;
                shift = 0;
            }
        }
        // Writes a last, partly filled byte: 6 rows leave shift at 4. When n is a multiple of 4,
        // out already points past the column and must not be written.
        if (shift != 0)
            *out = static_cast<std::uint8_t>(packed);
        // After the swap the finished column is in previous, which is also where the distance is
        // read when there are no columns at all (it is then n).
        std::swap(previous, current);
    }

    EditAlignment result;
    result.distance = previous[n];
    result.path.reserve(n + m);
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 || j > 0) {
        // The borders are decided first because the table holds no cells for row or column 0, and
        // at() would wrap on them.
        const EditMove move = i == 0 ? EditMove::left : j == 0 ? EditMove::up : steps.at(i, j);
        result.path.push_back(move);
        if (move != EditMove::left)
            --i;
        if (move != EditMove::up)
            --j;
    }
    std::reverse(result.path.begin(), result.path.end());
    return result;
}

}  // namespace quillan
