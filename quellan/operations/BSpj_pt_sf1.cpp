// Projection of a point along a direction onto a surface, keeping the hits
// in front of the point: the line hits of the outside projection, compacted
// in their order to those whose coordinate along the unit direction is
// positive or within dist_tol of zero.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/internal.hpp"
#include "quellan/operations/surface_projection.h"

extern "C" void BSpj_pt_sf1(const bspline_surface *surface, const double *point, double *direction,
                            bs_long *count, double **hits, double **params1, double **params2,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!count || !hits || !params1 || !params2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpj_pt_sf1");
    }
    *count = 0;
    *hits = *params1 = *params2 = nullptr;
    if (!surface || !point || !direction || !bs::finite3(point) || !bs::finite3(direction)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpj_pt_sf1");
    }
    if (!BSnorvec(rc, direction)) return bs::trace(rc, "BSpj_pt_sf1");
    bs_long n = 0;
    if (!BSpj_pt_sf(surface, point, direction, &n, hits, params1, params2, rc))
        return bs::trace(rc, "BSpj_pt_sf1");
    if (n < 1) return;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const bs::P3 P = bs::p3(point), D = bs::p3(direction);
    bs_long kept = 0;
    for (bs_long i = 0; i < n; ++i) {
        const double a = bs::dot3(bs::p3(*hits + 3 * i) - P, D);
        if (!(a > 0.0 || std::fabs(a) < tol)) continue;
        for (int c = 0; c < 3; ++c) (*hits)[3 * kept + c] = (*hits)[3 * i + c];
        (*params1)[kept] = (*params1)[i];
        (*params2)[kept] = (*params2)[i];
        ++kept;
    }
    *count = kept;
    if (kept == 0) {
        BSdbgfree(*hits);
        BSdbgfree(*params1);
        BSdbgfree(*params2);
        *hits = *params1 = *params2 = nullptr;
    }
}
