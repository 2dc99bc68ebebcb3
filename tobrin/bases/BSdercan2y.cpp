// Partial derivative in the second variable of a bivariate power array.
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSdercan2y(bs_long du, bs_long dv, const double *in, double *out) {
    if (du < 0 || dv < 1 || !in || !out) return;
    for (bs_long i = 0; i < dv; ++i)
        for (bs_long j = 0; j <= du; ++j)
            out[i * (du + 1) + j] = (i + 1.0) * in[(i + 1) * (du + 1) + j];
}
