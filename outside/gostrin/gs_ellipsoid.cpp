// Ellipsoid of revolution: two rational quadratic quarter arcs along the
// meridian (half ellipse) times four along the parallel (full circle),
// the exact tensor-product rational form of a surface of revolution of a
// conic.
#include <cmath>

#include "common/bs_guard.hpp"
#include "outside/gostrin/gs_ellipsoid.h"

namespace {
constexpr double kS = 0.7071067811865476; // sqrt(2)/2
}

extern "C" {

void BSellpsd1(const double *centre, const double *axis, double radius, bspline_surface *surface,
               bs_long *rc) {
    if (!centre || !axis || !surface || !surface->poles || !surface->weights ||
        !surface->u_knots || !surface->v_knots || !bs::finite3(centre) || !bs::finite3(axis) ||
        !std::isfinite(radius) || !(radius > 0.0)) {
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

    static const double au[5] = {1, 1, 0, -1, -1}, eu[5] = {0, 1, 1, 1, 0};
    static const double wu[5] = {1, kS, 1, kS, 1};
    static const double c1[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static const double c2[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    static const double wv[9] = {1, kS, 1, kS, 1, kS, 1, kS, 1};
    static const double uk[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    static const double vk[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 5; ++i) {
            const double w = (i % 2 && j % 2) ? 0.5 : wu[i] * wv[j];
            double *p = surface->poles + 3 * (5 * j + i);
            for (int c = 0; c < 3; ++c)
                p[c] = w * (centre[c] + au[i] * a0[c] + eu[i] * (c1[j] * a1[c] + c2[j] * a2[c]));
            surface->weights[5 * j + i] = w;
        }
    for (int k = 0; k < 8; ++k) surface->u_knots[k] = uk[k];
    for (int k = 0; k < 12; ++k) surface->v_knots[k] = vk[k];
    surface->u_order = surface->v_order = 3;
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = surface->v_non_uniform = 1;
    surface->u_num_poles = 5;
    surface->v_num_poles = 9;
    surface->u_num_knots = 8;
    surface->v_num_knots = 12;
    surface->rational = 1;
    surface->planar = 0;
    surface->u_phy_closed = 0;
    surface->v_phy_closed = 1;
    surface->pos_orient = 1;
    surface->on_off = 0;
    surface->num_boundaries = 0;
    surface->boundaries = nullptr;
}

} // extern "C"
