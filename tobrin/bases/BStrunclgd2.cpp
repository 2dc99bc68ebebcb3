// Kept v degree of a legendre2_array: the absolute row sums are accumulated
// from the top row down and the first row at which the sum reaches tol is
// kept (-1 when the whole array stays below tol).  Since |P_i P_j| <= 1 on
// the square, the dropped rows change the series by less than tol.
#include <cmath>

#include "tobrin/bases/legendre_restriction.h"

extern "C" void BStrunclgd2(bs_long du, bs_long dv, const double *coef, double tol,
                            bs_long *deg_v) {
    double s = 0.0;
    for (bs_long k = dv; k >= 0; --k) {
        for (bs_long i = 0; i <= du; ++i) s += std::fabs(coef[k * (du + 1) + i]);
        if (s >= tol) {
            *deg_v = k;
            return;
        }
    }
    *deg_v = -1;
}
