// Bernstein-to-power matrix: B_i(t) = C(n-1, i) t^i (1 - t)^(n-1-i) has the
// power coefficients C(n-1, i) C(n-1-i, j-i) (-1)^(i+j) for j >= i.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_spans.h"
#include "quellan/textform/basis_spans.h"

extern "C" {

void BSbincof(bs_long n, bs_short transpose, double *matrix_out, bs_long *rc) {
    *rc = RC_OK;
    if (n < 1 || !matrix_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbincof");
    }
    // Entries with j < i are not visited below, so they must be zero beforehand.
    for (bs_long q = 0; q < n * n; ++q) matrix_out[q] = 0.0;
    const bs_long top = n - 1;
    // For n = 3 and i = 1 the row becomes 0, 2, -2: C(2,1) = 2 times C(1,0) and C(1,1), with signs
    // + and -.
    for (bs_long i = 0; i + 1 < n; ++i)
        for (bs_long j = i; j < n; ++j) {
            const bs_long t2 = n - 1 - i, b2 = j - i;
            const double c1 = BScomb(rc, &t2, &b2);
            if (*rc != RC_OK) return bs::trace(rc, "BSbincof");
            const double c2 = BScomb(rc, &top, &i);
            if (*rc != RC_OK) return bs::trace(rc, "BSbincof");
            const double sign = BSpower(rc, -1.0, i + j);
            if (*rc != RC_OK) return bs::trace(rc, "BSbincof");
            matrix_out[transpose ? n * j + i : n * i + j] = c1 * c2 * sign;
        }
    // The last polynomial is t^(n-1) alone, which the loop leaves out; for n = 1 this is the whole
    // matrix.
    matrix_out[n * n - 1] = 1.0;
}

} // extern "C"
