// Conic point walk of a list of points onto F = 0.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/implicit/conic_genus_branches.h"

// Hands each start point (u_in[i], v_in[i]) to BSpntcvalg and collects the result at the same
// index of u_out and v_out, with one status shared through rc.
extern "C" void BScvcvalg(bs_long du, bs_long dv, const double *F, const double *Fu,
                          const double *Fv, double walk_tol, const double *u_in, const double *v_in,
                          const double *A, const double *B, bs_long step_code, bs_long count,
                          double *u_out, double *v_out, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (count < 0) {
        *rc = RC_NEGATIVE_COUNT;
        return bs::trace(rc, "BScvcvalg");
    }
    // A count of 0 passes with null arrays, since the loop then reads none.
    if (count > 0 && (!u_in || !v_in || !u_out || !v_out)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScvcvalg");
    }
    // The first failing point ends the loop, leaving later outputs unwritten.
    for (bs_long i = 0; i < count && *rc == RC_OK; ++i)
        BSpntcvalg(du, dv, F, Fu, Fv, walk_tol, u_in[i], v_in[i], A, B, step_code, &u_out[i],
                   &v_out[i], rc);
    bs::trace(rc, "BScvcvalg");
}
