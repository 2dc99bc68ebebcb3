// Surface point whose normal is parallel to a vector: both unit partials
// perpendicular to the vector, solved by Newton's method in (u, v) from the
// surface point nearest a given point.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_curvepts.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_newton.h"
#include "outside/varsell/vs_sfpoints.h"
#include "quellan/operations/partition_lines.h"

namespace {

// A solve is accepted only when it uses fewer iterations than this, so one that reaches 25 is
// reported as not found.
constexpr bs_long kMaxIterations = 25;

// Handed to the residual through user_data. The vector is copied in after it has been normalised,
// so the dot products with unit partials are cosines and can be held against cos_tol.
struct CollinearSearch {
    const bspline_surface *surface;
    double vector[3];
};

// Both components are zero when Su and Sv are each perpendicular to the vector, which puts the
// normal along it. The sense is not tested, so a normal pointing the opposite way passes too. ctx
// is the address of the user_data pointer, hence the extra dereference.
bs_short normal_collinear_residual(bs_long *rc, const double *x, double *res, void **ctx) {
    auto *s = static_cast<CollinearSearch *>(*ctx);
    const bspline_surface *sf = s->surface;
    double u = x[0], v = x[1], d[12];
    // BSadjpar works on local copies, so the solver's own x is not altered.
    BSadjpar(sf->u_knots, sf->u_order, sf->u_num_poles, &u, rc);
    if (*rc == RC_OK) BSadjpar(sf->v_knots, sf->v_order, sf->v_num_poles, &v, rc);
    if (*rc != RC_OK || !BSsfeval(sf, u, v, 1, d, rc)) return FALSE;
    double *su = d + 3, *sv = d + 6;
    if (!BSnorvec(rc, su) || !BSnorvec(rc, sv)) return FALSE;
    res[0] = BSdotp(rc, su, s->vector);
    res[1] = BSdotp(rc, sv, s->vector);
    return *rc == RC_OK ? TRUE : FALSE;
}

} // namespace

extern "C" {

void BSsfnrcolvc(const bspline_surface *surface, const double *point, double *vector,
                 bs_short *found, double *u, double *v, double *sf_point, bs_long *rc) {
    *rc = RC_OK;
    if (!surface || !point || !vector || !found || !u || !v || !sf_point || !surface->u_knots ||
        !surface->v_knots || !surface->poles || !bs::finite3(point) || !bs::finite3(vector)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSsfnrcolvc");
    }
    *found = 0;
    double ktol = 0;
    BSsfkttol2(surface->u_order, surface->v_order, surface->u_knots, surface->v_knots,
               surface->u_num_poles, surface->v_num_poles, surface->poles, surface->weights, &ktol,
               rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnrcolvc");
    // Scales the caller's array in place: vector comes back with unit length even when no point is
    // found.
    if (!BSnorvec(rc, vector)) return bs::trace(rc, "BSsfnrcolvc");
    double su = 0, sv = 0, foot[3], dist = 0;
    // Newton's method converges locally, so where several surface points qualify, the given point
    // influences which one is reached.
    if (!BSmdistptsf(rc, surface, point, &su, &sv, foot, &dist))
        return bs::trace(rc, "BSsfnrcolvc");
    bs::ScratchArray<bs_short> closed(2, rc);
    bs::ScratchArray<double> lower(2, rc), upper(2, rc), start(2, rc), solution(2, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSsfnrcolvc");
    closed[0] = surface->u_phy_closed != 0;
    closed[1] = surface->v_phy_closed != 0;
    // The valid range runs from knot order - 1 to knot num_poles; with order 4 and 6 poles that is
    // knots[3] to knots[6].
    lower[0] = surface->u_knots[surface->u_order - 1];
    lower[1] = surface->v_knots[surface->v_order - 1];
    upper[0] = surface->u_knots[surface->u_num_poles];
    upper[1] = surface->v_knots[surface->v_num_poles];
    start[0] = su, start[1] = sv;
    solution[0] = su, solution[1] = sv;
    CollinearSearch s{surface, {vector[0], vector[1], vector[2]}};
    newton_problem p{};
    p.lower_bounds = lower.data();
    p.upper_bounds = upper.data();
    p.value_tol = BSparameters[BSTOLPAR_cos_tol];
    p.param_tol = ktol;
    p.num_vars = 2;
    p.max_iterations = kMaxIterations;
    p.use_closed = 1;
    p.closed_flags = closed.data();
    p.user_data = &s;
    p.start_values = start.data();
    p.solution = solution.data();
    BSqnwt(rc, &p, normal_collinear_residual);
    // Reaching the cap is not an error: *found stays 0, and u, v and sf_point are left unwritten.
    if (*rc == RC_OK && p.iterations_used < kMaxIterations) {
        if (BSsfeval(surface, solution[0], solution[1], 0, sf_point, rc)) {
            *found = 1;
            *u = solution[0];
            *v = solution[1];
        }
    }
    bs::trace(rc, "BSsfnrcolvc");
}

} // extern "C"
