// Identically-zero test of a bivariate array: the sum of magnitudes.
#include <cmath>

#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSchke2eq0(bs_long du, bs_long dv, const double *c, double tol, bs_short *flag) {
    if (du < 0 || dv < 0 || !c || !flag) return;
    const size_t n = (size_t)(du + 1) * (dv + 1);
    double s = 0.0;
    for (size_t k = 0; k < n; ++k) s += std::fabs(c[k]);
    *flag = s < tol ? 1 : 0;
}
