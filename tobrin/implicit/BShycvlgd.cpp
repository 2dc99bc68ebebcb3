// Legendre form of the hyperbola arc C + cosh t A + sinh t B, t in
// [t0, t1], pulled onto F = 0 with the caller's step code; every pulled
// sample must stay in the square within the fit tolerance.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BShycvlgd(const double *C, const double *A, const double *B, double t0, double t1,
                          bs_long du, bs_long dv, const double *F, const double *Fu,
                          const double *Fv, double walk_tol, double fit_tol, bs_long step_code,
                          bs_long *degree, double **coef, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (!C || !A || !B || !F || !Fu || !Fv || !degree || !coef || du < 0 || dv < 0 ||
        !std::isfinite(t0) || !std::isfinite(t1) || !(fit_tol >= 0.0)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BShycvlgd");
    }
    bs::conic_arc_legendre(CONIC_HYPERBOLA, C, A, B, 0.5 * (t1 + t0), 0.5 * (t1 - t0), du, dv, F,
                           Fu, Fv, walk_tol, fit_tol, step_code, fit_tol, degree, coef, rc);
    bs::trace(rc, "BShycvlgd");
}
