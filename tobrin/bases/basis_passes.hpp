// One-direction passes of the power, Bezier and Legendre conversions
// (internal): patch sizes, Pascal prefix sums and parity-split passes.
#ifndef TOBRIN_BASES_BASIS_PASSES_HPP
#define TOBRIN_BASES_BASIS_PASSES_HPP

#include <cstddef>

#include "common/bs_types.h"

namespace bs {

// Highest degree of the Legendre-to-power table.
constexpr bs_long kMaxLegendreDegree = 63;

// Doubles of a patch of degrees (du, dv), or 0 when a degree is negative or
// the count does not fit a 32-bit quantity.
size_t patch_doubles(bs_long du, bs_long dv);

// In place: row[j] := sum over k <= j of C(d - k, j - k) row[k] (the
// repeated prefix sums of the power-to-Bezier change).
void pascal_prefix_sums(bs_long d, double *row);

// A kernel from one parity-split coefficient array of degree d to another.
using parity_kernel = void (*)(bs_long d, const double *in_split, double *out_split);

// One direction through a parity kernel: each of the n + 1 rows of d + 1
// coefficients is split by parity into work, converted into work + 2 (d/2 + 1)
// and merged back, coefficient k of row r stored at r + k (n + 1).  work
// holds 2 (d/2 + 1) + d + 1 doubles.
void parity_pass(bs_long d, bs_long n, const double *in, double *out_t, double *work,
                 parity_kernel kernel);

} // namespace bs

#endif
