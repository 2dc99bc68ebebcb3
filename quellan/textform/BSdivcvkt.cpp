// Evenly spaced parameters over a curve's range; the last is the end knot.
#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BSdivcvkt(bs_long n, const bspline_curve *curve, double *params_out, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !curve->knots || (n > 0 && !params_out) || curve->num_poles < curve->order ||
        curve->order < 1) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSdivcvkt");
    }
    if (n < 1) return;
    const double a = curve->knots[curve->order - 1], b = curve->knots[curve->num_poles];
    for (bs_long i = 0; i + 1 < n; ++i) params_out[i] = i * ((b - a) / (n - 1)) + a;
    params_out[n - 1] = b;
}

} // extern "C"
