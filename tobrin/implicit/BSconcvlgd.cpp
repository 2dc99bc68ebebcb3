// Legendre form of a conic arc pulled onto F = 0: dispatch on the kind.
#include "outside/varsell/vs_core.h"
#include "tobrin/implicit/conic_genus_branches.h"

// Hands the arc to the ellipse, hyperbola or parabola routine chosen by kind, which receives
// degree, coef and rc directly, and reports a failure code under this function's name as well.
// Only the hyperbola routine takes step_code; for the other kinds it has no effect.
extern "C" void BSconcvlgd(bs_long kind, const double *centre, const double *axis_a,
                           const double *axis_b, double t0, double t1, bs_long du, bs_long dv,
                           const double *F, const double *Fu, const double *Fv, double walk_tol,
                           double fit_tol, bs_long step_code, bs_long *degree, double **coef,
                           bs_long *rc) {
    if (!rc) return;
    switch (kind) {
    case CONIC_ELLIPSE:
        BSelcvlgd(centre, axis_a, axis_b, t0, t1, du, dv, F, Fu, Fv, walk_tol, fit_tol, degree,
                  coef, rc);
        break;
    case CONIC_HYPERBOLA:
        BShycvlgd(centre, axis_a, axis_b, t0, t1, du, dv, F, Fu, Fv, walk_tol, fit_tol, step_code,
                  degree, coef, rc);
        break;
    case CONIC_PARABOLA:
        BSpacvlgd(centre, axis_a, axis_b, t0, t1, du, dv, F, Fu, Fv, walk_tol, fit_tol, degree,
                  coef, rc);
        break;
    // No routine runs here, so *rc, *degree and *coef keep the values the caller gave them.
    default: return;
    }
    if (*rc != RC_OK) BSdbgrc(*rc, "BSconcvlgd");
}
