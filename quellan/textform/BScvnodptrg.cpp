// Curve points at the node values (Greville abscissae) of the curve inside
// a parameter range, with the curve's knot tolerance as the merge distance.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "quellan/textform/knot_lists.h"

extern "C" {

void BScvnodptrg(const bspline_curve *curve, const double *range_a, const double *range_b,
                 bs_long range_c, bs_long *count_out, double *params_out, double *points_out,
                 bs_long *rc) {
    *rc = RC_OK;
    if (!curve || !count_out || !points_out) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvnodptrg");
    }
    *count_out = 0;
    double tol = 0.0;
    BScvkttol2(curve->order, curve->knots, curve->num_poles, curve->poles, curve->weights, &tol,
               rc);
    if (*rc == RC_OK)
        BSnodvalrg(curve->order, curve->periodic, curve->num_knots, curve->knots, range_a, tol,
                   range_b, range_c, count_out, params_out, rc);
    if (*rc == RC_OK) BScvarrev0(rc, curve, params_out, *count_out, points_out);
    bs::trace(rc, "BScvnodptrg");
}

} // extern "C"
