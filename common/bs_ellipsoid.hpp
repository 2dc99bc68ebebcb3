// The exact rational biquadratic net of an ellipsoid, shared by the
// ellipsoid constructions of quellan and of the outside library gostrin
// (C++ inside the libraries, never across the C boundary).
#ifndef BS_ELLIPSOID_HPP
#define BS_ELLIPSOID_HPP

#include "common/bs_types.h"

namespace bs {

// Writes into a caller's surface with room for 45 poles, 45 weights, 8 u
// knots and 12 v knots the ellipsoid X = centre + cos(phi) a0 +
// sin(phi) (cos(theta) a1 + sin(theta) a2) for conjugate semi-axes a0, a1,
// a2: u the half meridian from centre + a0 to centre - a0 (two quarter
// arcs, knots 0 0 0 .5 .5 1 1 1), v the full circle in the plane of a1 and
// a2 from a1 towards a2 (four quarter arcs, knots 0 0 0 .25 .25 .5 .5 .75
// .75 1 1 1).  Pole (i, j) is centre + au_i a0 + eu_i E_j with E_j the
// corner or edge point of the square on a1, a2, NOT yet multiplied by its
// weight wu_i wv_j (wu = 1 s 1 s 1, wv = 1 s 1 s 1 s 1 s 1, s = sqrt(2)/2,
// s s written as 0.5 exactly).  Orders 3, 5 x 9 poles, rational,
// v_phy_closed 1, pos_orient 1, every other flag 0 and no boundaries
// counted; the boundaries pointer is left as it is.
inline void ellipsoid_net(const double *centre, const double *a0, const double *a1,
                          const double *a2, bspline_surface *surface) {
    constexpr double kS = 0.7071067811865476; // sqrt(2)/2
    constexpr int kU = 5, kV = 9;
    static const double au[kU] = {1, 1, 0, -1, -1}, eu[kU] = {0, 1, 1, 1, 0};
    static const double wu[kU] = {1, kS, 1, kS, 1};
    // E_j = c1_j a1 + c2_j a2.
    static const double c1[kV] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static const double c2[kV] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    static const double wv[kV] = {1, kS, 1, kS, 1, kS, 1, kS, 1};
    static const double uk[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    static const double vk[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int j = 0; j < kV; ++j)
        for (int i = 0; i < kU; ++i) {
            double *p = surface->poles + 3 * (kU * j + i);
            for (int c = 0; c < 3; ++c)
                p[c] = centre[c] + au[i] * a0[c] + eu[i] * (c1[j] * a1[c] + c2[j] * a2[c]);
            surface->weights[kU * j + i] = (i % 2 && j % 2) ? 0.5 : wu[i] * wv[j];
        }
    for (int k = 0; k < 8; ++k) surface->u_knots[k] = uk[k];
    for (int k = 0; k < 12; ++k) surface->v_knots[k] = vk[k];
    surface->u_order = surface->v_order = 3;
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = surface->v_non_uniform = 1;
    surface->u_num_poles = kU;
    surface->v_num_poles = kV;
    surface->u_num_knots = 8;
    surface->v_num_knots = 12;
    surface->rational = 1;
    surface->planar = 0;
    surface->u_phy_closed = 0;
    surface->v_phy_closed = 1;
    surface->pos_orient = 1;
    surface->on_off = 0;
    surface->num_boundaries = 0;
}

} // namespace bs

#endif
