// Exit of a surface/surface intersection from a four-dimensional parameter
// box: each face not holding the start is tried in turn, the intersection
// iterated onto it with that parameter held at the face and the three
// others started at the box centre; the first point found away from the
// start and inside the box (widened by the parameter tolerances) is the
// exit.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_surfhits.h"
#include "quellan/operations/intersection_box.h"

extern "C" void BSxcvsfbx2(const bspline_surface *surface1, const bspline_surface *surface2,
                           double ua_lo, double ua_hi, double va_lo, double va_hi, double ub_lo,
                           double ub_hi, double vb_lo, double vb_hi, double tol1, double tol2,
                           const double *start_point, double start_ua, double start_va,
                           double start_ub, double start_vb, bs_short *found, double *point,
                           double *ua, double *va, double *ub, double *vb, bs_long *rc) {
    *rc = RC_OK;
    if (!found || !point || !ua || !va || !ub || !vb || !start_point || !bs::finite3(start_point) ||
        !surface1 || !surface2) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSxcvsfbx2");
    }
    *found = 0;
    const double D = 100.0 * BSparameters[BSTOLPAR_dist_sq_tol];
    const double lo[4] = {ua_lo, va_lo, ub_lo, vb_lo}, hi[4] = {ua_hi, va_hi, ub_hi, vb_hi};
    const double start[4] = {start_ua, start_va, start_ub, start_vb};
    const double tol[4] = {tol1, tol1, tol2, tol2};
    double centre[4];
    for (int k = 0; k < 4; ++k) centre[k] = 0.5 * (lo[k] + hi[k]);
    double *out[4] = {ua, va, ub, vb};
    for (int face = 0; face < 8; ++face) {
        const int k = face / 2;
        const double limit = face % 2 == 0 ? lo[k] : hi[k];
        if (std::fabs(start[k] - limit) <= tol[k]) continue;
        for (int j = 0; j < 4; ++j) *out[j] = j == k ? limit : centre[j];
        if (!BScvsfiter(surface1, surface2, k, surface1->u_phy_closed, surface1->v_phy_closed,
                        surface2->u_phy_closed, surface2->v_phy_closed, tol1, tol2, point, ua, va,
                        ub, vb, found, rc))
            return bs::trace(rc, "BSxcvsfbx2");
        if (!*found) continue;
        bool inside = BSdistptpts(rc, point, start_point) >= D;
        for (int j = 0; j < 4 && inside; ++j)
            inside = *out[j] >= lo[j] - tol[j] && *out[j] <= hi[j] + tol[j];
        if (inside) return;
        *found = 0;
    }
}
