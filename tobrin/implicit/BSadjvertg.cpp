// Vertex of a curve quadratic in v next to an estimate: the real root of
// D = B^2 - 4AC nearest to the estimate, checked to lie on the curve where
// the two v roots meet.
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_roots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/evaluation.h"
#include "tobrin/implicit/conic_genus_branches.h"

extern "C" void BSadjvertg(bs_long a, const double *F, const double *D, double estimate, double tol,
                           double *u, bs_long *rc) {
    if (!rc) return;
    *rc = RC_OK;
    if (a < 1 || !F || !D || !u || !std::isfinite(estimate)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSadjvertg");
    }
    bs::ScratchArray<double> roots(4 * (size_t)a, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjvertg");
    double *re = roots.data(), *im = re + 2 * a;
    bs_short nr = (bs_short)(2 * a);
    BSrpoly(rc, D, &nr, re, im);
    if (*rc != RC_OK) return bs::trace(rc, "BSadjvertg");
    bool found = false;
    double x = 0.0;
    for (bs_short i = 0; i < nr; ++i)
        if (im[i] == 0.0 && (!found || std::fabs(re[i] - estimate) < std::fabs(x - estimate))) {
            found = true;
            x = re[i];
        }
    if (!found) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSadjvertg");
    }
    double Bx, Cx, f;
    BShorncan(a, F + a + 1, x, &Bx);
    BShorncan(a, F + 2 * (a + 1), x, &Cx);
    const double v = -Bx / (2.0 * Cx);
    BShorn2(a, 2, F, x, v, &f);
    if (!std::isfinite(f) || std::fabs(f) >= tol) {
        *rc = RC_IMPRECISE;
        return bs::trace(rc, "BSadjvertg");
    }
    *u = x;
}
