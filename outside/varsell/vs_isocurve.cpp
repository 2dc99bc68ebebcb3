// Iso-parameter curve of a surface: the fixed direction's pole rows (or
// columns), homogeneous coordinates included, are evaluated as one spline
// of the fixed parameter by the de Boor recurrence of BSevlcvbsp3.
#include <cmath>

#include "common/bs_records.hpp"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_isocurve.h"
#include "outside/varsell/vs_knots.h"

extern "C" {

bs_short BSconstprcv(bs_long *rc, const bspline_surface *surface, bs_short direction,
                     const double *value, bs_short option, bspline_curve *curve) {
    if (!surface || !value || !curve || (direction != 1 && direction != 2) || option != 0 ||
        !std::isfinite(*value) ||
        !bs::surface_record_ok(surface, bs::kNoOrderLimit, bs::KnotCheck::range) || !curve->poles ||
        !curve->knots || (surface->rational && !curve->weights)) {
        *rc = RC_INVALID;
        return FALSE;
    }
    const bspline_surface &sf = *surface;
    const bool run_u = direction == 2; // v fixed: the curve runs in u
    const bs_short order = run_u ? sf.u_order : sf.v_order;
    const bs_long n = run_u ? sf.u_num_poles : sf.v_num_poles;
    const bs_short fixed_order = run_u ? sf.v_order : sf.u_order;
    const bs_long fixed_n = run_u ? sf.v_num_poles : sf.u_num_poles;
    const double *fixed_knots = run_u ? sf.v_knots : sf.u_knots;
    const double *run_knots = run_u ? sf.u_knots : sf.v_knots;
    bs_long local = RC_OK, span = 0;
    if (!BSfindspn(&local, &fixed_order, &fixed_n, fixed_knots, value, &span)) {
        *rc = local != RC_OK ? local : RC_INVALID;
        return FALSE;
    }
    if (run_u) {
        // The pole rows are the "poles" of one spline in v with 3 n (and n)
        // values each.
        BSevlcvbsp3(3 * n, fixed_order, sf.poles, fixed_knots, span, 0, *value, curve->poles,
                    &local);
        if (sf.rational)
            BSevlcvbsp3(n, fixed_order, sf.weights, fixed_knots, span, 0, *value, curve->weights,
                        &local);
    } else {
        // Each row j is a spline in u; its value at u is pole j of the curve.
        for (bs_long j = 0; j < n && local == RC_OK; ++j) {
            BSevlcvbsp3(3, fixed_order, sf.poles + 3 * fixed_n * j, fixed_knots, span, 0, *value,
                        curve->poles + 3 * j, &local);
            if (sf.rational)
                BSevlcvbsp3(1, fixed_order, sf.weights + fixed_n * j, fixed_knots, span, 0, *value,
                            curve->weights + j, &local);
        }
    }
    if (local != RC_OK) {
        *rc = local;
        return FALSE;
    }
    for (bs_long k = 0; k < n + order; ++k) curve->knots[k] = run_knots[k];
    curve->order = order;
    curve->num_poles = n;
    curve->num_knots = n + order;
    curve->periodic = run_u ? sf.u_periodic : sf.v_periodic;
    curve->non_uniform = run_u ? sf.u_non_uniform : sf.v_non_uniform;
    curve->phy_closed = run_u ? sf.u_phy_closed : sf.v_phy_closed;
    curve->rational = sf.rational;
    curve->planar = 0;
    curve->num_boundaries = 0;
    return TRUE;
}

} // extern "C"
