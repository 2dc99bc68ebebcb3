// Zero exclusion on the square: every P_j(u) P_i(v) lies in [-1, 1], so a
// constant term larger than the other magnitudes plus tol keeps the sign.
#include <cmath>

#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSboxeuv(bs_long du, bs_long dv, const double *c, double tol, bs_short *flag) {
    if (du < 0 || dv < 0 || !c || !flag) return;
    const size_t n = (size_t)(du + 1) * (dv + 1);
    double s = 0.0;
    for (size_t k = 1; k < n; ++k) s += std::fabs(c[k]);
    *flag = std::fabs(c[0]) <= s + tol ? 1 : 0;
}
