// Arc length of a Bezier curve from its start to a parameter by varsell's
// adaptive quadrature, with the arc-length tolerance raised to the caller's
// tolerance when that is larger (and left raised).
#include "outside/varsell/vs_approx.h"
#include "outside/varsell/vs_core.h"
#include "quellan/ma/internal.hpp"
#include "quellan/ma/ma_arclength.h"

using namespace bs;

bs_short MAbezarclen(bs_long *rc, const bspline_curve *curve, const double *tol,
                     const bs_long *panel_bound, const double *t, double *length) {
    if (!rc) return FALSE;
    *rc = MA_SUCCESS;
    if (!curve || !curve->knots || curve->order < 1 || !tol || !t || !length || !ma_finite(*tol) ||
        !ma_finite(*t)) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbezarclen", FALSE);
    }
    if (*t < 0.0 || *t > 1.0) {
        *rc = MA_OUT_OF_RANGE;
        return ma_exit(rc, "MAbezarclen", FALSE);
    }
    bs_long local = RC_OK;
    if (*tol > BSparameters[BSTOLPAR_arclen_tol]) {
        BSchangepar(&local, BSTOLPAR_arclen_tol, *tol);
        if (local != RC_OK) {
            *rc = MA_FAILURE;
            return ma_exit(rc, "MAbezarclen", FALSE);
        }
    }
    const double t0 = curve->knots[curve->order - 1];
    if (!BSarclength(&local, curve, &t0, t, length) || local != RC_OK) {
        *rc = MA_FAILURE;
        return ma_exit(rc, "MAbezarclen", FALSE);
    }
    return TRUE;
}
