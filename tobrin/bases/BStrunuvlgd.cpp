// Bivariate truncation of a legendre2_array: rows within tol / 2 first
// (BStrunclgd2), then columns of the kept rows within tol, never below
// degree 0; the kept block is copied compactly (row stride deg_u + 1).
#include <cmath>
#include <cstring>

#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStrunuvlgd(bs_long du, bs_long dv, const double *coef, double tol, bs_long *deg_u,
                            bs_long *deg_v, double *kept) {
    BStrunclgd2(du, dv, coef, tol / 2.0, deg_v);
    const bs_long rows = *deg_v;
    if (rows < 0) {
        *deg_u = 0;
        return;
    }
    double s = 0.0;
    bs_long k = du;
    for (;; --k) {
        for (bs_long r = 0; r <= rows; ++r) s += std::fabs(coef[r * (du + 1) + k]);
        if (s >= tol || k == 0) break;
    }
    *deg_u = k;
    // Rows move towards the front only, so kept may be coef.
    for (bs_long r = 0; r <= rows; ++r)
        std::memmove(kept + r * (k + 1), coef + r * (du + 1), sizeof(double) * (size_t)(k + 1));
}
