// Right circular cylinder from its axis and a point of it: the full circle
// about p0 through p0 + (q - foot of q on the axis), in the plane normal
// to the axis, is the row v = 0; the row v = 1 is that circle moved along
// the axis (unweighted, moved, weighted again).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_lines.h"
#include "quellan/textform/cylinders_ellipsoids.h"

namespace {
// Validates the two axis points and q, projects q onto the axis line to get the radius, lets
// BSprepcircp build the full circle in local arrays, and copies that circle twice into the
// surface. The caller must supply the surface's arrays, with room for two rows of circle poles and
// weights, the circle's knots and four v knots. The surface is written only after the circle
// succeeds, so the failure exits leave it untouched.
constexpr int kMaxPoles = 7, kMaxKnots = 10;
}

extern "C" {

bs_short BScylaxptrm(bs_long *rc, const double *p0, const double *p1, const double *q,
                     bs_short orient, bspline_surface *surface) {
    *rc = RC_OK;
    if (!p0 || !p1 || !q || !surface || !surface->poles || !surface->weights || !surface->u_knots ||
        !surface->v_knots || !bs::finite3(p0) || !bs::finite3(p1) || !bs::finite3(q)) {
        *rc = RC_INVALID;
        bs::trace(rc, "BScylaxptrm");
        return FALSE;
    }
    const double tol = BSparameters[BSTOLPAR_dist_tol];
    double axis[3], line[6], foot[3];
    BSmkvec(rc, axis, p0, p1);
    if (BSdistptpt(rc, p0, p1) < tol) {
        *rc = RC_INVALID;
        bs::trace(rc, "BScylaxptrm");
        return FALSE;
    }
    for (int c = 0; c < 3; ++c) line[c] = p0[c], line[3 + c] = p1[c];
    if (!BSproj0(rc, q, line, foot)) {
        bs::trace(rc, "BScylaxptrm");
        return FALSE;
    }
    // The distance from q to its foot is the radius, so a point on the axis would give a circle
    // with no size.
    if (BSdistptpt(rc, foot, q) < tol) { // zero radius
        *rc = RC_INVALID;
        bs::trace(rc, "BScylaxptrm");
        return FALSE;
    }
    double start[3], normal[3];
    // Only q's offset from the axis matters, not its height along it. With p0 = (0,0,0), p1 =
    // (0,0,2) and q = (3,0,5) the foot is (0,0,5) and start is (3,0,0). A zero orient flips the
    // circle's normal, while axis itself keeps its sign, so the second row still lies on p1's
    // side.
    for (int c = 0; c < 3; ++c) {
        start[c] = p0[c] + (q[c] - foot[c]);
        normal[c] = orient ? axis[c] : -axis[c];
    }
    double cpoles[3 * kMaxPoles], cweights[kMaxPoles], cknots[kMaxKnots], aux[3];
    bspline_curve circle{};
    circle.poles = cpoles;
    circle.weights = cweights;
    circle.knots = cknots;
    bs_long nspans = 0;
    if (!BSprepcircp(rc, p0, start, normal, &circle, aux, &nspans)) {
        bs::trace(rc, "BScylaxptrm");
        return FALSE;
    }
    const bs_long m = circle.num_poles;
    surface->u_order = circle.order;
    surface->v_order = 2;
    surface->u_num_poles = m;
    surface->v_num_poles = 2;
    surface->u_num_knots = circle.num_knots;
    surface->v_num_knots = 4;
    for (bs_long k = 0; k < circle.num_knots; ++k) surface->u_knots[k] = cknots[k];
    surface->v_knots[0] = surface->v_knots[1] = 0.0;
    surface->v_knots[2] = surface->v_knots[3] = 1.0;
    // Stored poles are already multiplied by their weights, so adding the axis directly would move
    // each one by a wrong amount. For w = 0.5, a stored x of 1 is really 2; an axis x of 2 moves
    // it to 4, stored as 2.
    for (bs_long i = 0; i < m; ++i) {
        const double w = cweights[i];
        for (int c = 0; c < 3; ++c) {
            surface->poles[3 * i + c] = cpoles[3 * i + c];
            surface->poles[3 * (m + i) + c] = w * (cpoles[3 * i + c] / w + axis[c]);
        }
        surface->weights[i] = surface->weights[m + i] = w;
    }
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = 1;
    surface->v_non_uniform = 0;
    surface->rational = 1;
    surface->planar = 0;
    surface->u_phy_closed = 1;
    surface->v_phy_closed = 0;
    surface->num_boundaries = 0;
    surface->boundaries = nullptr;
    return TRUE;
}

} // extern "C"
