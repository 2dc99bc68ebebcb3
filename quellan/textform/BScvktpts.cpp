// Curve points on the parameter list of the curve's knot vector.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BScvktpts(const bspline_curve *curve, bs_long per_span, bs_long *count_out, double *params_out,
               double *points_out, bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !points_out || !count_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvktpts");
    }
    BSktvals(curve->order, curve->num_knots, curve->knots, per_span, count_out, params_out, rc);
    if (*rc == RC_OK) BScvarrev0(rc, curve, params_out, *count_out, points_out);
    bs::trace(rc, "BScvktpts");
}

} // extern "C"
