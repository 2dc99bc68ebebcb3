// Legendre form of the ellipse arc C + cos t A + sin t B, t in [t0, t1],
// pulled onto F = 0: 80 node samples walked in the ellipse metric, fitted
// at degree 63 and truncated.  When the middle of the arc leaves the
// square, the complementary arc with the same ends is taken.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BSelcvlgd(const double *C, const double *A, const double *B, double t0,
                          double t1, bs_long du, bs_long dv, const double *F, const double *Fu,
                          const double *Fv, double walk_tol, double fit_tol, bs_long *degree,
                          double **coef, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!C || !A || !B || !F || !Fu || !Fv || !degree || !coef || du < 0 || dv < 0 ||
        !std::isfinite(t0) || !std::isfinite(t1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSelcvlgd");
    }
    double m = 0.5 * (t1 + t0), h = 0.5 * (t1 - t0);
    if (!(t1 == bs::kPi || t0 == -bs::kPi)) {
        double u, v;
        bs::conic_point(CONIC_ELLIPSE, C, A, B, m, &u, &v);
        if (std::fabs(u) > 1.0 || std::fabs(v) > 1.0) {
            m -= bs::kPi;
            h = h > 0.0 ? h - bs::kPi : h + bs::kPi;
            bs::conic_point(CONIC_ELLIPSE, C, A, B, m, &u, &v);
            if (std::fabs(u) > 1.0 || std::fabs(v) > 1.0) {
                *rc = RC_FAILED;
                return bs::trace(rc, "BSelcvlgd");
            }
        }
    }
    bs::conic_arc_legendre(CONIC_ELLIPSE, C, A, B, m, h, du, dv, F, Fu, Fv, walk_tol, fit_tol,
                           CONIC_ELLIPSE, -1.0, degree, coef, rc);
    bs::trace(rc, "BSelcvlgd");
}
