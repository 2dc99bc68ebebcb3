// Partial derivative in the first variable of a bivariate power array.
#include "tobrin/bases/polynomial_arithmetic.h"

extern "C" void BSdercan2x(bs_long du, bs_long dv, const double *in, double *out) {
    if (du < 1 || dv < 0 || !in || !out) return;
    for (bs_long i = 0; i <= dv; ++i)
        for (bs_long j = 0; j < du; ++j) out[i * du + j] = (j + 1.0) * in[i * (du + 1) + j + 1];
}
