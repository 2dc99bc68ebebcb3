// General ellipsoid as an exact rational biquadratic surface: the half
// meridian through the axis A0 (two quarter arcs) times the full circle in
// the plane of A1 and A2 (four quarter arcs), poles C + a_i A0 + e_i E_j
// with the quarter-circle weights wu_i wv_j.
#include <cmath>

#include "common/bs_ellipsoid.hpp"
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_pointsets.h"
#include "quellan/textform/cylinders_ellipsoids.h"

namespace {
constexpr int kU = 5, kV = 9; // poles of the ellipsoid net
} // namespace

extern "C" {

void BSgenellpsd(const double *centre, const double *axis_ends, bspline_surface *surface,
                 bs_long *rc) {
    *rc = RC_OK;
    if (!centre || !axis_ends || !surface || !surface->poles || !surface->weights ||
        !surface->u_knots || !surface->v_knots || !bs::finite3(centre) || !bs::finite3(axis_ends) ||
        !bs::finite3(axis_ends + 3) || !bs::finite3(axis_ends + 6)) {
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

    bs::ellipsoid_net(centre, A[0], A[1], A[2], surface);
    double *poles = surface->poles;
    const bs_long count = kU * kV;
    if (!BSwght_p(rc, poles, surface->weights, &count, poles)) {
        *rc = RC_FAILED;
        return bs::trace(rc, "BSgenellpsd");
    }
}

} // extern "C"
