// Power-to-Bernstein matrix: t^r = sum over s >= r of C(s, r) / C(n-1, r)
// B_s(t), so Bezier pole s is the sum over r of a_r C(s, r) / C(n-1, r).
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/basis_spans.h"

extern "C" {

void BSrevbincof(bs_long n, bs_short transpose, double *matrix_out, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !matrix_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSrevbincof");
    }
    for (bs_long q = 0; q < n * n; ++q) matrix_out[q] = 0.0;
    const bs_long top = n - 1;
    for (bs_long r = 0; r < n; ++r)
        for (bs_long s = r; s < n; ++s) {
            const double num = (double)BScomb(rc, &s, &r);
            if (*rc != RC_OK) return bs::trace(rc, "BSrevbincof");
            const double den = (double)BScomb(rc, &top, &r);
            if (*rc != RC_OK) return bs::trace(rc, "BSrevbincof");
            matrix_out[transpose ? n * s + r : n * r + s] = num / den;
        }
    matrix_out[0] = 1.0;
}

} // extern "C"
