// Fillet between two surfaces on the side of a reference point: the side
// of each surface is the sign of the surface normal at the foot of the
// reference point against the direction to the point.
#include "outside/varsell/vs_guard.hpp"
#include "outside/gostrin/gs_fillet.h"
#include "outside/varsell/vs_sfpoints.h"
#include "quellan/operations/surface_edits.h"

extern "C" {

void BSfilletsf(const bspline_surface *first, const bspline_surface *second, double radius,
                const double *ref_point, bspline_surface **fillet, bs_long *rc) {
    *rc = RC_OK;
    if (!first || !second || !ref_point || !fillet || !bs::finite3(ref_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfilletsf");
    }
    const double sq_tol = BSparameters[BSTOLPAR_dist_sq_tol];
    bs_short sides[2] = {0, 0};
    const bspline_surface *surfaces[2] = {first, second};
    for (int k = 0; k < 2; ++k) {
        double u = 0, v = 0, foot[3], dist = 0, point[3], normal[3], w[3];
        if (!BSmdistptsf(rc, surfaces[k], ref_point, &u, &v, foot, &dist) ||
            !BSsfarrevn(rc, surfaces[k], 1, &u, 1, &v, point, normal))
            return bs::trace(rc, "BSfilletsf");
        BSmkvec(rc, w, foot, ref_point);
        if (BSdistptpts(rc, foot, ref_point) < sq_tol) {
            *rc = RC_INVALID; // the reference point must lie off both surfaces
            return bs::trace(rc, "BSfilletsf");
        }
        if (!BSnorvec(rc, w)) return bs::trace(rc, "BSfilletsf");
        sides[k] = BSdotp(rc, w, normal) > 0 ? 1 : 0;
    }
    BSfilletsfd(first, second, radius, ref_point, sides[0], sides[1], fillet, rc);
    bs::trace(rc, "BSfilletsf");
}

} // extern "C"
