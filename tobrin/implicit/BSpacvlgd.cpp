// Legendre form of the parabola (or line) arc C + t A + t^2 B, t in
// [t0, t1], pulled onto F = 0 by plain gradient steps.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BSpacvlgd(const double *C, const double *A, const double *B, double t0, double t1,
                          bs_long du, bs_long dv, const double *F, const double *Fu,
                          const double *Fv, double walk_tol, double fit_tol, bs_long *degree,
                          double **coef, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!C || !A || !B || !F || !Fu || !Fv || !degree || !coef || du < 0 || dv < 0 ||
        !std::isfinite(t0) || !std::isfinite(t1)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpacvlgd");
    }
    bs::conic_arc_legendre(CONIC_PARABOLA, C, A, B, 0.5 * (t1 + t0), 0.5 * (t1 - t0), du, dv, F, Fu,
                           Fv, walk_tol, fit_tol, STEP_GRADIENT, -1.0, degree, coef, rc);
    bs::trace(rc, "BSpacvlgd");
}
