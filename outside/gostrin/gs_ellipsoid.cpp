// Ellipsoid of revolution: two rational quadratic quarter arcs along the
// meridian (half ellipse) times four along the parallel (full circle),
// the exact tensor-product rational form of a surface of revolution of a
// conic.
#include <cmath>

#include "common/bs_ellipsoid.hpp"
#include "common/bs_math.hpp"
#include "outside/gostrin/gs_ellipsoid.h"
#include "outside/varsell/vs_core.h"

extern "C" {

void BSellpsd1(const double *centre, const double *axis, double radius, bspline_surface *surface,
               bs_long *rc) {
    if (!centre || !axis || !surface || !surface->poles || !surface->weights || !surface->u_knots ||
        !surface->v_knots || !bs::finite3(centre) || !bs::finite3(axis) || !std::isfinite(radius) ||
        !(radius > 0.0)) {
        *rc = RC_INVALID;
        return;
    }
    double a0[3] = {axis[0], axis[1], axis[2]};
    bs_long local = RC_OK;
    double unit[3] = {axis[0], axis[1], axis[2]};
    if (!BSnorvec(&local, unit)) {
        *rc = local;
        return;
    }
    // e1: perpendicular to the axis, from the coordinate axis least aligned
    // with it; e2 = unit axis x e1 completes a right-handed frame.
    int least = 0;
    for (int c = 1; c < 3; ++c)
        if (std::fabs(unit[c]) < std::fabs(unit[least])) least = c;
    double ref[3] = {0, 0, 0}, e1[3], e2[3];
    ref[least] = 1.0;
    BScrossp(&local, unit, ref, e1);
    BSnorvec(&local, e1);
    BScrossp(&local, unit, e1, e2);
    double a1[3], a2[3];
    for (int c = 0; c < 3; ++c) a1[c] = radius * e1[c], a2[c] = radius * e2[c];

    bs::ellipsoid_net(centre, a0, a1, a2, surface);
    for (int k = 0; k < 45; ++k)
        for (int c = 0; c < 3; ++c) surface->poles[3 * k + c] *= surface->weights[k];
    surface->boundaries = nullptr;
}

} // extern "C"
