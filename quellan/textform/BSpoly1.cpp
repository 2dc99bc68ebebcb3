// Value of a power-basis polynomial by Horner's rule.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/basis_spans.h"

extern "C" {

bs_short BSpoly1(bs_long *rc, const bs_short *degree, const double *coef, const double *x,
                 double *value_out) {
    *rc = RC_OK;
    if (!degree || !coef || !x || !value_out || *degree < 0) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSpoly1");
        return FALSE;
    }
    // coef holds degree + 1 values, constant term first. With {1, 2, 3} at x = 2, v goes 3, 8, 17;
    // degree 0 skips the loop.
    double v = coef[*degree];
    for (bs_long i = *degree - 1; i >= 0; --i) v = v * *x + coef[i];
    *value_out = v;
    return TRUE;
}

} // extern "C"
