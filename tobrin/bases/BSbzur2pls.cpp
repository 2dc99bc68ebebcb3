// Common roots of two Bezier patches over a rectangle: both become Legendre
// arrays on [-1, 1]^2, the square search runs, and the roots are mapped.
#include "outside/varsell/vs_guard.hpp"
#include "tobrin/bases/common_roots.h"
#include "tobrin/bases/power_bezier_legendre.h"

extern "C" void BSbzur2pls(bs_long du, bs_long dv, const double *coef, double a, double b, double c,
                           double d, double tol, bs_long *count, double *roots, bs_long *rc) {
    *rc = RC_OK;
    if (du < 0 || dv < 0 || !coef || !count || !roots) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSbzur2pls");
    }
    *count = 0;
    const size_t n = (size_t)(du + 1) * (dv + 1);
    bs::ScratchArray<double> lgd(2 * n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbzur2pls");
    BSbezlgd2(du, dv, coef, lgd.data(), rc);
    if (*rc == RC_OK) BSbezlgd2(du, dv, coef + n, lgd.data() + n, rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSbzur2pls");
    BSfndrtlgd2(du, dv, lgd.data(), du, dv, lgd.data() + n, tol, count, roots, rc);
    for (bs_long k = 0; k < *count; ++k) {
        roots[2 * k] = (b - a) * roots[2 * k] / 2 + (b + a) / 2;
        roots[2 * k + 1] = (d - c) * roots[2 * k + 1] / 2 + (d + c) / 2;
    }
    bs::trace(rc, "BSbzur2pls");
}
