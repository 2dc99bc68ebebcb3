// Chebyshev conversions (internal): the closed forms up to degree 3 and the
// parity-split tables of the outside layer above.
#ifndef TOBRIN_BASES_CHEBYSHEV_TABLES_HPP
#define TOBRIN_BASES_CHEBYSHEV_TABLES_HPP

#include "common/bs_types.h"

namespace bs {

// out[2r] = sum_m table[R(r) + m] in[2r + 2m] and the odd outputs from the
// odd triangle (at M (M + 1) / 2), rows R(r) = M r - r (r - 1) / 2; output
// i is written after inputs i, i + 2, ... are read (in place allowed).
inline void parity_table_convert(bs_long d, const double *in, double *out, const double *table,
                                 bs_long M) {
    const bs_long odd = M * (M + 1) / 2;
    for (bs_long i = 0; i <= d; ++i) {
        const bs_long r = i / 2, base = (i % 2) ? odd : 0;
        const double *row = table + base + M * r - r * (r - 1) / 2;
        double s = 0.0;
        for (bs_long m = 0; i + 2 * m <= d; ++m) s += row[m] * in[i + 2 * m];
        out[i] = s;
    }
}

// Parity-split tables of the outside layer hold M = 32 rows per parity for
// the power basis (degrees up to 63) and M = 64 for the Legendre basis
// (degrees up to 127).
constexpr bs_long kPowerTableRows = 32;
constexpr bs_long kLegendreTableRows = 64;

// The closed forms of a conversion up to degree 3: out[0] = a0 + c02 a2,
// out[1] = a1 + c13 a3, out[2] = c22 a2, out[3] = c33 a3 (degree 0 and 1
// copy the input).
struct LowDegreeForms {
    double c02, c13, c22, c33;
};

// One conversion of the Chebyshev trio: RC_INVALID for d < 0 or a null
// array, RC_UNSUPPORTED above degree 2 M - 1 of the table; the closed forms
// up to degree 3, the table above (in place allowed either way).
inline void chebyshev_convert(bs_long d, const double *in, double *out, const LowDegreeForms &forms,
                              const double *table, bs_long M, bs_long *rc) {
    *rc = RC_OK;
    const bs_long max_degree = 2 * M - 1;
    if (d < 0 || !in || !out || d > max_degree) {
        *rc = d > max_degree ? RC_UNSUPPORTED : RC_INVALID;
        return;
    }
    if (d > 3) return parity_table_convert(d, in, out, table, M);
    const double a0 = in[0], a1 = d >= 1 ? in[1] : 0.0, a2 = d >= 2 ? in[2] : 0.0,
                 a3 = d >= 3 ? in[3] : 0.0;
    if (d <= 1) {
        out[0] = a0;
        if (d == 1) out[1] = a1;
        return;
    }
    out[0] = a0 + forms.c02 * a2;
    out[1] = a1 + forms.c13 * a3;
    out[2] = forms.c22 * a2;
    if (d == 3) out[3] = forms.c33 * a3;
}

} // namespace bs

#endif
