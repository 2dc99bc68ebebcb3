// Reparameterisation q(t) = p(a + s t): a Taylor shift by a through
// repeated synthetic division, then coefficient i scaled by s^i.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

extern "C" {

bs_short BSnewpoly1(bs_long *rc, const bs_short *degree, const double *coef_in, const double *a,
                    const double *s, double *coef_out) {
    *rc = RC_OK;
    if (!degree || !coef_in || !a || !s || !coef_out || *degree < 0) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSnewpoly1");
        return FALSE;
    }
    const bs_long d = *degree;
    if (coef_out != coef_in) std::memmove(coef_out, coef_in, sizeof(double) * (size_t)(d + 1));
    double *c = coef_out;
    for (bs_long i = 0; i < d; ++i)
        for (bs_long j = d - 1; j >= i; --j) c[j] = c[j + 1] * *a + c[j];
    double f = 1.0;
    for (bs_long i = 1; i <= d; ++i) {
        f *= *s;
        c[i] *= f;
    }
    return TRUE;
}

} // extern "C"
