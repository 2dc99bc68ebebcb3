// Point of a surface parameter line where the unit normal is perpendicular
// to a vector: one-variable Newton solve of vector . N(t) = 0 within the
// given bounds.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_newton.h"
#include "outside/varsell/vs_sfpoints.h"
#include "quellan/operations/partition_lines.h"

namespace {

constexpr bs_long kMaxIterations = 25;

// Carries the fixed inputs into the residual and the surface point back out. The point is
// overwritten by each evaluation, so after a solve it belongs to the last parameter tried. The
// vector is kept at its given length, which scales the residual; value_tol therefore acts as a
// cosine tolerance only for a unit vector.
struct PerpendicularSearch {
    const bspline_surface *surface;
    bs_short dir_flag; // nonzero: v solved, u held
    double u, v;
    double point[3];
    double vector[3];
    bs_long option;
};

bs_short normal_perpendicular_residual(bs_long *rc, const double *x, double *res, void **ctx) {
    auto *s = static_cast<PerpendicularSearch *>(*ctx);
    const bspline_surface *sf = s->surface;
    double t = x[0];
    // Only the running parameter is adjusted, against the knots of its own direction; the held one
    // goes to the evaluation as the caller gave it.
    if (s->dir_flag)
        BSadjpar(sf->v_knots, sf->v_order, sf->v_num_poles, &t, rc);
    else
        BSadjpar(sf->u_knots, sf->u_order, sf->u_num_poles, &t, rc);
    if (*rc != RC_OK) return FALSE;
    double n[3];
    bs_short aux = 0;
    if (!BSsfevaln(sf, s->dir_flag ? s->u : t, s->dir_flag ? t : s->v, s->option, &aux, s->point, n,
                   rc))
        return FALSE;
    res[0] = s->vector[0] * n[0] + s->vector[1] * n[1] + s->vector[2] * n[2];
    return TRUE;
}

} // namespace

extern "C" {

void BSsfnrpervc(const bspline_surface *surface, const double *vector, bs_short dir_flag, double u,
                 double v, double lower, double upper, bs_long option, bs_short *found,
                 double *point, double *param, bs_long *rc) {
    *rc = RC_OK;
    // Writing the bounds test as a negated comparison also rejects a NaN bound; equal bounds are
    // accepted.
    if (!surface || !vector || !found || !point || !param || !surface->u_knots ||
        !surface->v_knots || !bs::finite3(vector) || !std::isfinite(u) || !std::isfinite(v) ||
        !(lower <= upper)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfnrpervc");
    }
    *found = 0;
    PerpendicularSearch s{surface, dir_flag, u, v, {0, 0, 0}, {vector[0], vector[1], vector[2]},
                          option};
    // The running parameter's argument doubles as the start value. With dir_flag 1, u = 0.3 and v
    // = 0.5, the solve starts at v = 0.5 and u stays 0.3 throughout.
    double lo = lower, hi = upper, start = dir_flag ? v : u, sol = start;
    // Wrapping follows the periodic flag of the running direction, where the two-variable search
    // for a parallel normal uses the physical closure flags.
    bs_short closed = dir_flag ? (surface->v_periodic != 0) : (surface->u_periodic != 0);
    newton_problem p{};
    p.lower_bounds = &lo;
    p.upper_bounds = &hi;
    p.value_tol = BSparameters[BSTOLPAR_cos_tol];
    p.param_tol = BSparameters[BSTOLPAR_knot_tol];
    p.num_vars = 1;
    p.max_iterations = kMaxIterations;
    p.use_closed = 1;
    p.closed_flags = &closed;
    p.user_data = &s;
    p.start_values = &start;
    p.solution = &sol;
    const bs_short ok = BSqnwt(rc, &p, normal_perpendicular_residual);
    if (ok && *rc == RC_OK && p.iterations_used < kMaxIterations) {
        // The last residual call may have been a difference step: evaluate
        // at the solution itself.
        double n[3];
        bs_short aux = 0;
        if (BSsfevaln(surface, dir_flag ? u : sol, dir_flag ? sol : v, option, &aux, s.point, n,
                      rc)) {
            *found = 1;
            // point and param are written only here, so they keep their old contents whenever
            // *found is 0.
            for (int c = 0; c < 3; ++c) point[c] = s.point[c];
            *param = sol;
        }
    }
    bs::trace(rc, "BSsfnrpervc");
}

} // extern "C"
