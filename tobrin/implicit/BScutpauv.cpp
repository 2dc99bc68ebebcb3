// End parameter of a parabola-guided branch (C + t A + t^2 B, plain
// gradient walks) whose walked point lands on P.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BScutpauv(const double *C, const double *A, const double *B, double t, bs_long du,
                          bs_long dv, const double *F, const double *Fu, const double *Fv,
                          double ext_u, double ext_v, const double *P, double walk_tol,
                          double rel_tol, double *t_out, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    bs::conic_end_refine(CONIC_PARABOLA, C, A, B, t, du, dv, F, Fu, Fv, ext_u, ext_v, P, walk_tol,
                         rel_tol, STEP_GRADIENT, t_out, rc);
    bs::trace(rc, "BScutpauv");
}
