// Relative tolerance of a patch: tol divided by the sum of the absolute
// values of its coefficients (v index outer, u index inner).
#include <cmath>

#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStolu(bs_long du, bs_long dv, const double *coef, double tol, double *out) {
    double s = 0.0;
    for (bs_long j = 0; j <= dv; ++j)
        for (bs_long i = 0; i <= du; ++i) s += std::fabs(coef[j * (du + 1) + i]);
    *out = tol / s;
}
