// Normal foot from a point on a one-span patch: the nearest point of a grid
// of 2 order - 1 values per direction (2 order - 3 inside the span and its
// ends) starts a Newton iteration on (S - P) . Su = (S - P) . Sv = 0; a start
// on a v edge is moved 1/100 of the span into the patch, where the normal
// of a collapsed edge or corner is defined.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/surface_projection.h"
#include "quellan/textform/knot_lists.h"

namespace {

bs_long per_span(bs_short order) { return order <= 2 ? 2 : 2 * order - 3; }

// Parameter count of BSsfktpts for per interior values in each span longer
// than param_space_tol.
bs_long grid_count(bs_short order, bs_long n, const double *knots, bs_long per) {
    bs_long spans = 0;
    for (bs_long i = order; i <= n; ++i)
        if (std::fabs(knots[i] - knots[i - 1]) > BSparameters[BSTOLPAR_param_space_tol]) ++spans;
    return 1 + (per + 1) * spans;
}

} // namespace

extern "C" bs_short BSptperppch(bs_long *rc, bspline_surface *patch, const double *point,
                                bs_long *found, double *u, double *v, double *foot,
                                double *distance) {
    *rc = RC_OK;
    if (!found || !u || !v || !foot || !distance || !point || !bs::finite3(point) ||
        !bs::surface_ok(patch)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BSptperppch");
        return FALSE;
    }
    *found = 0;
    if (!patch->rational) patch->weights = nullptr;
    double tk = 0.0;
    BSsfkttol2(patch->u_order, patch->v_order, patch->u_knots, patch->v_knots, patch->u_num_poles,
               patch->v_num_poles, patch->poles, patch->weights, &tk, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperppch"), FALSE;
    const bs_long cu = per_span(patch->u_order), cv = per_span(patch->v_order);
    const bs_long mu = grid_count(patch->u_order, patch->u_num_poles, patch->u_knots, cu);
    const bs_long mv = grid_count(patch->v_order, patch->v_num_poles, patch->v_knots, cv);
    bs::ScratchArray<double> us((size_t)mu, rc), vs((size_t)mv, rc), pts(3 * (size_t)(mu * mv), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperppch"), FALSE;
    bs_long nu = 0, nv = 0, np = 0;
    BSsfktpts(patch, cu, cv, &nu, &nv, us.data(), vs.data(), &np, pts.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSptperppch"), FALSE;
    bs_long best = 0;
    double bd = -1.0;
    for (bs_long k = 0; k < np; ++k) {
        const double d = BSdistptpt(rc, point, pts.data() + 3 * k);
        if (bd < 0.0 || d < bd) bd = d, best = k;
    }
    double start[2] = {us[(size_t)(best % nu)], vs[(size_t)(best / nu)]};
    const double ua = patch->u_knots[patch->u_order - 1], ub = patch->u_knots[patch->u_num_poles];
    const double va = patch->v_knots[patch->v_order - 1], vb = patch->v_knots[patch->v_num_poles];
    const double du = (ub - ua) / 100.0, dv = (vb - va) / 100.0;
    const bool near_va = std::fabs(start[1] - va) < tk, near_vb = std::fabs(start[1] - vb) < tk;
    if (near_va || near_vb) {
        start[1] += near_va ? dv : -dv;
        start[0] += std::fabs(start[0] - ua) < tk ? du : -du;
    }
    if (!BSptnorpch(point, patch, start, found, distance, u, v, foot, rc))
        return bs::trace(rc, "BSptperppch"), FALSE;
    return TRUE;
}
