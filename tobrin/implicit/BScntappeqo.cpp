// Contour equation det(Su, Sv, d) of a polynomial patch in the power basis:
// the partial derivatives of the three rows and their mixed product with d.
#include <cstring>

#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/polynomial_arithmetic.h"
#include "tobrin/implicit/silhouette_equations.h"

extern "C" void BScntappeqo(bs_long du, bs_long dv, const double *canonical, const double *d,
                            double *F, bs_long *rc) {
    *rc = RC_OK;
    if (!canonical || !d || !F || du < 1 || dv < 1 || du > 4096 || dv > 4096 || !bs::finite3(d)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BScntappeqo");
    }
    const size_t n = static_cast<size_t>(du + 1) * (dv + 1);
    const size_t nu = static_cast<size_t>(du) * (dv + 1), nv = static_cast<size_t>(du + 1) * dv;
    bs::ScratchArray<double> work(3 * (nu + nv), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqo");
    double *Su = work.data(), *Sv = Su + 3 * nu;
    for (int c = 0; c < 3; ++c) {
        BSdercan2x(du, dv, canonical + c * n, Su + c * nu);
        BSdercan2y(du, dv, canonical + c * n, Sv + c * nv);
    }
    BSdetform2(du - 1, dv, Su, du, dv - 1, Sv, d, F, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BScntappeqo");
}
