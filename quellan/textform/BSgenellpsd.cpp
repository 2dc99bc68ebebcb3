// General ellipsoid as an exact rational biquadratic surface: the half
// meridian through the axis A0 (two quarter arcs) times the full circle in
// the plane of A1 and A2 (four quarter arcs), poles C + a_i A0 + e_i E_j
// with the quarter-circle weights wu_i wv_j.
#include <cmath>

#include "common/bs_guard.hpp"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/cylinders_ellipsoids.h"

namespace {
constexpr double kS = 0.7071067811865476; // sqrt(2)/2
constexpr int kU = 5, kV = 9;
} // namespace

extern "C" {

void BSgenellpsd(const double *centre, const double *axis_ends, bspline_surface *surface,
                 bs_long *rc) {
    *rc = RC_OK;
    if (!centre || !axis_ends || !surface || !surface->poles || !surface->weights ||
        !surface->u_knots || !surface->v_knots || !bs::finite3(centre) ||
        !bs::finite3(axis_ends) || !bs::finite3(axis_ends + 3) || !bs::finite3(axis_ends + 6)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSgenellpsd");
    }
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    double A[3][3], U[3][3];
    for (int k = 0; k < 3; ++k) {
        BSmkvec(rc, A[k], centre, axis_ends + 3 * k);
        if (*rc != RC_OK) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSgenellpsd");
        }
        for (int c = 0; c < 3; ++c) U[k][c] = A[k][c];
        if (!BSnorvec(rc, U[k])) return bs::trace(rc, "BSgenellpsd");
    }
    for (int k = 0; k < 3; ++k)
        if (std::fabs(BSdotp(rc, U[k], U[(k + 1) % 3])) > cos_tol) {
            *rc = RC_INVALID;
            return bs::trace(rc, "BSgenellpsd");
        }

    static const double wu[kU] = {1, kS, 1, kS, 1};
    static const double wv[kV] = {1, kS, 1, kS, 1, kS, 1, kS, 1};
    static const double au[kU] = {1, 1, 0, -1, -1};
    // E_j = c1_j A1 + c2_j A2.
    static const double c1[kV] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    static const double c2[kV] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    static const double uk[8] = {0, 0, 0, 0.5, 0.5, 1, 1, 1};
    static const double vk[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int j = 0; j < kV; ++j)
        for (int i = 0; i < kU; ++i) // s * s is written as 0.5 exactly
            surface->weights[kU * j + i] = (i % 2 && j % 2) ? 0.5 : wu[i] * wv[j];
    for (int k = 0; k < 8; ++k) surface->u_knots[k] = uk[k];
    for (int k = 0; k < 12; ++k) surface->v_knots[k] = vk[k];
    surface->u_order = surface->v_order = 3;
    surface->u_num_poles = kU;
    surface->v_num_poles = kV;
    surface->u_num_knots = 8;
    surface->v_num_knots = 12;
    surface->u_periodic = surface->v_periodic = 0;
    surface->u_non_uniform = surface->v_non_uniform = 1;
    surface->rational = 1;
    surface->planar = 0;
    surface->u_phy_closed = 0;
    surface->v_phy_closed = 1;
    surface->pos_orient = 1;
    surface->on_off = 0;
    surface->num_boundaries = 0;

    double *poles = surface->poles;
    for (int j = 0; j < kV; ++j)
        for (int i = 0; i < kU; ++i) {
            double *p = poles + 3 * (kU * j + i);
            for (int c = 0; c < 3; ++c) p[c] = centre[c] + au[i] * A[0][c];
            if (i >= 1 && i <= 3)
                for (int c = 0; c < 3; ++c) p[c] += c1[j] * A[1][c] + c2[j] * A[2][c];
        }
    const bs_long count = kU * kV;
    if (!BSwght_p(rc, poles, surface->weights, &count, poles)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSgenellpsd");
    }
}

} // extern "C"
