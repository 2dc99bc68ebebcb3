// Snapping of a value to the nearest known root of a power-basis
// polynomial when it lies within that root's rounding radius
// eps / |c'(r)|, eps being 100 units of rounding of the polynomial's size.
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_series.h"
#include "tobrin/bases/polynomial_gcd.h"

extern "C" void BSpoladjx(bs_long n, const double *c, bs_long nroots, const double *roots, double x,
                          double *x_out, bs_long *index, bs_long *rc) {
    *rc = RC_OK;
    if (!x_out || !index || n < 0 || !c || (nroots > 0 && !roots)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSpoladjx");
    }
    *x_out = x;
    *index = 0;
    if (nroots <= 0) return;
    double big = 0.0, norm = 0.0, xp = 1.0;
    for (bs_long i = 0; i <= n; ++i) {
        big = std::max(big, std::fabs(c[i] * xp));
        norm += c[i] * c[i];
        xp *= x;
    }
    const double eps = std::max(big, std::sqrt(norm)) * 2.220446049250313e-14;
    bs_long best = 0;
    for (bs_long k = 1; k < nroots; ++k)
        if (std::fabs(roots[k] - x) < std::fabs(roots[best] - x)) best = k;
    const double r = roots[best];
    bs::ScratchArray<double> d(std::max<bs_long>(n, 1), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSpoladjx");
    for (bs_long i = 0; i < n; ++i) d[i] = (i + 1.0) * c[i + 1];
    double dr;
    BShorncan(n - 1, d.data(), r, &dr);
    if (std::fabs(r - x) * std::fabs(dr) <= eps) { // |r - x| <= eps / |c'(r)|
        *x_out = r;
        *index = best + 1;
    }
}
