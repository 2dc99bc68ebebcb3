// Arc length between two parameters through the span-wise adaptive
// Gauss-Legendre quadrature of BSarclen.
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"

extern "C" {

bs_short BSarclength(bs_long *rc, const bspline_curve *curve, const double *t0, const double *t1,
                     double *length) {
    if (!curve || !t0 || !t1 || !length) {
        *rc = RC_INVALID;
        return FALSE;
    }
    bs_long local = RC_OK;
    bs_short flag = 0;
    const double len = BSarclen(&local, &flag, curve, t0, t1, nullptr, nullptr);
    if (local != RC_OK || !flag) {
        *rc = local != RC_OK ? local : RC_FAILED;
        return FALSE;
    }
    *length = len;
    return TRUE;
}

} // extern "C"
