// Helpers shared by the routines of this directory (internal, never exported).
#ifndef TOBRIN_IMPLICIT_INTERNAL_HPP
#define TOBRIN_IMPLICIT_INTERNAL_HPP

#include "common/bs_types.h"

namespace bs {

// ---- resolution of implicit curves ---------------------------------------

// Coincidence tolerance of computed parameters and points (50 x 2^-52).
constexpr double kUvCoincide = 1.1102230246251565e-14;

// Rows of a uv curve block of the given rational code (2, 3 or 4); 0 for a
// code outside 0..4.
inline bs_long uv_block_rows(bs_long code) {
    switch (code) {
    case 0: return 2;
    case 1:
    case 2: return 3;
    case 3:
    case 4: return 4;
    default: return 0;
    }
}

// out = the legendre2_array in (degrees (du, dv), u index fastest) with v
// index fastest: out[i (dv + 1) + j] = in[j (du + 1) + i].  out != in.
void transpose_uv(bs_long du, bs_long dv, const double *in, double *out);

// Value of a uv block (degree n, code) at t = -1 (first) or t = 1.
void uv_block_end(bs_long n, bs_long code, const double *block, bool at_end, double *u,
                  double *v);

} // namespace bs

#endif
