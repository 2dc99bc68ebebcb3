// Chebyshev coefficients to Legendre coefficients: closed forms up to degree 3, the parity-split table of the
// outside layer above (coefficient i depends on inputs i, i + 2, ... only,
// and is written after they are read, so the conversion may run in place).
#include "outside/varsell/vs_chebyshev.h"
#include "tobrin/bases/chebyshev_conversions.h"
#include "tobrin/bases/internal.hpp"

extern "C" void BStchtlgd(bs_long d, const double *in, double *out, bs_long *rc) {
    *rc = RC_OK;
    if (d < 0 || !in || !out || d > 127) {
        *rc = d > 127 ? RC_UNSUPPORTED : RC_INVALID;
        return;
    }
    if (d <= 3) {
        const double a0 = in[0], a1 = d >= 1 ? in[1] : 0.0, a2 = d >= 2 ? in[2] : 0.0,
                     a3 = d >= 3 ? in[3] : 0.0;
        if (d <= 1) {
            out[0] = a0;
            if (d == 1) out[1] = a1;
            return;
        }
        out[0] = a0 - 0.3333333333333333 * a2;
        out[1] = a1 - 0.6 * a3;
        out[2] = 1.3333333333333333 * a2;
        if (d == 3) out[3] = 1.6 * a3;
        return;
    }
    bs::parity_table_convert(d, in, out, BStch_to_lgd, 64);
}
