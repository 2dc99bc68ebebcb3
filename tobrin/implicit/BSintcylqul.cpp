// Intersection piece of a circular cylinder and a quadric as homogeneous
// rows in world coordinates: one branch as Legendre rows of the rational
// fit, two conics through a double point as the exact rational quartic in
// the power basis; the frame and the rotation of the circle parameter are
// undone on the coefficients.
#include <cmath>
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_core.h"
#include "tobrin/implicit/quadric_fits.hpp"
#include "tobrin/implicit/quadric_intersections.h"

extern "C" void BSintcylqul(const double *axis, const double *point, double radius,
                            const double *quadric, bs_long curve_case, const double *start_point,
                            const double *mid_point, const double *end_point,
                            const double *double_point, double tol, bs_long *degree, double **rows,
                            bs_long *rc) {
    *rc = RC_OK;
    if (rows) *rows = nullptr;
    if (!axis || !point || !quadric || !start_point || !mid_point || !end_point || !degree ||
        !rows || !std::isfinite(radius) ||
        (curve_case != CURVE_ONE_BRANCH && curve_case != CURVE_TWO_CONICS) ||
        (curve_case == CURVE_TWO_CONICS && !double_point)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSintcylqul");
    }
    bs::GuideFrame f;
    bs::guide_frame(axis, point, quadric, curve_case, start_point, mid_point, end_point,
                    double_point, 0.0, radius, &f, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintcylqul");
    double A, B[3], C[5], D[5], M[4], Q2[16], s[4];
    BSintcyplyn(radius, f.Q, &A, B, C, D);
    BSintcylrot(D, f.Q, curve_case, f.t[0], f.t[1], f.t[2], f.t[3], M, Q2, &s[0], &s[1], &s[2],
                &s[3], rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSintcylqul");
    double *out = nullptr;
    bs_long n = 0;
    if (curve_case == CURVE_ONE_BRANCH) {
        BSintcylqs1(radius, Q2, s[0], f.p[2], s[1], f.p[5], s[2], f.p[8], tol, &n, &out, rc);
    } else {
        double quartic[20];
        // A second double point makes D a square: the curve is two conics
        // through both double points, which the one-double-point form
        // cannot hold.  D is taken as a square up to rounding, or when the
        // height of the conics differs from the curve's by at most tol / 2.
        double A2, B2[3], C2[5], D2[5], root[3];
        BSintcyplyn(radius, Q2, &A2, B2, C2, D2);
        const double residual = bs::square_root_of(D2, root);
        double scale = 0;
        for (double v : D2) scale = std::fmax(scale, std::fabs(v));
        constexpr double kRounding = 1e-10;
        const bool square =
            residual <= kRounding * scale || std::sqrt(residual) / (2 * std::fabs(A2)) <= tol / 2;
        if (s[1] != s[3] && A2 != 0.0 && square) {
            const double ss[3] = {s[0], s[1], s[2]}, zz[3] = {f.p[2], f.p[5], f.p[8]};
            if (s[0] == s[3] && s[2] == s[3])
                *rc = RC_UNSUPPORTED;
            else
                bs::square_conic_piece(radius, A2, B2, root, ss, zz, quartic, rc);
        } else {
            BSintcylqs0(radius, Q2, s[0], f.p[2], s[1], f.p[5], s[2], f.p[8], s[3], quartic, rc);
        }
        if (*rc == RC_OK) {
            out = static_cast<double *>(BSdbgalloc(sizeof quartic));
            if (!out) *rc = RC_NO_MEMORY;
        }
        if (*rc == RC_OK) {
            std::memcpy(out, quartic, sizeof quartic);
            n = 4;
        }
    }
    if (*rc == RC_OK) bs::rows_to_world(n, M, f.R, point, out, rc);
    if (*rc != RC_OK) {
        BSdbgfree(out);
        return bs::trace(rc, "BSintcylqul");
    }
    *degree = n;
    *rows = out;
}
