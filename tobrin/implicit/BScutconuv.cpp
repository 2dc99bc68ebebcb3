// End parameter of a conic-guided branch: dispatch on the conic kind.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"

// Sends the end-parameter search to the refiner for an ellipse, hyperbola or parabola, which
// writes t_out and reports through rc; step_code goes to the hyperbola alone.
extern "C" void BScutconuv(bs_long kind, const double *C, const double *A, const double *B,
                           double t, bs_long du, bs_long dv, const double *F, const double *Fu,
                           const double *Fv, double ext_u, double ext_v, const double *P,
                           double walk_tol, double rel_tol, bs_long step_code, double *t_out,
                           bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    // The refiners differ in argument order: the parabola takes P before the two tolerances, the
    // other two take it after them.
    if (kind == CONIC_ELLIPSE)
        BScuteluv(C, A, B, t, du, dv, F, Fu, Fv, ext_u, ext_v, walk_tol, rel_tol, P, t_out, rc);
    else if (kind == CONIC_HYPERBOLA)
        BScuthyuv(C, A, B, t, du, dv, F, Fu, Fv, ext_u, ext_v, walk_tol, rel_tol, P, step_code,
                  t_out, rc);
    else if (kind == CONIC_PARABOLA)
        BScutpauv(C, A, B, t, du, dv, F, Fu, Fv, ext_u, ext_v, P, walk_tol, rel_tol, t_out, rc);
    bs::trace(rc, "BScutconuv");
}
