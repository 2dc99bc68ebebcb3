// p(u) = 0 with q(u) + r(u) v = 0: the roots of p, then v from the linear
// equation, kept within the square up to tol / |r| and snapped to +-1.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/internal.hpp"
#include "tobrin/bases/leaf_solvers.h"

// Since p does not contain v, each of its roots fixes u, and the second equation then yields at
// most one v. Solutions are stored as consecutive pairs (u, v). A *count of -1 reports a negative
// root count for p or a line of solutions, and roots is then not to be read.
extern "C" void BSur2pls0nv(bs_long dp, bs_long dq, bs_long dr, const double *p, const double *q,
                            const double *r, double tol, bs_long *count, double *roots,
                            bs_long *rc) {
    *rc = RC_OK;
    if (!count || !roots || (dp >= 0 && !p) || (dq >= 0 && !q) || (dr >= 0 && !r)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSur2pls0nv");
    }
    *count = 0;
    bs::ScratchArray<double> u(std::max<bs_long>(dp, 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls0nv");
    bs_long nu = 0;
    BSfndrtlgd1(dp, p, tol, &nu, u.data(), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls0nv");
    if (nu < 0) {
        *count = -1;
        return;
    }
    bs_long n = 0;
    for (bs_long k = 0; k < nu; ++k) {
        double Q, R;
        BShornlgd(dq, q, u[k], &Q);
        BShornlgd(dr, r, u[k], &R);
        // With q and r both below tol at u[k], every v solves the second equation within tol, so
        // the solutions are not isolated.
        if (std::fabs(R) < tol && std::fabs(Q) < tol) {
            *count = -1;
            return;
        }
        if (!(std::fabs(R) > tol)) continue;
        double v;
        if (bs::snapped_unit_value(-Q / R, tol / std::fabs(R), &v)) {
            roots[2 * n] = u[k];
            roots[2 * n + 1] = v;
            ++n;
        }
    }
    *count = n;
}
