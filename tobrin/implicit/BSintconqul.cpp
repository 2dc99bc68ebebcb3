// Intersection piece of a circular cone and a quadric as homogeneous
// Legendre rows in world coordinates: the quadric is taken into the cone's
// frame, the circle parameter rotated so that t = infinity stays off the
// curve, the piece fitted there and the rows carried back (the rows are
// homogeneous, so the affine map acts on their coefficients).
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSintconqul(const double *apex, const double *axis, double half_angle,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long *degree, double **rows,
                            bs_long *rc) {
    *rc = RC_OK;
    if (rows) *rows = nullptr;
    if (!apex || !axis || !quadric || !start_point || !mid_point || !end_point || !degree ||
        !rows || !std::isfinite(half_angle) || (curve_case == CURVE_TWO_CONICS && !double_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintconqul");
    }
    const double T = std::tan(half_angle);
    bs::GuideFrame f;
    bs::guide_frame(axis, apex, quadric, curve_case, start_point, mid_point, end_point,
                    double_point, T, 0.0, &f, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintconqul");
    double A[5], B[3], C, D[5], M[4], Q2[16], s[4];
    BSintcoplyn(T, f.Q, A, B, &C, D);
    BSintcylrot(D, f.Q, curve_case, f.t[0], f.t[1], f.t[2], f.t[3], M, Q2, &s[0], &s[1], &s[2],
                &s[3], rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintconqul");
    if (curve_case != CURVE_ONE_BRANCH) {
        *rc = RC_UNSUPPORTED;
        return bs::trace(rc, "BSintconqul");
    }
    double *out = nullptr;
    bs_long n = 0;
    BSintconqs1(T, Q2, s[0], f.p[2], s[1], f.p[5], s[2], f.p[8], tol, &n, &out, rc);
    if (*rc == RC_OK) bs::rows_to_world(n, M, f.R, apex, out, rc);
    if (*rc != RC_OK) {
        BSdbgfree(out);
        return bs::trace(rc, "BSintconqul");
    }
    *degree = n;
    *rows = out;
}
