// Relative position of two circles in the XY plane and their intersection
// points: with d the centre distance, a = (r1^2 + d^2 - r2^2) / (2d) is the
// distance from centre 1 to the common chord and h = sqrt(r1^2 - a^2) its
// half length.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "quellan/textform/arcs_circles.h"

extern "C" bs_short BScircle4(bs_long *rc, const double *c1, const double *r1p, const double *c2,
                              const double *r2p, bs_short *code, double *p1, double *p2) {
    *rc = RC_OK;
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    const double ztol = BSparameters[BSTOLPAR_dist_sq_tol];
    if (!c1 || !c2 || !r1p || !r2p || !code || !p1 || !p2 || !bs::finite3(c1) || !bs::finite3(c2) ||
        !std::isfinite(*r1p) || !std::isfinite(*r2p) || std::fabs(c1[2]) > ztol ||
        std::fabs(c2[2]) > ztol || !(*r1p >= tol) || !(*r2p >= tol)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BScircle4");
        return FALSE;
    }
    const double r1 = *r1p, r2 = *r2p;
    const double dx = c2[0] - c1[0], dy = c2[1] - c1[1], dz = c2[2] - c1[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    bs_short c;
    if (d < tol && std::fabs(r1 - r2) < tol)
        c = CIRCLES_SAME;
    else if (d < tol && r2 > r1)
        c = CIRCLE1_INSIDE;
    else if (d < tol && r2 < r1)
        c = CIRCLE2_INSIDE;
    else if (d - (r1 + r2) > tol)
        c = CIRCLES_APART;
    else if (r1 + d < r2)
        c = CIRCLE1_INSIDE;
    else if (r2 + d < r1)
        c = CIRCLE2_INSIDE;
    else if (std::fabs(r2 - (r1 + d)) < tol)
        c = CIRCLE1_TOUCH_INSIDE;
    else if (std::fabs(r1 - (r2 + d)) < tol)
        c = CIRCLE2_TOUCH_INSIDE;
    else if (std::fabs(d - (r1 + r2)) < tol)
        c = CIRCLES_TOUCH_OUTSIDE;
    else if ((r1 + r2) - d > tol)
        c = CIRCLES_CROSS;
    else
        c = CIRCLES_TOUCH_OUTSIDE; // d - (r1 + r2) exactly at the tolerance: touching
    *code = c;
    if (c == CIRCLES_SAME || c == CIRCLES_APART || c == CIRCLE1_INSIDE || c == CIRCLE2_INSIDE)
        return TRUE;
    const double a = (r1 * r1 + d * d - r2 * r2) / (2 * d);
    const double h = std::sqrt(std::fabs(r1 * r1 - a * a));
    if (std::fabs(h) > tol) c = CIRCLES_CROSS;
    *code = c;
    const double ux = dx / d, uy = dy / d;
    p1[0] = c1[0] + a * ux - h * uy;
    p1[1] = c1[1] + a * uy + h * ux;
    p1[2] = 0.0;
    if (c == CIRCLES_CROSS) {
        p2[0] = c1[0] + a * ux + h * uy;
        p2[1] = c1[1] + a * uy - h * ux;
        p2[2] = 0.0;
    }
    return TRUE;
}
