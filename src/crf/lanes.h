// Rows of doubles processed four at a time, for the hot loops of training.
//
// A row of L label values is stored in padded(L) entries, a multiple of eight, so
// the loops over a row take two vectors of four at a time and need no remainder. Each lane is computed by the same
// sequence of IEEE multiplications and additions (never fused) whatever the
// instruction set, so results do not depend on the processor the code runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The functions take and give vectors by value; they are always inlined, so the
// calling convention of such values, which differs with the instruction set, never
// matters.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#define QUILLAN_LANES_INLINE inline __attribute__((always_inline))

namespace quillan::crf::lanes {

using Vec = double __attribute__((vector_size(32)));
using Bits = std::uint64_t __attribute__((vector_size(32)));

constexpr size_t kWidth = 4;

constexpr size_t kBlock = 2 * kWidth;

constexpr size_t padded(size_t n) { return (n + kBlock - 1) / kBlock * kBlock; }

QUILLAN_LANES_INLINE Vec load(const double* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QUILLAN_LANES_INLINE void store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }
QUILLAN_LANES_INLINE Vec broadcast(double x) { return Vec{x, x, x, x}; }

// out[0..n) = Σ_{i < rows} x[i] · m[i·n + 0..n), each lane summed in the order of i.
// n is a multiple of kBlock.
QUILLAN_LANES_INLINE void combine_rows(const double* __restrict x, const double* __restrict m, size_t rows, size_t n,
                                       double* __restrict out) {
    size_t j = 0;
    for (; j + 2 * kBlock <= n; j += 2 * kBlock) {
        Vec a0 = broadcast(0.0), a1 = a0, a2 = a0, a3 = a0;
        const double* row = m + j;
        for (size_t i = 0; i < rows; ++i, row += n) {
            const Vec xi = broadcast(x[i]);
            a0 += xi * load(row);
            a1 += xi * load(row + kWidth);
            a2 += xi * load(row + 2 * kWidth);
            a3 += xi * load(row + 3 * kWidth);
        }
        store(out + j, a0);
        store(out + j + kWidth, a1);
        store(out + j + 2 * kWidth, a2);
        store(out + j + 3 * kWidth, a3);
    }
    if (j < n) {
        Vec a0 = broadcast(0.0), a1 = a0;
        const double* row = m + j;
        for (size_t i = 0; i < rows; ++i, row += n) {
            const Vec xi = broadcast(x[i]);
            a0 += xi * load(row);
            a1 += xi * load(row + kWidth);
        }
        store(out + j, a0);
        store(out + j + kWidth, a1);
    }
}

// out[0..n) += in[0..n), n a multiple of kBlock.
QUILLAN_LANES_INLINE void add(double* __restrict out, const double* __restrict in, size_t n) {
    for (size_t j = 0; j < n; j += kBlock) {
        store(out + j, load(out + j) + load(in + j));
        store(out + j + kWidth, load(out + j + kWidth) + load(in + j + kWidth));
    }
}

// out[0..n) += in[0..n) · v, n a multiple of kBlock.
QUILLAN_LANES_INLINE void add_scaled(double* __restrict out, const double* __restrict in, double v, size_t n) {
    const Vec s = broadcast(v);
    for (size_t j = 0; j < n; j += kBlock) {
        store(out + j, load(out + j) + load(in + j) * s);
        store(out + j + kWidth, load(out + j + kWidth) + load(in + j + kWidth) * s);
    }
}

// e^x for x <= 0, to within 2 units in the last place; 0 below -708 (where e^x
// would be subnormal) and for -infinity.
QUILLAN_LANES_INLINE Vec exp_nonpositive(Vec x) {
    const Vec shifter = broadcast(0x1.8p52);
    const Vec t = x * broadcast(0x1.71547652b82fep0) + shifter;  // x / ln 2 + 1.5·2^52
    const Vec n = t - shifter;                                     // x / ln 2, rounded
    // r = x - n·ln 2 in two steps; n·ln2_hi is exact, |r| <= ln 2 / 2.
    const Vec r = (x - n * broadcast(0x1.62e42fee00000p-1)) - n * broadcast(0x1.a39ef35793c76p-33);
    // e^r by its Taylor series to r^12 / 12!, whose remainder is below 2^-53 here.
    Vec p = broadcast(1.0 / 479001600.0);
    p = p * r + broadcast(1.0 / 39916800.0);
    p = p * r + broadcast(1.0 / 3628800.0);
    p = p * r + broadcast(1.0 / 362880.0);
    p = p * r + broadcast(1.0 / 40320.0);
    p = p * r + broadcast(1.0 / 5040.0);
    p = p * r + broadcast(1.0 / 720.0);
    p = p * r + broadcast(1.0 / 120.0);
    p = p * r + broadcast(1.0 / 24.0);
    p = p * r + broadcast(1.0 / 6.0);
    p = p * r + broadcast(0.5);
    p = p * r + broadcast(1.0);
    p = p * r + broadcast(1.0);
    // 2^n: the low bits of t hold n; shifted into the exponent field and added to
    // the bits of 1.0.
    Bits tb;
    std::memcpy(&tb, &t, sizeof tb);
    const Bits one = {0x3ff0000000000000, 0x3ff0000000000000, 0x3ff0000000000000, 0x3ff0000000000000};
    const Bits scale_bits = (tb << 52) + one;
    Vec scale;
    std::memcpy(&scale, &scale_bits, sizeof scale);
    const Vec result = p * scale;
    // Lanes below the range (or -infinity) give 0.
    const Bits keep = (Bits)(x >= broadcast(-708.0));
    Bits rb;
    std::memcpy(&rb, &result, sizeof rb);
    rb &= keep;
    Vec out;
    std::memcpy(&out, &rb, sizeof out);
    return out;
}

}  // namespace quillan::crf::lanes

#undef QUILLAN_LANES_INLINE
#pragma GCC diagnostic pop
