// End parameter of a hyperbola-guided branch (C + cosh t A + sinh t B,
// walks with the caller's step code) whose walked point lands on P.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"
#include "tobrin/implicit/internal.hpp"

extern "C" void BScuthyuv(const double *C, const double *A, const double *B, double t, bs_long du,
                          bs_long dv, const double *F, const double *Fu, const double *Fv,
                          double ext_u, double ext_v, double walk_tol, double rel_tol,
                          const double *P, bs_long step_code, double *t_out, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    bs::conic_end_refine(CONIC_HYPERBOLA, C, A, B, t, du, dv, F, Fu, Fv, ext_u, ext_v, P, walk_tol,
                         rel_tol, step_code, t_out, rc);
    bs::trace(rc, "BScuthyuv");
}
