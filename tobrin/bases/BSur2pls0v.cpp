// p(u) + a v = 0, q(u) + b v = 0: eliminating v gives b p - a q = 0; v then
// comes from the equation of lower degree.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_lgdroots.h"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/internal.hpp"
#include "tobrin/bases/leaf_solvers.h"

namespace {
// v = -f(u) / coef, kept within the square up to tol / |coef| and snapped.
bool v_from_constant_coefficient(bs_long d, const double *f, double coef, double u, double tol,
                                 double *v) {
    if (coef == 0.0) return false;
    double fu;
    BShornlgd(d, f, u, &fu);
    return bs::snapped_unit_value(-fu / coef, tol / std::fabs(coef), v);
}
} // namespace

// The root search in u runs on one combined series, and each root is then given its v. For p = u
// with a = 1 and q = 0.5 with b = 1, w is u - 0.5, the root is u = 0.5, and q gives v = -0.5 / 1 =
// -0.5.
extern "C" void BSur2pls0v(bs_long dp, bs_long dq, const double *p, const double *q, double a,
                           double b, double tol, bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (!count || !roots || (dp >= 0 && !p) || (dq >= 0 && !q)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSur2pls0v");
    }
    *count = 0;
    const bs_long dw = std::max(dp, dq);
    // One block holds the dw + 1 coefficients of w followed by up to dw roots; both parts keep at
    // least one element because the degrees may be 0 or -1.
    bs::ScratchArray<double> work(std::max<bs_long>(dw + 1, 1) + std::max<bs_long>(dw, 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls0v");
    double *w = work.data(), *u = w + std::max<bs_long>(dw + 1, 1);
    for (bs_long k = 0; k <= dw; ++k)
        w[k] = (k <= dp ? b * p[k] : 0.0) - (k <= dq ? a * q[k] : 0.0);
    bs_long nu = 0;
    BSfndrtlgd1(dw, w, tol * std::min(std::fabs(a), std::fabs(b)), &nu, u, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSur2pls0v");
    if (nu < 0) {
        *count = -1;
        return;
    }
    bs_long n = 0;
    for (bs_long k = 0; k < nu; ++k) {
        double v;
        // On equal degrees p and a are used. A v outside the square by more than the scaled
        // tolerance drops the root.
        const bool ok = dq < dp ? v_from_constant_coefficient(dq, q, b, u[k], tol, &v)
                                : v_from_constant_coefficient(dp, p, a, u[k], tol, &v);
        if (!ok) continue;
        roots[2 * n] = u[k];
        roots[2 * n + 1] = v;
        ++n;
    }
    *count = n;
}
