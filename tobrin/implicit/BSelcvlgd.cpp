// Legendre form of the ellipse arc C + cos t A + sin t B, t in [t0, t1],
// pulled onto F = 0: 80 node samples walked in the ellipse metric, fitted
// at degree 63 and truncated.  When the middle of the arc leaves the
// square, the complementary arc with the same ends is taken if its middle
// lies nearer to the square.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

namespace {
// How far (in the square's coordinates) the middle of the chosen arc may
// lie outside the square: the guide only approximates the curve.
constexpr double kMiddleSlack = 1e-3;
} // namespace

extern "C" void BSelcvlgd(const double *C, const double *A, const double *B, double t0, double t1,
                          bs_long du, bs_long dv, const double *F, const double *Fu,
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
        // Of the two arcs between the ends, the one whose middle point lies
        // in the square, or nearer to it: a branch whose sub-box ends at a
        // tangent point has its middle on the side, where rounding alone
        // puts it out by an ulp.
        auto excess = [&](double t) {
            double u, v;
            bs::conic_point(CONIC_ELLIPSE, C, A, B, t, &u, &v);
            return std::fmax(std::fabs(u), std::fabs(v)) - 1.0;
        };
        double e = excess(m);
        if (e > 0.0) {
            const double mo = m - bs::kPi, ho = h > 0.0 ? h - bs::kPi : h + bs::kPi;
            const double eo = excess(mo);
            if (eo < e) m = mo, h = ho, e = eo;
        }
        if (!(e <= kMiddleSlack)) {
            *rc = RC_FAILED;
            return bs::trace(rc, "BSelcvlgd");
        }
    }
    bs::conic_arc_legendre(CONIC_ELLIPSE, C, A, B, m, h, du, dv, F, Fu, Fv, walk_tol, fit_tol,
                           CONIC_ELLIPSE, -1.0, degree, coef, rc);
    bs::trace(rc, "BSelcvlgd");
}
